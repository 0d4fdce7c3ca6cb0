// vrk-fwimage: makes and checks firmware images of the virtual VRK drive (sim/firmware_image.h).
//
//   vrk-fwimage make -p PRODUCT -r REVISION [options] -o FILE
//       --personality any|MORVALE|KRT|KRTX|VQ|BRIX   the personality the image is for (any)
//       --boot                   the image carries boot monitor code too
//       --payload-size N         N bytes of generated code (default 65536)
//       --payload FILE           the payload taken from a file instead
//       --seed N                 seed of the generated code (default: from product and revision)
//       --pad N                  pad the file with zeros to a multiple of N bytes (default: the
//                                page size of the update algorithm Wexmoor.ini gives the
//                                product's drives, 8192 or 4096; 0: no padding)
//       --format raw|hex|frm     raw bytes (default), Intel HEX records, or behind the 1088-byte
//                                data header
//       --damage header|payload  flip one byte after the checksums are made (refused images)
//   vrk-fwimage check FILE       shows the header and checks both checksums (exit 1 when faulty,
//                                2 when it cannot be read or standard output cannot be written)
//   vrk-fwimage manifest LIST DIR
//       makes every image LIST names into DIR; a line is "FILE key=value ..." with the keys
//       product, revision, personality, boot, payload, seed, pad, format, damage (values with
//       blanks in double quotes), '#' starts a comment
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/file_replace.h"
#include "sim/firmware_image.h"

namespace {

struct Options {
    sim::FirmwareImageSpec spec;
    std::optional<uint32_t> pad;
    size_t payloadSize = 65536;
    std::string payloadFile;
    std::optional<uint32_t> seed;
    std::string format = "raw";
    std::string damage;
    std::string out;
};

int usage() {
    std::cerr << "usage: vrk-fwimage make -p PRODUCT -r REVISION [--personality P] [--boot] [--payload-size N |\n"
                 "                        --payload FILE] [--seed N] [--pad N] [--format raw|hex|frm]\n"
                 "                        [--damage header|payload] -o FILE\n"
                 "       vrk-fwimage check FILE\n"
                 "       vrk-fwimage manifest LIST DIR\n";
    return 2;
}

bool number(const std::string& s, uint64_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (!end || *end) return false;
    *out = v;
    return true;
}

bool personality(const std::string& s, uint8_t* out) {
    std::string u;
    for (unsigned char c : s) u.push_back(char(std::toupper(c)));
    if (u == "ANY") {
        *out = 0;
        return true;
    }
    for (sim::Personality p : {sim::Personality::Morvale, sim::Personality::Krt, sim::Personality::Krtx,
                               sim::Personality::Vq, sim::Personality::Brix})
        if (u == sim::personalityName(p)) {
            *out = sim::personalityNumber(p);
            return true;
        }
    return false;
}

uint32_t defaultSeed(const sim::FirmwareImageSpec& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s.product + "/" + s.revision) h = (h ^ c) * 16777619u;
    return h;
}

bool readFile(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// The file at `path` as a whole new file renamed over the one there (with its mode, owner and group
// as far as this program may give them; a symbolic link stays and its file is replaced): whatever
// ends the tool, the name gives the old image or the new one whole. A device or a FIFO is written
// as it is.
bool writeFile(const std::string& path, const void* data, size_t n) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::ofstream f(path, std::ios::binary);
        f.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
        f.close();
        return static_cast<bool>(f);
    }
    const std::string file = pf::followLinks(path);
    std::string made;
    int fd = -1;
    if (pf::createBeside(file, [](int k) { return "." + pf::randomTag(k) + ".tmp"; }, pf::replacedFileAt(file), &made,
                         &fd) != pf::NewFile::Replaces)
        return false;
    const char* p = static_cast<const char*>(data);
    bool ok = true;
    for (size_t done = 0; ok && done < n;) {
        const ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) done += static_cast<size_t>(w);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(made.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(made.c_str());
    return ok;
}

