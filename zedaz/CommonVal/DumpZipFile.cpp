#include "zedaz/CommonVal/DumpZipFile.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <random>
#include <set>

#include "platform/base/file_replace.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "zedaz/CommonVal/MappedFile.h"

namespace {

// minizip's name, extra-field and comment buffers.
constexpr uLong TextBufferSize = 260;
// The largest piece one minizip read takes (its count is an int).
constexpr DWORD ReadPiece = 0x40000000;

std::string hostPath(const CString& path) { return pf::win32::hostPathOf(path.GetString()); }

// minizip's file functions over a file this program holds open (HeldFile, below).
struct HeldFile;
zlib_filefunc64_def heldFileFunctions(HeldFile& held);

// minizip's file functions over a file this program holds: the open hands out that file (the name
// minizip is given is never opened), and the close leaves it to its holder.
struct HeldFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    bool failed = false;
};

class Unzip {
public:
    // The zip file held open at `held`, else the one at `path`.
    Unzip(const CString& path, HANDLE held) {
        if (held == INVALID_HANDLE_VALUE) {
            file_ = unzOpen(hostPath(path).c_str());
            return;
        }
        held_.file = held;
        zlib_filefunc64_def functions = heldFileFunctions(held_);
        file_ = unzOpen2_64("held", &functions);
    }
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
    unzFile file_ = nullptr;
    HeldFile held_;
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

voidpf ZCALLBACK openHeld(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK readHeld(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* held = static_cast<HeldFile*>(stream);
    DWORD done = 0;
    if (!ReadFile(held->file, buffer, static_cast<DWORD>(size), &done, nullptr)) held->failed = true;
    return done;
}

uLong ZCALLBACK writeHeld(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto* held = static_cast<HeldFile*>(stream);
    DWORD done = 0;
    if (!WriteFile(held->file, buffer, static_cast<DWORD>(size), &done, nullptr) || done != size) held->failed = true;
    return done;
}

ZPOS64_T ZCALLBACK tellHeld(voidpf, voidpf stream) {
    auto* held = static_cast<HeldFile*>(stream);
    LARGE_INTEGER zero{}, at{};
    if (!SetFilePointerEx(held->file, zero, &at, FILE_CURRENT)) {
        held->failed = true;
        return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(at.QuadPart);
}

long ZCALLBACK seekHeld(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* held = static_cast<HeldFile*>(stream);
    const DWORD method = origin == ZLIB_FILEFUNC_SEEK_SET   ? FILE_BEGIN
                         : origin == ZLIB_FILEFUNC_SEEK_CUR ? FILE_CURRENT
                                                            : FILE_END;
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(held->file, distance, nullptr, method) ? 0 : -1;
}

int ZCALLBACK closeHeld(voidpf, voidpf) { return 0; }

int ZCALLBACK errorHeld(voidpf, voidpf stream) { return static_cast<HeldFile*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def heldFileFunctions(HeldFile& held) {
    zlib_filefunc64_def f{};
    f.zopen64_file = openHeld;
    f.zread_file = readHeld;
    f.zwrite_file = writeHeld;
    f.ztell64_file = tellHeld;
    f.zseek64_file = seekHeld;
    f.zclose_file = closeHeld;
    f.zerror_file = errorHeld;
    f.opaque = &held;
    return f;
}

// The new file that is to take the place of the zip file at `target` (open at `replaced`, or none),
// beside it as "<zip>.<8 random hex digits>.tmp" (in the short form where the folder takes no name
// that long), made anew with its mode, owner and group before a byte of it is written
// (pf::win32::createReplacementFileBeside): no one who may not read the old zip file opens the new
// one, and the file given away is written only through the handle it was made with.
HANDLE newFileBeside(const std::string& target, HANDLE replaced, std::string& name) {
    HANDLE h = pf::win32::createReplacementFileBeside(
        target.c_str(), replaced, [](int n) { return "." + pf::randomTag(n) + ".tmp"; }, &name);
    if (h == INVALID_HANDLE_VALUE) name.clear();
    return h;
}

// A zip file being written into a new file beside the one it is to replace.
class ZipWriter {
public:
    ~ZipWriter() {
        if (zip_) zipClose(zip_, nullptr);
        if (held_.file != INVALID_HANDLE_VALUE) CloseHandle(held_.file);
        // By the name alone: no mode of whatever has the name now is changed to remove it.
        if (!name_.empty()) pf::win32::removeNewFile(name_.c_str());
        if (old_ != INVALID_HANDLE_VALUE) CloseHandle(old_);
    }
    // A new zip file that is to take the place of `target`; where that is a symbolic link, of the
    // file it leads to (made there when it does not exist yet), so that the link stays, as every
    // save does. A read-only zip file, or a folder that takes no new file, fails it: the zip file is
    // then left as it was.
    bool open(const CString& target) {
        file_ = pf::followLinks(hostPath(target));
        if (readOnly()) return false;
        if (GetFileAttributesA(file_.c_str()) != INVALID_FILE_ATTRIBUTES) {
            old_ = CreateFileA(file_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (old_ == INVALID_HANDLE_VALUE) return false;
        }
        held_.file = newFileBeside(file_, old_, name_);
        if (held_.file == INVALID_HANDLE_VALUE) return false;
        zlib_filefunc64_def functions = heldFileFunctions(held_);
        zip_ = zipOpen2_64(name_.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
        return zip_ != nullptr;
    }
    zipFile get() const { return zip_; }
    // Ends the zip file and brings it to the disk.
    bool close(const CString& comment) {
        const int r = zipClose(zip_, comment.IsEmpty() ? nullptr : comment.GetString());
        zip_ = nullptr;
        return r == ZIP_OK && !held_.failed && FlushFileBuffers(held_.file);
    }
    // Renames the finished file over the zip file, which goes only with the rename that brings the
    // new one: deleting it first would lose it whenever the rename then failed. A read-only zip file
    // is not replaced; where the rename is refused the rewrite fails and the old file stays whole.
    bool moveTo() {
        if (readOnly()) return false;
        const BOOL closed = CloseHandle(held_.file);
        held_.file = INVALID_HANDLE_VALUE;
        if (!closed || !MoveFileExA(name_.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
        name_.clear();
        return true;
    }

private:
    bool readOnly() const {
        const DWORD attributes = GetFileAttributesA(file_.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    }

    zipFile zip_ = nullptr;
    HeldFile held_;
    std::string file_;                   // the zip file's host path, a symbolic link followed
    std::string name_;                   // the new file's host path, until it is renamed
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

// A file on disk, or one the caller holds open, compressed from a read-only mapping, dated by its
// last write (UTC).
bool writeSourceEntry(zipFile zip, const ZipEntry& e) {
    const HANDLE held = e.GetSourceFile();
    FILETIME written{};
    if (held != INVALID_HANDLE_VALUE) {
        if (!GetFileTime(held, nullptr, nullptr, &written)) return false;
    } else {
        WIN32_FILE_ATTRIBUTE_DATA attributes{};
        if (!GetFileAttributesExA(e.GetSourcePath().GetString(), GetFileExInfoStandard, &attributes)) return false;
        written = attributes.ftLastWriteTime;
    }
    SYSTEMTIME fields{};
    if (!FileTimeToSystemTime(&written, &fields)) return false;
    MappedFile source;
    if (!(held != INVALID_HANDLE_VALUE ? source.Borrow(held, e.GetSourcePath(), false)
                                       : source.Open(e.GetSourcePath(), false)))
        return false;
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
    held_ = INVALID_HANDLE_VALUE;
    comment_.Empty();
    dirty_ = 0;
    if (path.IsEmpty()) return false;
    return readComment();
}

bool DumpZipFile::OpenHeld(HANDLE file) {
    path_.Empty();
    held_ = file;
    comment_.Empty();
    dirty_ = 0;
    if (file == INVALID_HANDLE_VALUE || file == nullptr) {
        held_ = INVALID_HANDLE_VALUE;
        return false;
    }
    return readComment();
}

bool DumpZipFile::readComment() {
    Unzip zip(path_, held_);
    if (!zip) return true;
    char comment[TextBufferSize] = {};
    if (unzGetGlobalComment(zip.get(), comment, TextBufferSize - 1) < 0) return false;
    comment_ = comment;
    return zip.close();
}

bool DumpZipFile::ListMembers(ZipEntryList& out, bool missingIsEmpty) {
    out.clear();
    Unzip zip(path_, held_);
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
    MappedFile target;
    return target.Open(destination, true) && extractInto(entry, target);
}

bool DumpZipFile::extractInto(const ZipEntry& entry, MappedFile& target) {
    Unzip zip(path_, held_);
    if (!zip) return false;
    if (unzLocateFile(zip.get(), entry.GetFullName().GetString(), 1) != UNZ_OK) return false;
    const DWORD size = entry.GetUncompressedSize();
    if (!target.SetSize(size)) return false;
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
    Unzip zip(path_, held_);
    if (!zip) return 0;
    unz_global_info info{};
    if (unzGetGlobalInfo(zip.get(), &info) != UNZ_OK) return 0;
    return static_cast<DWORD>(info.number_entry);
}

bool DumpZipFile::rewrite(const MemberTable& table) {
    if (held_ != INVALID_HANDLE_VALUE) return false;  // no name to put a new zip file at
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
            ok = e.GetSourcePath().IsEmpty() && e.GetSourceFile() == INVALID_HANDLE_VALUE &&
                 writeMemoryEntry(writer.get(), e);
        else
            ok = writeSourceEntry(writer.get(), e);
        if (!ok) return false;
    }
    if (!writer.close(comment_)) return false;
    old.Close();
    dirty_ = 0;
    return writer.moveTo();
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
    held_ = INVALID_HANDLE_VALUE;
    comment_.Empty();
    return true;
}

bool DumpZipFile::RemoveMember(const CString& fullName) {
    {
        Unzip zip(path_, held_);
        if (!zip || unzLocateFile(zip.get(), fullName.GetString(), 1) != UNZ_OK) return false;
    }
    MemberTable table;
    ZipEntryList members;
    if (!ListMembers(members, false)) return false;
    for (const ZipEntry& m : members)
        if (m.GetFullName() != fullName) table.emplace(m.GetFullName().GetString(), m);
    return rewrite(table);
}

namespace {

// A new file of this program's own in the system's temporary folder ("dmp" prefix), made here and
// held: its name, in a folder others may write, is never opened again by this code.
HANDLE newTemporaryFile(CString& name) {
    char folder[MAX_PATH] = {};
    if (GetTempPathA(MAX_PATH, folder) == 0) return INVALID_HANDLE_VALUE;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char made[MAX_PATH] = {};
        if (GetTempFileNameA(folder, "dmp", 1 + random() % 0xFFFF, made) == 0) break;
        HANDLE h = CreateFileA(made, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            name = made;
            return h;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) break;  // else another's: another name
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// The n-th member whose name holds the text, into a new temporary file whose name goes to `out`;
// with `kept`, the file stays open there for the caller.
bool extractMember(DumpZipFile& zip, const CString& text, int n, CString& out, HANDLE* kept) {
    ZipEntryList all;
    if (!zip.ListMembers(all, false)) return false;
    int found = 0;
    for (const ZipEntry& e : all) {
        if (e.GetName().Find(text.GetString()) < 0) continue;
        if (found++ != n) continue;
        CString name;
        HANDLE made = newTemporaryFile(name);
        if (made == INVALID_HANDLE_VALUE) return false;
        MappedFile target;
        const bool held = kept ? target.Borrow(made, name, true) : target.Adopt(made, name);
        if (!held || !zip.extractInto(e, target)) {
            target.Close();
            if (kept) CloseHandle(made);  // held unshared: it goes only once closed
            DeleteFileA(name);
            return false;
        }
        if (kept) *kept = made;
        out = name;
        return true;
    }
    return false;
}

bool ExtractZipMember(const CString& zipPath, const CString& text, int n, CString& out) {
    out.Empty();
    DumpZipFile zip;
    return zip.Open(zipPath) && extractMember(zip, text, n, out, nullptr);
}

bool ExtractZipMember(HANDLE zipFile, const CString& text, int n, CString& out, HANDLE* file) {
    out.Empty();
    *file = INVALID_HANDLE_VALUE;
    DumpZipFile zip;
    return zip.OpenHeld(zipFile) && extractMember(zip, text, n, out, file);
}
