#include "zedaz/CommonVal/DumpZipFile.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <set>

#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "zedaz/CommonVal/MappedFile.h"

namespace {

// minizip's name, extra-field and comment buffers.
constexpr uLong TextBufferSize = 260;
// The largest piece one minizip read takes (its count is an int).
constexpr DWORD ReadPiece = 0x40000000;

std::string hostPath(const CString& path) { return pf::win32::hostPathOf(path.GetString()); }

class Unzip {
public:
    explicit Unzip(const CString& path) : file_(unzOpen(hostPath(path).c_str())) {}
    ~Unzip() { close(); }
    Unzip(const Unzip&) = delete;
    Unzip& operator=(const Unzip&) = delete;
    unzFile get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }
    bool close() {
        if (!file_) return true;
        const int r = unzClose(file_);
        file_ = nullptr;
        return r == UNZ_OK;
    }

private:
    unzFile file_;
};

bool fieldsToFileTime(const SYSTEMTIME& fields, ULONGLONG& time) {
    SYSTEMTIME f = fields;
    f.wMilliseconds = 0;
    f.wDayOfWeek = 0;
    FILETIME ft{};
    if (!SystemTimeToFileTime(&f, &ft)) return false;
    time = static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
    return true;
}

// Describes the member minizip stands on: full name, comment, sizes, date, CRC-32, method, and
// (opened raw and closed again) its level and where its compressed bytes start.
bool describeCurrent(unzFile zip, ZipEntry& out) {
    unz_file_info info{};
    char name[TextBufferSize] = {};
    char extra[TextBufferSize] = {};
    char comment[TextBufferSize] = {};
    if (unzGetCurrentFileInfo(zip, &info, name, TextBufferSize - 1, extra, TextBufferSize - 1, comment,
                              TextBufferSize - 1) != UNZ_OK)
        return false;
    out = ZipEntry();
    out.SetFullName(name);
    out.SetComment(comment);
    out.SetCompressedSize(static_cast<DWORD>(info.compressed_size));
    out.SetUncompressedSize(static_cast<DWORD>(info.uncompressed_size));
    out.SetCrc32(static_cast<DWORD>(info.crc));
    out.SetMethod(static_cast<LONG>(info.compression_method));
    out.SetMember(true);
    SYSTEMTIME fields{};
    fields.wYear = static_cast<WORD>(info.tmu_date.tm_year);
    fields.wMonth = static_cast<WORD>(info.tmu_date.tm_mon + 1);  // minizip counts months from 0
    fields.wDay = static_cast<WORD>(info.tmu_date.tm_mday);
    fields.wHour = static_cast<WORD>(info.tmu_date.tm_hour);
    fields.wMinute = static_cast<WORD>(info.tmu_date.tm_min);
    fields.wSecond = static_cast<WORD>(info.tmu_date.tm_sec);
    out.SetTimeFields(fields);

    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) return false;
    const ZPOS64_T offset = unzGetCurrentFileZStreamPos64(zip);
    if (unzCloseCurrentFile(zip) != UNZ_OK) return false;
    if (offset > 0xFFFFFFFFu) return false;
    out.SetLevel(level);
    out.SetDataOffset(static_cast<DWORD>(offset));
    return true;
}

// The members in list order; a name met again is passed over.
bool listAll(unzFile zip, ZipEntryList& out) {
    out.clear();
    std::set<std::string> seen;
    int r = unzGoToFirstFile(zip);
    while (r == UNZ_OK) {
        ZipEntry e;
        if (!describeCurrent(zip, e)) return false;
        if (seen.insert(e.GetFullName().GetString()).second) out.push_back(e);
        r = unzGoToNextFile(zip);
    }
    return r == UNZ_END_OF_LIST_OF_FILE;
}

void toZipDate(const SYSTEMTIME& f, zip_fileinfo& info) {
    info.tmz_date.tm_year = f.wYear;
    info.tmz_date.tm_mon = f.wMonth - 1u;
    info.tmz_date.tm_mday = f.wDay;
    info.tmz_date.tm_hour = f.wHour;
    info.tmz_date.tm_min = f.wMinute;
    info.tmz_date.tm_sec = f.wSecond;
}

// A new file that the system names in `folder` (prefix "zip"), made anew as the file that is to
// take the place of the one open at `replaced`: with its mode, owner and group before a byte of it
// is written, so that no one who may not read the old zip file opens the new one while it is
// empty.
bool newFileFor(HANDLE replaced, const char* folder, char (&name)[MAX_PATH]) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (GetTempFileNameA(folder, "zip", 0, name) == 0) return false;
        DeleteFileA(name);
        HANDLE h = pf::win32::createReplacementFile(name, replaced);
        if (h != INVALID_HANDLE_VALUE) return CloseHandle(h) != FALSE;
        if (GetLastError() != ERROR_FILE_EXISTS) return false;  // else taken meanwhile: another name
    }
    return false;
}