// One option with its value (make's flags and the manifest's keys share the names).
bool apply(Options& o, const std::string& key, const std::string& value, std::string* error) {
    uint64_t n = 0;
    if (key == "p" || key == "product") o.spec.product = value;
    else if (key == "r" || key == "revision") o.spec.revision = value;
    else if (key == "personality") {
        if (!personality(value, &o.spec.personality)) return *error = "unknown personality " + value, false;
    } else if (key == "boot") o.spec.flags |= sim::kFirmwareFlagBootMonitor;
    else if (key == "payload-size" || key == "payload") {
        if (!number(value, &n)) return *error = "bad payload size " + value, false;
        o.payloadSize = n;
    } else if (key == "payload-file") o.payloadFile = value;
    else if (key == "seed") {
        if (!number(value, &n)) return *error = "bad seed " + value, false;
        o.seed = static_cast<uint32_t>(n);
    } else if (key == "pad") {
        if (!number(value, &n) || n > 0x1000000) return *error = "bad padding " + value, false;
        o.pad = static_cast<uint32_t>(n);
    } else if (key == "format") {
        if (value != "raw" && value != "hex" && value != "frm") return *error = "unknown format " + value, false;
        o.format = value;
    } else if (key == "damage") {
        if (value != "header" && value != "payload") return *error = "unknown damage " + value, false;
        o.damage = value;
    } else if (key == "o") o.out = value;
    else return *error = "unknown option " + key, false;
    return true;
}

// The products of the virtual drive's VRK profiles that an image for `product` fits ("HVRK*" fits
// every HVRK drive).
std::vector<std::string> productsFitting(const std::string& product) {
    std::vector<std::string> out;
    for (const std::string& name : sim::profileNames()) {
        sim::Profile p;
        if (sim::findProfile(name, &p) && p.identity.vendor == "MORVALE " && sim::imageFitsProduct(product, p.identity.product))
            out.push_back(p.identity.product.substr(0, p.identity.product.find_last_not_of(' ') + 1));
    }
    return out;
}

// The page size of the update algorithm data/Wexmoor.ini gives a product's drives: an image Wexmoor
// takes is a whole number of pages. VRK-M2 and VRK-P3 (morvale_vrk_8k) and VRK TQ160
// (morvale_vrktq_8k) take 8192-byte pages; the HVRK and the other VRK drives (morvale_vrk) 4096.
// An image for several products is padded for the largest page, a multiple of the others.
uint32_t pageSizeFor(const std::vector<std::string>& products) {
    uint32_t page = 4096;
    for (const std::string& p : products)
        for (const char* eightK : {"VRK-M2", "VRK-P3", "VRK TQ160"})
            if (p == eightK) page = 8192;
    return page;
}

bool make(Options o, std::string* error) {
    if (o.spec.product.empty() || o.spec.revision.empty() || o.out.empty())
        return *error = "product, revision and output file are needed", false;
    // The header's fields hold 16 and 4 characters: a longer text is refused, never cut.
    if (o.spec.product.size() > 16)
        return *error = "product \"" + o.spec.product + "\" is longer than its 16-character field", false;
    if (o.spec.revision.size() > 4)
        return *error = "revision \"" + o.spec.revision + "\" is longer than its 4-character field", false;
    const std::vector<std::string> products = productsFitting(o.spec.product);
    if (products.empty()) {
        std::string known;
        for (const std::string& p : productsFitting("*")) known += (known.empty() ? "" : ", ") + p;
        return *error = "unknown product \"" + o.spec.product + "\" (the virtual drives are " + known +
                        "; a last '*' makes a prefix)", false;
    }
    o.spec.padTo = o.pad ? *o.pad : pageSizeFor(products);
    if (!o.payloadFile.empty()) {
        if (!readFile(o.payloadFile, &o.spec.payload)) return *error = "cannot read " + o.payloadFile, false;
    } else {
        o.spec.payload = sim::firmwarePayload(o.payloadSize, o.seed ? *o.seed : defaultSeed(o.spec));
    }
    std::vector<uint8_t> image = sim::makeFirmwareImage(o.spec);
    if (o.damage == "header") image[20] ^= 0x20;
    if (o.damage == "payload" && image.size() > sim::kFirmwareHeaderBytes) image[sim::kFirmwareHeaderBytes] ^= 0xFF;
    if (o.format == "hex") {
        const std::string text = sim::toIntelHex(image);
        if (text.empty()) return *error = "an Intel HEX image holds at most 1 MiB", false;
        return writeFile(o.out, text.data(), text.size()) || (*error = "cannot write " + o.out, false);
    }
    if (o.format == "frm") image = sim::withDataHeader(image);
    return writeFile(o.out, image.data(), image.size()) || (*error = "cannot write " + o.out, false);
}

