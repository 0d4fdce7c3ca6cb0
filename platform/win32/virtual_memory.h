// Virtual memory over anonymous mappings. As on Windows, a reservation starts at a multiple of
// 64 KiB and covers whole pages; committed pages read as zero until written, committing pages
// that are committed keeps their content, and pages decommitted and committed again are zero.
#pragma once

#include "platform/win32/mapping.h"
#include "platform/win32/types.h"

#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_DECOMMIT 0x00004000
#define MEM_RELEASE 0x00008000

// lpAddress null: reserves (MEM_RESERVE) and, with MEM_COMMIT, commits a new region. lpAddress
// inside a region: commits the pages of [lpAddress, lpAddress + dwSize) (MEM_COMMIT alone).
LPVOID VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect);
// MEM_DECOMMIT: the pages of the range, or the whole region for a size of 0 at its base.
// MEM_RELEASE: the whole region, given by its base and a size of 0.
BOOL VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType);