// Removes a file of this program's own, also where it has a read-only file's mode.
void removeOwnFile(const char* name) {
    SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(name);
}

// A zip file being written and the temporary file it lives in.
class ZipWriter {
public:
    ~ZipWriter() {
        if (zip_) zipClose(zip_, nullptr);
        if (!path_.empty()) removeOwnFile(path_.c_str());
        if (old_ != INVALID_HANDLE_VALUE) CloseHandle(old_);
    }
    // A new zip file that is to take the place of `target`.
    bool open(const CString& target) {
        if (GetFileAttributesA(target.GetString()) != INVALID_FILE_ATTRIBUTES) {
            old_ = CreateFileA(target.GetString(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            if (old_ == INVALID_HANDLE_VALUE) return false;
        }
        char folder[MAX_PATH] = {};
        char name[MAX_PATH] = {};
        if (GetTempPathA(MAX_PATH, folder) == 0) return false;
        if (!newFileFor(old_, folder, name)) return false;
        path_ = name;
        zip_ = zipOpen(hostPath(name).c_str(), APPEND_STATUS_CREATE);
        return zip_ != nullptr;
    }
    zipFile get() const { return zip_; }
    bool close(const CString& comment) {
        const int r = zipClose(zip_, comment.IsEmpty() ? nullptr : comment.GetString());
        zip_ = nullptr;
        return r == ZIP_OK;
    }
    // Puts the finished file in the place of `target`, which goes only with the rename that brings
    // the new one: deleting it first would lose it whenever the move then failed. Where the
    // temporary folder lies on another file system, the file is first copied beside the target, so
    // that a copy that fails (a full disk) leaves the old file whole. A read-only zip file is not
    // replaced.
    bool moveTo(const CString& target) {
        const DWORD attributes = GetFileAttributesA(target.GetString());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
        if (MoveFileExA(path_.c_str(), target.GetString(), MOVEFILE_REPLACE_EXISTING)) {
            path_.clear();
            return true;
        }
        if (GetLastError() != ERROR_NOT_SAME_DEVICE) return false;
        char full[MAX_PATH] = {};
        LPSTR filePart = nullptr;
        const DWORD n = GetFullPathNameA(target.GetString(), MAX_PATH, full, &filePart);
        if (n == 0 || n >= MAX_PATH || !filePart) return false;
        *filePart = '\0';
        char beside[MAX_PATH] = {};
        if (!newFileFor(old_, full, beside)) return false;
        if (!CopyFileA(path_.c_str(), beside, FALSE) || !MoveFileExA(beside, target.GetString(), MOVEFILE_REPLACE_EXISTING)) {
            removeOwnFile(beside);
            return false;
        }
        return true;
    }

private:
    zipFile zip_ = nullptr;
    std::string path_;
    HANDLE old_ = INVALID_HANDLE_VALUE;  // the zip file replaced, whose mode and owner the new one takes
};

bool writeBytes(zipFile zip, const BYTE* data, DWORD length) {
    DWORD done = 0;
    while (done < length) {
        const DWORD piece = length - done < ReadPiece ? length - done : ReadPiece;
        if (zipWriteInFileInZip(zip, data + done, piece) != ZIP_OK) return false;
        done += piece;
    }
    return true;
}

const char* commentOf(const ZipEntry& e) { return e.GetComment().IsEmpty() ? nullptr : e.GetComment().GetString(); }

// A block of caller memory, deflated, dated by the entry or now (UTC).
bool writeMemoryEntry(zipFile zip, const ZipEntry& e) {
    zip_fileinfo info{};
    SYSTEMTIME fields{};
    if (!e.GetTimeFields(fields)) GetSystemTime(&fields);
    toZipDate(fields, info);
    if (zipOpenNewFileInZip(zip, e.GetFullName().GetString(), &info, nullptr, 0, nullptr, 0, commentOf(e), Z_DEFLATED,
                            static_cast<int>(e.GetLevel())) != ZIP_OK)
        return false;
    if (!writeBytes(zip, static_cast<const BYTE*>(e.GetMemoryData()), e.GetUncompressedSize())) return false;
    return zipCloseFileInZip(zip) == ZIP_OK;
}

// A member of the old zip file, its compressed bytes copied unchanged. It keeps its own method: a
// stored member relabelled as deflated could no longer be read.
bool writeCarriedEntry(zipFile zip, const ZipEntry& e, MappedFile& old) {
    const ULONGLONG end = static_cast<ULONGLONG>(e.GetDataOffset()) + e.GetCompressedSize();
    if (end > old.Size()) return false;
    zip_fileinfo info{};
    SYSTEMTIME fields{};
    if (e.GetTimeFields(fields)) toZipDate(fields, info);
    if (zipOpenNewFileInZip2(zip, e.GetFullName().GetString(), &info, nullptr, 0, nullptr, 0, commentOf(e),
                             static_cast<int>(e.GetMethod()), static_cast<int>(e.GetLevel()), 1) != ZIP_OK)
        return false;
    if (e.GetCompressedSize() != 0 && !writeBytes(zip, old.Data() + e.GetDataOffset(), e.GetCompressedSize()))
        return false;
    return zipCloseFileInZipRaw(zip, e.GetUncompressedSize(), e.GetCrc32()) == ZIP_OK;
}

// A file on disk, compressed from a read-only mapping, dated by its last write (UTC).
bool writeSourceEntry(zipFile zip, const ZipEntry& e) {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExA(e.GetSourcePath().GetString(), GetFileExInfoStandard, &attributes)) return false;
    SYSTEMTIME fields{};
    if (!FileTimeToSystemTime(&attributes.ftLastWriteTime, &fields)) return false;
    MappedFile source;
    if (!source.Open(e.GetSourcePath(), false)) return false;
    zip_fileinfo info{};
    toZipDate(fields, info);
    if (zipOpenNewFileInZip2(zip, e.GetFullName().GetString(), &info, nullptr, 0, nullptr, 0, commentOf(e), Z_DEFLATED,
                             static_cast<int>(e.GetLevel()), 0) != ZIP_OK)
        return false;
    if (!writeBytes(zip, source.Data(), source.Size())) return false;
    return zipCloseFileInZipRaw(zip, 0, 0) == ZIP_OK;
}

}  // namespace

