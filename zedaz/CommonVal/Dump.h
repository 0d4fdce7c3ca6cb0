// The drive dump writer: reads the drive's dump buffer with READ BUFFER into "Iwd.tmp" in the
// current folder, unpacks it when the drive sent a zip file, appends the text sections that
// describe the host, and stores the image as the one ".dmp" member of "<serial>--NNN.dmz" (the
// first free number). A dump leaves only that zip file behind; a failed one leaves no zip file.
//
// The run loop's dump-only mode, the WriteDump module and the module base's dump offer after a
// failed subtest each take a dump with a Dump of their own.
#pragma once

#include "platform/afx/core/afx.h"
#include "platform/win32/kernel.h"
#include "platform/win32/types.h"

// The zip file name the last GenValidDumpName chose, relative to the current folder.
extern CString DumpFileName;

// The temporary file of the dump's bytes as the drive sent them.
constexpr const char* DumpTemporaryFile = "Iwd.tmp";
// Bytes of one READ BUFFER of the dump.
constexpr DWORD DumpChunkSize = 0x8000;
// The support address written into every dump.
constexpr const char* DumpSupportAddress = "tapesupport@morvale.com";

class Dump {
public:
    virtual ~Dump() = default;
    // True when the zip file was written.
    bool TakeDump();
    // Every host section, in order; false at the first that cannot be written.
    bool AddHostSections(HANDLE file);
    // The data file, held open for reading, as the one member of a new zip file at the path (a file
    // there is replaced).
    bool WriteDumpZip(HANDLE dataFile, const CString& zipPath, const CString& memberName);
};

// The serial-number text of the dump file name: the drive's serial as far as it arrived, ended at
// the first blank or zero byte, every character but letters, digits, '-' and '_' made '_';
// "Unknown_SN" when it is empty or holds a "?".
CString DumpSerialText();
// True when DumpFileName holds a free name "%s--%03d.dmz".
bool GenValidDumpName();
// True for the first set of buffer ids (0x81-0x83), false for the second (0xA1-0xA3).
bool DeviceUsesBufferSet81();
bool DeviceHasBugCheck(BYTE bugcheckId);
// The chunk size (always 0x8000) and the capacity of a buffer; true when it holds data.
bool GetBufferSize(BYTE id, DWORD& chunkSize, LONG& capacity);
// A text section: the name (at most 31 characters) padded with zero bytes to 35, type 2, the
// length of the text and its zero byte (big-endian), the text and a zero byte.
bool AddTextSection(HANDLE file, const char* name, const char* text);
