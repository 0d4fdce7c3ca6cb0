// The dump zip files as the harness reads and rewrites them: the file (the input) is listed, walked
// member by member, each member found by its name and extracted (to a named file and to a
// temporary one), then rewritten five ways from the same bytes: a member added, an entry of a
// member's name that is dropped, a file added from disk, a new comment, a member removed.
//
// Rules: reading never changes the file; names are listed once each and the walk ends where the
// listing does; an extraction that succeeds holds the member's size and checksum; a rewrite that
// fails leaves the file as it was, one that succeeds lists the members it should (in byte order of
// their names) and keeps every member that could be extracted before; no temporary file is left.
//
// VRK_FUZZ_RECORD=<folder>: writes the seeds (zip files written through the harness's own wrapper)
// and ends.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "zedaz/CommonVal/DumpZipFile.h"

namespace fs = std::filesystem;

namespace {

// Members past these are listed but not walked or extracted one by one: the walk lists the file
// again at every step, and each extraction may inflate a thousandfold.
constexpr size_t kMaxWalked = 64;
constexpr size_t kMaxExtracted = 4;

uint32_t crc32(const std::string& bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes) c = table[(c ^ static_cast<uint8_t>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

struct Paths {
    std::string zip, out, source, temp;
};

Paths paths() {
    const std::string s = vrkfuzz::scratchDir();
    return {s + "/dump.dmz", s + "/out.bin", s + "/source.bin", s + "/temp"};
}

size_t temporaries(const std::string& folder) {
    size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

ZipEntry memoryEntry(const CString& fullName, const std::string& data) {
    ZipEntry e;
    e.SetFullName(fullName);
    e.SetMemoryData(data.data(), static_cast<DWORD>(data.size()));
    return e;
}

// The checksums of the members that extract, by name (the first kMaxExtracted members).
std::map<std::string, uint32_t> extractable(DumpZipFile& zip, const ZipEntryList& all, const Paths& p) {
    std::map<std::string, uint32_t> sums;
    for (size_t i = 0; i < all.size() && i < kMaxExtracted; ++i) {
        std::error_code ec;
        fs::remove(p.out, ec);
        if (!zip.ExtractEntry(all[i], p.out.c_str())) continue;
        const std::string bytes = vrkfuzz::readFile(p.out);
        if (bytes.size() != all[i].GetUncompressedSize()) vrkfuzz::fail("an extracted member of another size");
        if (crc32(bytes) != all[i].GetCrc32()) vrkfuzz::fail("an extracted member that fails its checksum");
        sums[all[i].GetFullName().str()] = all[i].GetCrc32();
    }
    return sums;
}

void checkNames(const ZipEntryList& all) {
    std::set<std::string> seen;
    for (const ZipEntry& e : all)
        if (!seen.insert(e.GetFullName().str()).second) vrkfuzz::fail("a name listed twice");
}

// One rewrite from the original bytes. `expected` is the list of names it should leave;
// `changed` the name whose member it replaces (its old contents need not stay).
template <class Rewrite>
void rewriteOnce(const char* what, const std::string& original, const Paths& p,
                 std::set<std::string> expected, const std::map<std::string, uint32_t>& before, const std::string& changed,
                 Rewrite rewrite) {
    if (!vrkfuzz::writeFile(p.zip, original.data(), original.size())) return;
    DumpZipFile zip;
    zip.Open(p.zip.c_str());
    const bool ok = rewrite(zip);
    if (temporaries(p.temp) != 0) vrkfuzz::fail(std::string(what) + ": a temporary file left behind");
    if (!ok) {
        if (vrkfuzz::readFile(p.zip) != original) vrkfuzz::fail(std::string(what) + ": a failed rewrite changed the file");
        return;
    }
    DumpZipFile again;
    if (!again.Open(p.zip.c_str())) vrkfuzz::fail(std::string(what) + ": a rewritten file does not open");
    // minizip does not open a zip file without members: it stands for an empty one.
    ZipEntryList now;
    if (!again.ListMembers(now, expected.empty())) vrkfuzz::fail(std::string(what) + ": a rewritten file does not list");
    std::vector<std::string> names;
    for (const ZipEntry& e : now) names.push_back(e.GetFullName().str());
    if (names != std::vector<std::string>(expected.begin(), expected.end()))
        vrkfuzz::fail(std::string(what) + ": a rewritten file lists other members");
    for (const auto& [name, sum] : before) {
        if (name == changed || !expected.count(name)) continue;
        std::error_code ec;
        fs::remove(p.out, ec);
        if (!again.ExtractEntryByName(name.c_str(), p.out.c_str()))
            vrkfuzz::fail(std::string(what) + ": a member that extracted before does not after the rewrite");
        if (crc32(vrkfuzz::readFile(p.out)) != sum)
            vrkfuzz::fail(std::string(what) + ": a member carried over with other contents");
    }
}

void recordSeeds(const char* dir) {
    fs::create_directories(dir);
    const Paths p = paths();
    vrkfuzz::Session session("win32.tempPath = " + p.temp + "\n");
    fs::create_directories(p.temp);
    std::string pattern;
    for (int i = 0; i < 3000; ++i) pattern += static_cast<char>("dump data "[i % 10] + i / 700);
    const std::string small = "a short member", log = "log line\r\nanother\r\n";
    vrkfuzz::writeFile(p.source, pattern.data(), pattern.size());
    auto seed = [&](const char* name, auto&& build) {
        const std::string path = std::string(dir) + "/seed-" + name;
        fs::remove(path);
        DumpZipFile zip;
        if (!zip.Open(path.c_str()) || !build(zip) || !zip.Close()) vrkfuzz::fail(std::string("seed ") + name);
    };
    ZipEntry source;
    source.SetFullName("AB--000.dmp");
    source.SetSourcePath(p.source.c_str());
    // As the dump writer writes them: one ".dmp" member from a file, no comment.
    seed("dump", [&](DumpZipFile& z) { return z.AddFiles({source}, true, -1); });
    seed("members", [&](DumpZipFile& z) {
        ZipEntry a = memoryEntry("a.dmp", small), b = memoryEntry("logs\\b.dmp", pattern);
        a.SetComment("first dump");
        if (!z.AddFiles({memoryEntry("log.txt", log), a, b}, true, 9)) return false;
        z.SetComment("dumps of the drive");
        return true;
    });
    seed("stored-level", [&](DumpZipFile& z) { return z.AddFiles({memoryEntry("x.bin", pattern)}, true, 0); });
    seed("empty-member", [&](DumpZipFile& z) {
        static const std::string none;
        return z.AddFiles({memoryEntry("empty.dmp", none), memoryEntry("y.dmp", small)}, true, -1);
    });
    seed("no-member", [&](DumpZipFile& z) { return z.AddFiles({}, true, -1); });
    std::exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("VRK_FUZZ_RECORD"); dir && *dir) recordSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Paths p = paths();
    vrkfuzz::Session session("win32.tempPath = " + p.temp + "\n");
    std::error_code ec;
    fs::remove_all(p.temp, ec);
    fs::create_directories(p.temp, ec);
    const std::string original(reinterpret_cast<const char*>(data), size);
    if (!vrkfuzz::writeFile(p.zip, data, size)) return 0;

    // Reading.
    DumpZipFile zip;
    zip.Open(p.zip.c_str());
    ZipEntryList all;
    const bool listed = zip.ListMembers(all, false);
    if (!listed) all.clear();
    checkNames(all);
    (void)zip.GetMemberCount();
    ZipEntry e;
    if (listed && !all.empty()) {
        if (!zip.GetFirstEntry(e) || e.GetFullName() != all.front().GetFullName())
            vrkfuzz::fail("the walk does not start at the first member");
        const size_t walked = std::min(all.size(), kMaxWalked);
        for (size_t i = 1; i < walked; ++i) {
            ZipEntry next;
            if (!zip.GetNextEntry(e, next) || next.GetFullName() != all[i].GetFullName())
                vrkfuzz::fail("the walk leaves the listing");
            e = next;
        }
        ZipEntry past;
        if (walked == all.size() && zip.GetNextEntry(e, past)) vrkfuzz::fail("the walk goes on past the last member");
        for (size_t i = 0; i < walked; ++i) {
            ZipEntry found;
            if (!zip.FindEntry(all[i].GetFullName(), found) || found.GetCrc32() != all[i].GetCrc32())
                vrkfuzz::fail("a listed member that is not found by its name");
        }
    }
    const auto sums = extractable(zip, all, p);
    for (int n = 0; n < 2; ++n) {
        CString out;
        if (ExtractZipMember(p.zip.c_str(), n ? "" : ".dmp", n, out)) {
            if (fs::path(out.str()).parent_path() != fs::path(p.temp)) vrkfuzz::fail("an extraction outside the temporary folder");
            fs::remove(out.str(), ec);
        } else if (!out.IsEmpty()) {
            vrkfuzz::fail("a failed extraction that names a file");
        }
    }
    if (temporaries(p.temp) != 0) vrkfuzz::fail("an extraction left a temporary file");
    if (vrkfuzz::readFile(p.zip) != original) vrkfuzz::fail("reading changed the file");

    // Rewriting. A file that is no zip file stands for an empty one; one that lists with an error
    // cannot be rewritten.
    std::set<std::string> names;
    for (const ZipEntry& m : all) names.insert(m.GetFullName().str());
    const std::string added = "added by the rewrite", pattern(5000, 'p');
    vrkfuzz::writeFile(p.source, pattern.data(), pattern.size());

    auto with = [&](std::set<std::string> s, const std::string& name) {
        s.insert(name);
        return s;
    };
    rewriteOnce("add", original, p, with(names, "new.dmp"), sums, "new.dmp", [&](DumpZipFile& z) {
        return z.AddFiles({memoryEntry("new.dmp", added)}, true, -1);
    });
    if (!all.empty()) {
        const CString first = all.front().GetFullName();
        rewriteOnce("keep", original, p, names, sums, "", [&](DumpZipFile& z) {
            return z.AddFiles({memoryEntry(first, added)}, false, 9);
        });
        std::set<std::string> less = names;
        less.erase(first.str());
        rewriteOnce("remove", original, p, less, sums, "", [&](DumpZipFile& z) { return z.RemoveMember(first); });
    }
    rewriteOnce("source", original, p, with(names, "dir\\file.dmp"), sums, "dir\\file.dmp", [&](DumpZipFile& z) {
        ZipEntry s;
        s.SetFullName("dir\\file.dmp");
        s.SetSourcePath(p.source.c_str());
        return z.AddFiles({s}, true, 1);
    });
    rewriteOnce("comment", original, p, names, sums, "", [&](DumpZipFile& z) {
        z.SetComment("a new comment");
        return z.Close();
    });
    return 0;
}
