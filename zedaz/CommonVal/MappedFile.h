// A file on disk seen as one block of memory. The dump zip-file code maps a file that goes into a
// zip file read-only, and writes a member taken out of one through a writable mapping of its target
// after giving the target the member's length.
//
// An empty file cannot be mapped: opened writable it is held in append mode instead (the file open
// for writing at its end, no view) until it is given a length. The file is opened once: every
// later step acts on the file held, never on what its name gives by then. Nothing here logs; every
// operation answers false at the first failing system call and then holds no handle of the file,
// so a failed open never keeps the next one out (a writable open shares nothing).
//
// A fuzz target or a test drives a parser from bytes by writing them to a file and opening it
// read-only: Data() and Size() are then the bytes.
#pragma once

#include "platform/afx/core/afx.h"
#include "platform/win32/kernel.h"
#include "platform/win32/types.h"

class MappedFile {
public:
    enum : int {
        Closed = 0,
        MappedReadOnly = 1,
        MappedReadWrite = 2,
        Append = 3,  // no mapping; the file open for writing at its end
    };

    MappedFile() = default;
    // Closes.
    virtual ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Read-only: an existing file, shared for reading, mapped whole; false for a missing or empty
    // file. Writable: the file opened exclusively (created when missing) and mapped whole for
    // writing, or held in append mode when empty. True when open in mode 1, 2 or 3. An open object
    // is closed first.
    virtual bool Open(const char* path, bool writable);
    // As a writable Open, on a file the caller made and holds open for reading and writing: the
    // object takes the handle over (closed by Close, also when this fails). `name` is only told
    // back by Name().
    bool Adopt(HANDLE file, const char* name);
    // As Open, on a file the caller holds open (for reading, and for writing when `writable`) and
    // keeps: Close leaves the handle open.
    bool Borrow(HANDLE file, const char* name, bool writable);
    // Releases view, mapping and file; any mode.
    virtual void Close();

    // True when the object ends in append mode (append true) or mapped read-write (append false);
    // a closed or read-only object cannot append.
    bool SetAppendMode(bool append);
    // Truncates or extends the file (with zero bytes) to the length and maps it read-write (an
    // empty file ends in append mode). Only a writable object; true at once when the length is
    // the size already.
    bool SetSize(DWORD length);

    // The view's first byte, after leaving append mode; none for an empty file or a closed object.
    BYTE* Data();
    // The file's length when mapped; the end position in append mode.
    DWORD Size() const { return size_; }
    int Mode() const { return mode_; }
    const CString& Name() const { return name_; }

private:
    // Close, then false: every failure path.
    bool fail();
    // Maps the file held whole (or holds it in append mode when empty and writable).
    bool map(bool writable);
    // Releases view and mapping, keeping the file.
    void unmap();

    BYTE* view_ = nullptr;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    DWORD size_ = 0;
    CString name_;
    int mode_ = Closed;
    bool borrowed_ = false;  // the handle is the caller's
};