// ---- ZipEntry ------------------------------------------------------------------------------------

void ZipEntry::SetFullName(const CString& fullName) {
    const int slash = fullName.ReverseFind('\\');
    folder_ = slash >= 0 ? fullName.Left(slash + 1) : CString();
    name_ = slash >= 0 ? fullName.Mid(slash + 1) : fullName;
}

void ZipEntry::SetTimeFields(const SYSTEMTIME& fields) {
    ULONGLONG t = 0;
    time_ = fieldsToFileTime(fields, t) ? t : 0;
}

bool ZipEntry::GetTimeFields(SYSTEMTIME& fields) const {
    if (time_ == 0) return false;
    FILETIME ft{static_cast<DWORD>(time_), static_cast<DWORD>(time_ >> 32)};
    return FileTimeToSystemTime(&ft, &fields) != FALSE;
}

// ---- DumpZipFile ---------------------------------------------------------------------------------

bool DumpZipFile::Open(const CString& path) {
    path_ = path;
    comment_.Empty();
    dirty_ = 0;
    if (path.IsEmpty()) return false;
    Unzip zip(path);
    if (!zip) return true;
    char comment[TextBufferSize] = {};
    if (unzGetGlobalComment(zip.get(), comment, TextBufferSize - 1) < 0) return false;
    comment_ = comment;
    return zip.close();
}

bool DumpZipFile::ListMembers(ZipEntryList& out, bool missingIsEmpty) {
    out.clear();
    Unzip zip(path_);
    if (!zip) return missingIsEmpty;
    if (!listAll(zip.get(), out)) return false;
    return zip.close();
}

bool DumpZipFile::GetFirstEntry(ZipEntry& out) {
    ZipEntryList all;
    if (!ListMembers(all, false) || all.empty()) return false;
    out = all.front();
    return true;
}

bool DumpZipFile::GetNextEntry(const ZipEntry& current, ZipEntry& out) {
    ZipEntryList all;
    if (!ListMembers(all, false)) return false;
    const CString name = current.GetFullName();
    for (size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].GetFullName() == name) {
            out = all[i + 1];
            return true;
        }
    return false;
}

bool DumpZipFile::FindEntry(const CString& fullName, ZipEntry& out) {
    ZipEntryList all;
    if (!ListMembers(all, false)) return false;
    for (const ZipEntry& e : all)
        if (e.GetFullName() == fullName) {
            out = e;
            return true;
        }
    return false;
}

