#include "zedaz/CommonVal/MappedFile.h"

#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "platform/win32/mapping.h"

// A class derived from this one has been destroyed when this runs: this class's own Close is meant.
MappedFile::~MappedFile() { MappedFile::Close(); }

bool MappedFile::fail() {
    Close();
    return false;
}

bool MappedFile::Open(const char* path, bool writable) {
    if (mode_ != Closed) Close();
    file_ = writable ? CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr)
                     : CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    name_ = path;
    return map(writable);
}

bool MappedFile::Adopt(HANDLE file, const char* name) {
    if (mode_ != Closed) Close();
    if (file == INVALID_HANDLE_VALUE || file == nullptr) return false;
    file_ = file;
    name_ = name ? name : "";
    return map(true);
}

bool MappedFile::Borrow(HANDLE file, const char* name, bool writable) {
    if (mode_ != Closed) Close();
    if (file == INVALID_HANDLE_VALUE || file == nullptr) return false;
    file_ = file;
    borrowed_ = true;
    name_ = name ? name : "";
    return map(writable);
}

bool MappedFile::map(bool writable) {
    // A file of 4 GiB or more does not fit the 32-bit size: mapping its low part would hand the
    // zip code a cut file as if it were whole.
    DWORD high = 0;
    const DWORD size = GetFileSize(file_, &high);
    if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0) return fail();
    if (size == 0) {
        if (!writable) return fail();
        mode_ = MappedReadWrite;
        return SetAppendMode(true);
    }
    mapping_ = CreateFileMappingA(file_, nullptr, writable ? PAGE_READWRITE : PAGE_READONLY, 0, size, nullptr);
    if (mapping_ == nullptr) return fail();
    view_ = static_cast<BYTE*>(MapViewOfFile(mapping_, writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, size));
    if (view_ == nullptr) return fail();
    size_ = size;
    mode_ = writable ? MappedReadWrite : MappedReadOnly;
    return true;
}

void MappedFile::unmap() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
    view_ = nullptr;
    mapping_ = nullptr;
}

void MappedFile::Close() {
    // What is held is released, whatever the mode: a failed step may hold a handle before the mode is set.
    unmap();
    if (file_ != INVALID_HANDLE_VALUE && !borrowed_) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    borrowed_ = false;
    size_ = 0;
    name_.Empty();
    mode_ = Closed;
}

bool MappedFile::SetAppendMode(bool append) {
    if (append == (mode_ == Append)) return true;
    if (mode_ == Closed || mode_ == MappedReadOnly) return false;
    unmap();
    if (!append) return map(true);
    mode_ = Append;
    LONG high = 0;
    const DWORD end = SetFilePointer(file_, 0, &high, FILE_END);
    if ((end == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) || high != 0) return fail();
    size_ = end;
    return true;
}

bool MappedFile::SetSize(DWORD length) {
    if (mode_ != MappedReadWrite && mode_ != Append) return false;
    if (length == size_) return true;
    unmap();
    LONG high = 0;
    const DWORD at = SetFilePointer(file_, static_cast<LONG>(length), &high, FILE_BEGIN);
    const bool moved = at != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR;
    if (!moved || !SetEndOfFile(file_)) return fail();
    return map(true);
}

BYTE* MappedFile::Data() {
    if (mode_ == Append && !SetAppendMode(false)) return nullptr;
    return view_;
}