// Whether standard output took the report; one it did not take is said, and the check fails.
bool reportWritten() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout) return true;
    std::cerr << "vrk-fwimage: cannot write to standard output: " << std::strerror(errno ? errno : EIO) << "\n";
    return false;
}

int check(const std::string& path) {
    std::vector<uint8_t> b;
    if (!readFile(path, &b)) {
        std::cerr << "vrk-fwimage: cannot read " << path << "\n";
        return 2;
    }
    sim::FirmwareImageInfo i;
    sim::ImageFault f = sim::readFirmwareHeader(b.data(), b.size(), &i);
    if (f == sim::ImageFault::None) {
        std::cout << "product:     " << i.product << "\nrevision:    " << i.revision << "\npersonality: "
                  << (sim::personalityOfNumber(i.personality) ? sim::personalityName(*sim::personalityOfNumber(i.personality)) : "any")
                  << "\nboot code:   " << ((i.flags & sim::kFirmwareFlagBootMonitor) ? "yes" : "no")
                  << "\nimage bytes: " << i.imageLength << " (file " << b.size() << ")\n";
        f = sim::checkFirmwareImage(b.data(), b.size(), &i);
    }
    std::cout << path << ": " << sim::imageFaultText(f) << "\n";
    if (!reportWritten()) return 2;
    return f == sim::ImageFault::None ? 0 : 1;
}

// "key=value" words of a manifest line; values may be double-quoted.
std::vector<std::pair<std::string, std::string>> fields(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break;
        size_t j = i;
        while (j < line.size() && line[j] != '=' && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        std::string key = line.substr(i, j - i), value;
        if (j < line.size() && line[j] == '=') {
            ++j;
            if (j < line.size() && line[j] == '"') {
                size_t q = line.find('"', j + 1);
                if (q == std::string::npos) q = line.size();
                value = line.substr(j + 1, q - j - 1);
                j = q + 1;
            } else {
                size_t e = j;
                while (e < line.size() && !std::isspace(static_cast<unsigned char>(line[e]))) ++e;
                value = line.substr(j, e - j);
                j = e;
            }
        }
        out.emplace_back(key, value);
        i = j;
    }
    return out;
}

int manifest(const std::string& list, const std::string& dir) {
    std::ifstream f(list);
    if (!f) {
        std::cerr << "vrk-fwimage: cannot read " << list << "\n";
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string line;
    int lineNo = 0;
    while (std::getline(f, line)) {
        ++lineNo;
        auto fs = fields(line);
        if (fs.empty()) continue;
        Options o;
        // The image's file name is a plain name in the output folder.
        const std::string name = std::filesystem::path(fs[0].first).filename().string();
        if (name.empty() || name == "." || name == "..") {
            std::cerr << list << ":" << lineNo << ": no file name\n";
            return 1;
        }
        o.out = (std::filesystem::path(dir) / name).string();
        std::string error;
        for (size_t k = 1; k < fs.size(); ++k)
            if (!apply(o, fs[k].first, fs[k].second, &error)) {
                std::cerr << list << ":" << lineNo << ": " << error << "\n";
                return 1;
            }
        if (!make(o, &error)) {
            std::cerr << list << ":" << lineNo << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty()) return usage();
    if (a[0] == "check") return a.size() == 2 ? check(a[1]) : usage();
    if (a[0] == "manifest") return a.size() == 3 ? manifest(a[1], a[2]) : usage();
    if (a[0] != "make") return usage();
    Options o;
    std::string error;
    for (size_t i = 1; i < a.size(); ++i) {
        std::string key = a[i];
        if (key.rfind("--", 0) == 0) key = key.substr(2);
        else if (key.rfind("-", 0) == 0) key = key.substr(1);
        else return usage();
        if (key == "payload") key = "payload-file";
        std::string value;
        if (key != "boot") {
            if (i + 1 >= a.size()) return usage();
            value = a[++i];
        }
        if (!apply(o, key, value, &error)) {
            std::cerr << "vrk-fwimage: " << error << "\n";
            return 2;
        }
    }
    if (!make(o, &error)) {
        std::cerr << "vrk-fwimage: " << error << "\n";
        return 1;
    }
    return 0;
}
