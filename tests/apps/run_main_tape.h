// The settings file scripts/run-main writes, with its storage stack installed (on a virtual clock of
// the test's), and its drive written and read through the device layer as the programs do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/storage/configured.h"
#include "tests/peer/tgtd.h"
#include "tests/platform/storage/storage_fixture.h"
#include "tests/support/fixtures.h"

class RunMainTape : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        std::string out;
        ASSERT_EQ(0, peer::runProgram({vrktest::sourceRoot() + "/scripts/run-settings", tmp().file("run")}, {}, &out))
            << out;
        // Exactly run-main's settings; the time base is the test's.
        ctx_ = pf::Context::make(pf::Settings::fromFile(tmp().file("run/platform.ini"), false), pf::Clock::makeVirtual());
        scope_ = std::make_unique<pf::ScopedContext>(ctx_);
        registered_ = std::make_unique<pf::ClockThreadScope>(ctx_->clockPtr());
        auto cs = pf::win32::storage::installConfiguredStack(*ctx_);
        ASSERT_TRUE(cs.problems.empty()) << cs.problems[0];
        h_ = storagetest::openDevice("\\\\.\\Tape0");
        ASSERT_NE(INVALID_HANDLE_VALUE, h_);
        for (int i = 0; i < 3 && storagetest::sendCdb(h_, {0x00, 0, 0, 0, 0, 0}).status != 0; ++i) {
        }
    }
    void TearDown() override {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
        if (ctx_) pf::win32::storage::install(nullptr, *ctx_);
        registered_.reset();
        scope_.reset();
        ctx_.reset();
        PlatformFixture::TearDown();
    }

    // Writes `total` bytes in 256 KiB blocks, each GOOD (far from early warning), then reads the
    // first, a middle and the last block back. Distinct blocks differ in every chunk; the others in
    // their first bytes only (the content store keeps those once).
    void writeAndCheck(uint64_t total, bool distinct) {
        constexpr DWORD kBlock = 256 * 1024;
        const uint32_t blocks = static_cast<uint32_t>(total / kBlock);
        std::vector<BYTE> b(kBlock);
        for (uint32_t i = 0; i < blocks; ++i) {
            fill(b, i, distinct);
            storagetest::CdbResult r = storagetest::sendCdb(h_, {0x0A, 0, BYTE(kBlock >> 16), BYTE(kBlock >> 8), BYTE(kBlock), 0},
                                                            SCSI_IOCTL_DATA_OUT, b.data(), kBlock);
            ASSERT_EQ(0u, r.error) << i;
            ASSERT_EQ(0, r.status) << "block " << i << " sense key " << (r.sense[2] & 0x0F);
        }
        ASSERT_EQ(0, storagetest::sendCdb(h_, {0x10, 0, 0, 0, 1, 0}).status);
        for (uint32_t i : {0u, blocks / 2, blocks - 1}) {
            ASSERT_EQ(0, storagetest::sendCdb(h_, {0x2B, 0, 0, BYTE(i >> 24), BYTE(i >> 16), BYTE(i >> 8), BYTE(i), 0, 0, 0},
                                              SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 0, 0, 3600)
                             .status)
                << "locate " << i;
            std::vector<BYTE> in(kBlock), want(kBlock);
            storagetest::CdbResult r = storagetest::sendCdb(h_, {0x08, 0, BYTE(kBlock >> 16), BYTE(kBlock >> 8), BYTE(kBlock), 0},
                                                            SCSI_IOCTL_DATA_IN, in.data(), kBlock);
            ASSERT_EQ(0, r.status) << "read " << i;
            fill(want, i, distinct);
            ASSERT_TRUE(in == want) << "block " << i;
        }
    }

private:
    static void fill(std::vector<BYTE>& b, uint32_t i, bool distinct) {
        uint32_t x = distinct ? 0x9E3779B9u * (i + 1) : 0x2545F491u;
        for (size_t k = 0; k < b.size(); k += 4) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            b[k] = BYTE(x), b[k + 1] = BYTE(x >> 8), b[k + 2] = BYTE(x >> 16), b[k + 3] = BYTE(x >> 24);
        }
        b[0] = BYTE(i >> 24), b[1] = BYTE(i >> 16), b[2] = BYTE(i >> 8), b[3] = BYTE(i);
    }

    std::shared_ptr<pf::Context> ctx_;
    std::unique_ptr<pf::ScopedContext> scope_;
    std::unique_ptr<pf::ClockThreadScope> registered_;
    HANDLE h_ = INVALID_HANDLE_VALUE;
};
