// Whether the tests are built with a sanitizer whose run-time reserves far more address space than
// a small limit (RLIMIT_AS) allows: tests that hold a process to little memory check less there.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VRK_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VRK_TEST_SANITIZED 1
#endif
#endif
#ifndef VRK_TEST_SANITIZED
#define VRK_TEST_SANITIZED 0
#endif
