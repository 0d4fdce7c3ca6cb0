// A resizable byte buffer whose memory starts on a 4096-byte (page) boundary: the data buffer of the
// read and write workers. Resizing keeps the old contents up to the smaller size; new bytes are not
// initialised. Element access is unchecked: callers stay inside the size.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/afx/core/afxtypes.h"

class CAlignedBuffer {
public:
    static constexpr std::size_t kAlignment = 4096;

    CAlignedBuffer() = default;
    explicit CAlignedBuffer(std::size_t size) { Resize(size); }
    ~CAlignedBuffer() { Free(m_pData); }
    CAlignedBuffer(const CAlignedBuffer&) = delete;
    CAlignedBuffer& operator=(const CAlignedBuffer&) = delete;

    // FALSE (the buffer unchanged) when the memory cannot be had.
    BOOL Resize(std::size_t size) {
        if (size == m_nSize) return TRUE;
        BYTE* p = nullptr;
        if (size) {
            p = static_cast<BYTE*>(::operator new(size, std::align_val_t(kAlignment), std::nothrow));
            if (!p) return FALSE;
            if (m_pData) std::memcpy(p, m_pData, size < m_nSize ? size : m_nSize);
        }
        Free(m_pData);
        m_pData = p;
        m_nSize = size;
        return TRUE;
    }

    BYTE* GetData() { return m_pData; }
    const BYTE* GetData() const { return m_pData; }
    std::size_t GetSize() const { return m_nSize; }
    BYTE& operator[](std::size_t i) { return m_pData[i]; }
    const BYTE& operator[](std::size_t i) const { return m_pData[i]; }

private:
    static void Free(BYTE* p) {
        if (p) ::operator delete(p, std::align_val_t(kAlignment));
    }
    BYTE* m_pData = nullptr;
    std::size_t m_nSize = 0;
};
