// The kernel object behind a handle of an ordinary file (internal to platform/win32).
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/win32/kernel.h"

namespace pf::win32 {

class FileObject : public KernelObject {
public:
    FileObject(int fd, std::string hostPath, DWORD access, DWORD share, DWORD flags, bool owned);
    ~FileObject() override;

    int fd() const { return fd_; }
    const std::string& hostPath() const { return path_; }
    DWORD access() const { return access_; }
    DWORD share() const { return share_; }
    bool canRead() const;
    bool canWrite() const;

    DWORD read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override;
    DWORD write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override;
    DWORD flush() override;
    DWORD fileType() const override;
    void handleClosed() override;

    // Entry in the process's table of open files (set by CreateFileA).
    bool registered = false;
    dev_t dev = 0;
    ino_t ino = 0;

private:
    void closeFd();
    int fd_;
    std::string path_;
    DWORD access_;
    DWORD share_;
    DWORD flags_;
    bool owned_;
    DWORD type_;  // GetFileType's answer for a descriptor of our own
};

// Access rights of a request, reduced to what sharing rules compare.
struct AccessBits {
    bool read = false, write = false, del = false;
};
AccessBits accessBits(DWORD access);

}  // namespace pf::win32
