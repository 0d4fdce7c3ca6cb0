// A zip file as a list of member descriptions, over minizip: listing, extracting one member to a
// file, adding files or blocks of memory, removing a member and changing the comment. Every change
// rewrites the whole zip file into a new file beside it ("<zip>.<8 hex digits>.tmp"), made with the
// old zip file's mode, owner and group and written only through the handle it was made with, that
// is then synced and renamed over the old one: the zip file on disk is never half written, and a
// failed rewrite (a folder that takes no new file, a full disk, a refused rename) leaves it as it
// was. Nothing here logs: every operation answers false at the first error.
//
// The drive dump writer stores its ".dmz" files through DumpZipFile and unpacks a dump that the
// drive sent as a zip file through ExtractZipMember. A zip file is outside input: a member's name
// is only ever a name inside the zip file, never a path on disk (extraction goes to a file the
// caller names or to a fresh temporary file), and a name met twice is listed once, as the first
// member of that name, which is also the one located, extracted and carried over.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/afx/core/afx.h"
#include "platform/win32/timing.h"
#include "platform/win32/types.h"

// One member's description.
class MappedFile;

class ZipEntry {
public:
    ZipEntry() = default;
    virtual ~ZipEntry() = default;
    ZipEntry(const ZipEntry&) = default;
    ZipEntry& operator=(const ZipEntry&) = default;

    // The file-name part (after the last "\") and the folder part (up to and including it).
    const CString& GetName() const { return name_; }
    void SetName(const CString& name) { name_ = name; }
    const CString& GetFolder() const { return folder_; }
    void SetFolder(const CString& folder) { folder_ = folder; }
    CString GetFullName() const { return folder_ + name_; }
    // Splits at the last "\".
    void SetFullName(const CString& fullName);

    const CString& GetComment() const { return comment_; }
    void SetComment(const CString& comment) { comment_ = comment; }
    // A file on disk whose contents the member is to hold.
    const CString& GetSourcePath() const { return sourcePath_; }
    void SetSourcePath(const CString& path) { sourcePath_ = path; }
    // Or a file the caller holds open for reading, read through that handle and never by a name.
    HANDLE GetSourceFile() const { return sourceFile_; }
    void SetSourceFile(HANDLE file) { sourceFile_ = file; }
    // Caller memory the member is to hold (the length becomes the uncompressed size).
    const void* GetMemoryData() const { return memoryData_; }
    void SetMemoryData(const void* data, DWORD length) {
        memoryData_ = data;
        uncompressedSize_ = length;
    }

    // The time stamp (FILETIME, 100 ns since 1601); 0 means none.
    ULONGLONG GetTime() const { return time_; }
    void SetTime(ULONGLONG time) { time_ = time; }
    // From calendar fields (milliseconds ignored); a conversion that fails leaves the time 0.
    void SetTimeFields(const SYSTEMTIME& fields);
    // False when there is no time or it cannot be converted.
    bool GetTimeFields(SYSTEMTIME& fields) const;

    LONG GetLevel() const { return level_; }
    void SetLevel(LONG level) { level_ = level; }
    DWORD GetCompressedSize() const { return compressedSize_; }
    void SetCompressedSize(DWORD size) { compressedSize_ = size; }
    DWORD GetUncompressedSize() const { return uncompressedSize_; }
    void SetUncompressedSize(DWORD size) { uncompressedSize_ = size; }
    DWORD GetDataOffset() const { return dataOffset_; }
    void SetDataOffset(DWORD offset) { dataOffset_ = offset; }
    DWORD GetCrc32() const { return crc32_; }
    void SetCrc32(DWORD crc) { crc32_ = crc; }
    // The member's compression method in the zip file (8 deflate, 0 stored).
    LONG GetMethod() const { return method_; }
    void SetMethod(LONG method) { method_ = method; }
    // Whether the description came from the zip file (a member carried over by a rewrite).
    bool IsMember() const { return member_; }
    void SetMember(bool member) { member_ = member; }

private:
    CString name_;
    CString folder_;
    CString comment_;
    CString sourcePath_;
    HANDLE sourceFile_ = INVALID_HANDLE_VALUE;
    const void* memoryData_ = nullptr;
    ULONGLONG time_ = 0;
    LONG level_ = -1;  // the compression library's default
    DWORD compressedSize_ = 0;
    DWORD uncompressedSize_ = 0;
    DWORD dataOffset_ = 0;
    DWORD crc32_ = 0;
    LONG method_ = 8;
    bool member_ = false;
};

