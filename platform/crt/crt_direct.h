// Folder, access and search calls of the MSVC run-time (direct.h, io.h) over the Windows file
// layer: Windows paths, errno values as the MSVC run-time sets them.
#pragma once

#include <cstdint>

int _mkdir(const char* path);
int _rmdir(const char* path);
int _chdir(const char* path);
// buffer NULL: a buffer of at least `size` bytes is allocated (release with free()).
char* _getcwd(char* buffer, int size);
// Modes 0 (exists), 2 (writable), 4 (readable), 6 (both).
int _access(const char* path, int mode);
int _unlink(const char* path);

#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

typedef uint32_t _fsize_t;
struct _finddata_t {
    unsigned attrib;
    int64_t time_create;  // -1 when the file system does not keep it
    int64_t time_access;
    int64_t time_write;
    _fsize_t size;
    char name[260];
};

// Search handles: -1 with errno ENOENT when nothing matches.
intptr_t _findfirst(const char* spec, struct _finddata_t* data);
int _findnext(intptr_t handle, struct _finddata_t* data);
int _findclose(intptr_t handle);
