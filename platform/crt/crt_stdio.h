// The run-time's stream files over the Windows file layer: paths are Windows paths (mapped, found
// whatever their case), opens follow the Windows sharing rules (the run-time shares reading and
// writing), and the MSVC text mode applies unless the mode has 'b': "\n" is written as "\r\n",
// "\r\n" is read as "\n", and a Ctrl-Z (0x1A) ends what a text read sees. ftell and fseek count
// bytes of the file in both modes. The streams are the C library's FILE, so every stdio call
// (and the printf family) works on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/win32/types.h"

namespace crt {

// Modes: "r", "w", "a" with '+', 't' or 'b', 'x' (with 'w': fail when the file exists), and the
// MSVC hints 'c', 'n', 'S', 'R', 'T', 'D', 'N' (accepted, no effect).
FILE* fopen(const char* path, const char* mode);
// A stream over an open Windows file handle; the stream owns the handle (fclose closes it).
FILE* fopenHandle(HANDLE h, const char* mode);
int fclose(FILE* f);
size_t fread(void* p, size_t size, size_t count, FILE* f);
size_t fwrite(const void* p, size_t size, size_t count, FILE* f);
char* fgets(char* s, int n, FILE* f);
int fputs(const char* s, FILE* f);
int fgetc(FILE* f);
int fputc(int c, FILE* f);
int ungetc(int c, FILE* f);
// Offsets are 32-bit, as the MSVC run-time's long is; _fseeki64 and _ftelli64 take 64 bits.
int fseek(FILE* f, int32_t offset, int origin);
int32_t ftell(FILE* f);
int _fseeki64(FILE* f, int64_t offset, int origin);
int64_t _ftelli64(FILE* f);
void rewind(FILE* f);
int feof(FILE* f);
int ferror(FILE* f);
void clearerr(FILE* f);
int fflush(FILE* f);
int setvbuf(FILE* f, char* buffer, int mode, size_t size);
// DeleteFileA and MoveFileA: -1 with errno on failure (EACCES when the new name exists).
int remove(const char* path);
int rename(const char* from, const char* to);

}  // namespace crt