bool DumpZipFile::ExtractEntry(const ZipEntry& entry, const CString& destination) {
    Unzip zip(path_);
    if (!zip) return false;
    if (unzLocateFile(zip.get(), entry.GetFullName().GetString(), 1) != UNZ_OK) return false;
    const DWORD size = entry.GetUncompressedSize();
    MappedFile target;
    if (!target.Open(destination, true) || !target.SetSize(size)) return false;
    if (unzOpenCurrentFile(zip.get()) != UNZ_OK) return false;
    BYTE* data = target.Data();
    DWORD done = 0;
    bool whole = true;
    while (done < size) {
        const DWORD piece = size - done < ReadPiece ? size - done : ReadPiece;
        const int got = unzReadCurrentFile(zip.get(), data + done, piece);
        if (got != static_cast<int>(piece)) {
            whole = false;
            break;
        }
        done += piece;
    }
    // The close checks the CRC-32 of what was read.
    const bool checked = unzCloseCurrentFile(zip.get()) == UNZ_OK;
    target.Close();
    return zip.close() && whole && checked;
}

bool DumpZipFile::ExtractEntryByName(const CString& fullName, const CString& destination) {
    ZipEntry e;
    return FindEntry(fullName, e) && ExtractEntry(e, destination);
}

DWORD DumpZipFile::GetMemberCount() {
    Unzip zip(path_);
    if (!zip) return 0;
    unz_global_info info{};
    if (unzGetGlobalInfo(zip.get(), &info) != UNZ_OK) return 0;
    return static_cast<DWORD>(info.number_entry);
}

bool DumpZipFile::rewrite(const MemberTable& table) {
    bool carries = false;
    for (const auto& [name, e] : table) carries |= e.IsMember();
    MappedFile old;
    if (carries && !old.Open(path_, false)) return false;

    ZipWriter writer;
    if (!writer.open(path_)) return false;
    for (const auto& [name, e] : table) {
        bool ok = false;
        if (e.IsMember())
            ok = writeCarriedEntry(writer.get(), e, old);
        else if (e.GetMemoryData() != nullptr)
            ok = e.GetSourcePath().IsEmpty() && writeMemoryEntry(writer.get(), e);
        else
            ok = writeSourceEntry(writer.get(), e);
        if (!ok) return false;
    }
    if (!writer.close(comment_)) return false;
    old.Close();
    dirty_ = 0;
    return writer.moveTo(path_);
}

bool DumpZipFile::AddFiles(const ZipEntryList& entries, bool replace, LONG level) {
    MemberTable table;
    ZipEntryList members;
    if (!ListMembers(members, true)) return false;
    for (const ZipEntry& m : members) table.emplace(m.GetFullName().GetString(), m);
    for (ZipEntry e : entries) {
        e.SetLevel(level);
        e.SetMember(false);
        const std::string name = e.GetFullName().GetString();
        auto at = table.find(name);
        if (at == table.end())
            table.emplace(name, e);
        else if (replace)
            at->second = e;
    }
    return rewrite(table);
}

bool DumpZipFile::Close() {
    if (dirty_) {
        MemberTable table;
        ZipEntryList members;
        if (!ListMembers(members, true)) return false;
        for (const ZipEntry& m : members) table.emplace(m.GetFullName().GetString(), m);
        if (!rewrite(table)) return false;
    }
    path_.Empty();
    comment_.Empty();
    return true;
}

bool DumpZipFile::RemoveMember(const CString& fullName) {
    {
        Unzip zip(path_);
        if (!zip || unzLocateFile(zip.get(), fullName.GetString(), 1) != UNZ_OK) return false;
    }
    MemberTable table;
    ZipEntryList members;
    if (!ListMembers(members, false)) return false;
    for (const ZipEntry& m : members)
        if (m.GetFullName() != fullName) table.emplace(m.GetFullName().GetString(), m);
    return rewrite(table);
}

bool ExtractZipMember(const CString& zipPath, const CString& text, int n, CString& out) {
    out.Empty();
    DumpZipFile zip;
    if (!zip.Open(zipPath)) return false;
    ZipEntryList all;
    if (!zip.ListMembers(all, false)) return false;
    int found = 0;
    for (const ZipEntry& e : all) {
        if (e.GetName().Find(text.GetString()) < 0) continue;
        if (found++ != n) continue;
        char folder[MAX_PATH] = {};
        char name[MAX_PATH] = {};
        if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "dmp", 0, name) == 0) return false;
        if (!zip.ExtractEntry(e, name)) {
            DeleteFileA(name);
            return false;
        }
        out = name;
        return true;
    }
    return false;
}