using ZipEntryList = std::vector<ZipEntry>;

class DumpZipFile {
public:
    DumpZipFile() = default;
    // Releases the texts; writes nothing.
    virtual ~DumpZipFile() = default;
    DumpZipFile(const DumpZipFile&) = delete;
    DumpZipFile& operator=(const DumpZipFile&) = delete;

    // False for an empty path. A file that is missing or no zip file stands for a new, empty zip
    // file (true); else its comment is read.
    bool Open(const CString& path);
    // A zip file the caller holds open for reading, listed and extracted through that handle only
    // (its name is never opened); it cannot be rewritten. False for no handle.
    bool OpenHeld(HANDLE file);
    bool GetFirstEntry(ZipEntry& out);
    // The member after the one whose full name is the current entry's.
    bool GetNextEntry(const ZipEntry& current, ZipEntry& out);
    // The member of the entry's full name, whole, into the destination.
    bool ExtractEntry(const ZipEntry& entry, const CString& destination);
    // Rewrites the zip file with the entries added (replace: an entry takes the place of a member
    // of its name; else it is dropped), members in ascending byte order of their full names.
    bool AddFiles(const ZipEntryList& entries, bool replace, LONG level);
    // Rewrites when the comment changed; empties path and comment.
    bool Close();
    DWORD GetMemberCount();
    bool FindEntry(const CString& fullName, ZipEntry& out);
    bool ExtractEntryByName(const CString& fullName, const CString& destination);
    void SetComment(const CString& comment) {
        comment_ = comment;
        dirty_ = 1;
    }
    const CString& GetComment() const { return comment_; }
    const CString& GetPath() const { return path_; }
    bool RemoveMember(const CString& fullName);
    bool RemoveEntry(const ZipEntry& entry) { return RemoveMember(entry.GetFullName()); }

    // The members in list order, each name once; false on any error of the zip file. A file that
    // cannot be opened as a zip file has none (true when `missingIsEmpty`).
    bool ListMembers(ZipEntryList& out, bool missingIsEmpty);

private:
    friend bool extractMember(DumpZipFile& zip, const CString& text, int n, CString& out, HANDLE* kept);
    using MemberTable = std::map<std::string, ZipEntry>;
    // The member of the entry's full name, whole, into the file the target holds open; closes it.
    bool extractInto(const ZipEntry& entry, MappedFile& target);
    // The rewrite of AddFiles, Close and RemoveMember: the table into a new zip file beside the
    // file at the path, which it then replaces.
    bool rewrite(const MemberTable& table);
    // Open's and OpenHeld's reading of the comment.
    bool readComment();

    CString path_;
    HANDLE held_ = INVALID_HANDLE_VALUE;  // OpenHeld's file, the caller's
    CString comment_;
    BYTE dirty_ = 0;
};

// The n-th member (from 0), in list order, whose file-name part contains the text (case-
// sensitive), extracted into a new temporary file whose path goes to out: a file of the program's
// own, made and written through one handle. False when there is no such member or it cannot be
// extracted (then no temporary file is left).
bool ExtractZipMember(const CString& zipPath, const CString& text, int n, CString& out);
// The same from a zip file the caller holds open for reading (OpenHeld); the new file is handed
// over open for reading and writing at *file (the caller closes it), so that it need not be opened
// again by its name either.
bool ExtractZipMember(HANDLE zipFile, const CString& text, int n, CString& out, HANDLE* file);
