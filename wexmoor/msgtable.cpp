#include "wexmoor/msgtable.h"

#include <cstring>

namespace {

// args: 'i' integer (characters, numbers, codes), 's' text; "" none; nullptr plain text.
// A message text may use fewer conversions than the program passes, never more or others.
const msgsig k_table[] = {
    {0x0020, 0x0020, nullptr, "version of the message file"},
    {0x1410, 0x1410, "", "pager prompt"},
    {0x1500, 0x1500, "s", "banner (version)"},
    {0x1501, 0x1501, "", "second banner line"},
    {0x1502, 0x15FF, "", "help text lines"},
    {0x2000, 0x2020, nullptr, "device-type names"},
    {0x2041, 0x2041, "s", "program error (text)"},
    {0x2042, 0x2042, "is", "C-library error (number, text)"},
    {0x2043, 0x2043, "is", "system error (code, text)"},
    {0x2044, 0x2044, "is", "ASPI status (status, text)"},
    {0x2045, 0x2045, "is", "host-adapter status (status, text)"},
    {0x2046, 0x2046, "i", "SCSI status (status)"},
    {0x2047, 0x2047, "", "sense heading"},
    {0x2048, 0x2048, "isii", "sense key (key, name, ASC, ASCQ)"},
    {0x2100, 0x21FF, nullptr, "C-library error texts"},
    {0x2300, 0x23FF, nullptr, "program error texts"},
    {0x2400, 0x2409, nullptr, "firmware state names"},
    {0x2500, 0x2504, nullptr, "update mark names"},
    {0x3000, 0x3000, "s", "error prefix (program or verb name)"},
    {0x3010, 0x3010, "s", "unknown verb (verb)"},
    {0x3020, 0x3020, "s", "operand left (operand)"},
    {0x3021, 0x3021, "i", "unknown option (letter)"},
    {0x3023, 0x3023, "i", "option repeated (letter)"},
    {0x3032, 0x3036, "i", "empty option value (letter)"},
    {0x3040, 0x3040, "s", "file open error (name)"},
    {0x3050, 0x3050, "i", "-t empty (letter)"},
    {0x3051, 0x3051, "s", "-t not a number (value)"},
    {0x3053, 0x3053, "i", "-s empty (letter)"},
    {0x3060, 0x3063, "i", "-q faults (letter)"},
    {0x3065, 0x3065, "i", "-b empty (letter)"},
    {0x3066, 0x3066, "is", "-b unknown word (letter, word)"},
    {0x3071, 0x3071, "ss", "firmware file name refused (path, pattern)"},
    {0x3410, 0x3410, "", "status: checking the image"},
    {0x3460, 0x3460, "", "status: waiting for a stable device"},
    {0x3470, 0x3470, "", "status: rewinding"},
    {0x3480, 0x3480, "", "status: unloading / initialising"},
    {0x4310, 0x4310, "", "list heading"},
    {0x4311, 0x4311, "issss", "list line (number, address, identification, type, serial)"},
    {0x4312, 0x4312, "", "list: no device"},
    {0x4315, 0x4315, "", "list note: not recognised"},
    {0x4316, 0x4316, "", "list note: open failed"},
    {0x4325, 0x4325, "s", "list note: OEM code"},
    {0x4362, 0x4362, "", "list note: needs the DOS build"},
    {0x4410, 0x4410, "i", "scan: adapter count"},
    {0x4420, 0x4421, "", "scan heading"},
    {0x4440, 0x4440, "iss", "scan: ASPI adapter (number, identifier, manager)"},
    {0x4442, 0x4442, "iis", "scan: port and bus (port, bus, driver)"},
    {0x4450, 0x4450, "iii", "address text, ASPI (adapter, target, LUN)"},
    {0x4451, 0x4451, "iiii", "address text, pass-through (port, bus, target, LUN)"},
    {0x4454, 0x4454, "s", "scan: device address (address)"},
    {0x4456, 0x4456, "ssss", "scan: device without a name (vendor, product, revision, type)"},
    {0x4458, 0x4458, "ssss", "scan: device (vendor, product, revision, type)"},
    {0x4460, 0x4460, nullptr, "type name of an adapter row"},
    {0x5100, 0x5100, "", "update: first prompt"},
    {0x5110, 0x5111, "", "bus menu line 2 and title"},
    {0x5121, 0x512F, nullptr, "bus menu items"},
    {0x5130, 0x5130, "", "bus menu help"},
    {0x5210, 0x5210, "s", "enumerating (bus-filter text)"},
    {0x5310, 0x5310, "", "press a key"},
    {0x5320, 0x5322, "", "device chooser line 2 and titles"},
    {0x5325, 0x5325, "isss", "device chooser item (number, address, identification, serial or type)"},
    {0x5326, 0x5326, "", "device chooser help"},
    {0x5340, 0x5340, "issss", "update: device (number, address, identification, type, serial)"},
    {0x5350, 0x5350, "", "update: continue prompt"},
    {0x5360, 0x5360, "s", "file browser (pattern)"},
    {0x5370, 0x5373, "", "file browser help"},
    {0x5390, 0x5390, "", "file browser line 2"},
    {0x5400, 0x5400, "s", "update: file (file)"},
    {0x5420, 0x5420, "ss", "update: revision and file (revision, base name)"},
    {0x5430, 0x5430, "", "update: warning"},
    {0x5435, 0x5450, "", "update: medium warnings"},
    {0x5455, 0x5455, "", "update: final prompt"},
    {0x5480, 0x5480, "", "update: do not interrupt"},
    {0x5490, 0x5490, "i", "update: minutes (minutes)"},
    {0x5500, 0x5500, "", "update: success"},
    {0x5520, 0x5520, "s", "update: new identification (identification)"},
    {0x5530, 0x5530, "", "update: done"},
    {0x5540, 0x5540, "", "update: cancelled"},
    {0x6111, 0x6120, "i", "autoupdate countdown and outcome (seconds)"},
    {0x6131, 0x6133, "", "autoupdate line 2"},
    {0x6141, 0x6141, "i", "autoupdate: minutes (minutes)"},
    {0x6142, 0x6142, "i", "autoupdate: updating (seconds)"},
    {0x6143, 0x6143, "", "autoupdate: status"},
    {0x6150, 0x6150, "i", "autoupdate: count of updates (count)"},
    {0x6160, 0x6160, "", "autoupdate: nothing attempted"},
    {0x6161, 0x6161, "", "autoupdate: no full-screen window, nothing updated"},
    {0x6210, 0x6211, "", "autoupdate dialog title"},
    {0x6215, 0x6215, "", "autoupdate: no device item"},
    {0x6221, 0x6222, "", "autoupdate dialog help"},
    {0x6260, 0x6260, "sss", "update short text (enumerated version, new version, mark)"},
    {0x6270, 0x6270, "issssss",
     "autoupdate item (number, address, vendor, product, version, state, short text)"},
    {0x6271, 0x6271, "isssss", "autoupdate item, unmarked (number, address, vendor, product, version, state)"},
    {0x6810, 0x6811, "", "status heading"},
    {0x6819, 0x6819, "", "status column heading"},
    {0x6820, 0x6820, "s", "status: no device (bus-filter text)"},
    {0x6860, 0x6860, "issssss",
     "status line (number, address, vendor, product, current version, new version, state)"},
    {0x8010, 0x8010, "s", "window cannot be made (routine)"},
    {0x8113, 0x8113, "", "transport cannot be prepared"},
    {0x8115, 0x8115, "s", "no host adapter (bus-filter text)"},
    {0x8130, 0x8130, "sss", "firmware file not found (section, path, program error text)"},
    {0x8140, 0x8140, "s", "image open error (file)"},
    {0x8142, 0x8142, "s", "image read error (file)"},
    {0x8150, 0x8150, "sis", "Intel HEX record fault (file, line, text)"},
    {0x8160, 0x8160, "sis", "Intel HEX sequence fault (file, line, text)"},
    {0x8170, 0x8170, "s", "image signature or header fault (file)"},
    {0x8180, 0x8180, "si", "image size fault (file, count)"},
    {0x8185, 0x8185, "sii", "transfer larger than the host adapter takes (file, bytes, maximum)"},
    {0x8190, 0x8190, "sii", "image size differs (file, count, fixed size)"},
    {0x8200, 0x8200, "i", "out of memory (KB)"},
    {0x8210, 0x8210, "", "needs the DOS build (Windows 9x)"},
    {0x8220, 0x8220, "", "needs the DOS build (NT)"},
    {0x8270, 0x8270, "s", "device name missing (path)"},
    {0x8272, 0x8272, "s", "device open error (path)"},
    {0x8276, 0x8276, "s", "device command failed at enumeration (path)"},
    {0x8310, 0x8310, "", "INQUIRY failed at open"},
    {0x8320, 0x8320, "ss", "device changed (new identification, stored one)"},
    {0x8330, 0x8330, "", "stability wait failed"},
    {0x8340, 0x8340, "", "unit attention does not clear"},
    {0x8350, 0x8350, "", "device does not become stable"},
    {0x8410, 0x8410, "ss", "unknown update algorithm (section, name)"},
    {0x8510, 0x8510, "s", "no device found (bus-filter text)"},
    {0x8520, 0x8520, "", "no device to update"},
    {0x8530, 0x8530, "s", "no device matches -t or -s (bus-filter text)"},
    {0x8540, 0x8540, "", "device not supported"},
    {0x8563, 0x8563, "s", "no LUN 0 device (address)"},
    {0x8565, 0x8565, "siiii", "download refused (file, offset, mode, address, length)"},
    {0x8570, 0x8570, "siiii", "download failed (file, offset, mode, address, length)"},
    {0x8580, 0x8580, "ss", "INQUIRY after update failed (enumerated version, new version)"},
    {0x8590, 0x8590, "sss", "version after update differs (enumerated, current, new)"},
    {0x8595, 0x8595, "ss", "version unchanged by the update (enumerated, current)"},
    {0, 0, nullptr, nullptr},
};

bool has(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace

const msgsig* msgsig_table() { return k_table; }

const msgsig* msgsig_find(uint32_t number) {
    for (const msgsig* r = k_table; r->use; ++r)
        if (number >= r->first && number <= r->last) return r;
    return nullptr;
}

int msg_check_format(const char* text, const char* kinds, std::string& why) {
    size_t used = 0;
    size_t avail = std::strlen(kinds);
    auto take = [&](char want, const std::string& conv) -> bool {
        if (used >= avail) {
            why = "conversion \"" + conv + "\" has no argument (the program passes " +
                  std::to_string(avail) + ")";
            return false;
        }
        char have = kinds[used++];
        if (have != want) {
            why = "conversion \"" + conv + "\" takes " + (want == 'i' ? "an integer" : "a text") +
                  ", argument " + std::to_string(used) + " is " + (have == 'i' ? "an integer" : "a text");
            return false;
        }
        return true;
    };
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        const char* start = p++;
        if (*p == '%') continue;
        while (has("-+ #0", *p)) ++p;
        std::string conv;
        auto convText = [&]() { return std::string(start, static_cast<size_t>(p - start) + (*p ? 1 : 0)); };
        bool starWidth = false, starPrec = false;
        if (*p == '*') {
            starWidth = true;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') ++p;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                starPrec = true;
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') ++p;
            }
        }
        // Size prefixes of the MSVC grammar.
        std::string size;
        if (std::strncmp(p, "I64", 3) == 0 || std::strncmp(p, "I32", 3) == 0) {
            size.assign(p, 3);
            p += 3;
        } else if (std::strncmp(p, "hh", 2) == 0 || std::strncmp(p, "ll", 2) == 0) {
            size.assign(p, 2);
            p += 2;
        } else if (has("hlLIwjzt", *p)) {
            size.assign(p, 1);
            ++p;
        }
        conv = convText();
        if (*p == '\0') {
            why = "incomplete conversion \"" + conv + "\"";
            return -1;
        }
        if (starWidth && !take('i', conv)) return -1;
        if (starPrec && !take('i', conv)) return -1;
        char c = *p;
        if (has("diouxXc", c)) {
            if (size == "w" || size == "L" || (c == 'c' && !size.empty() && size != "h")) {
                why = "conversion \"" + conv + "\" is not allowed";
                return -1;
            }
            if (!take('i', conv)) return -1;
        } else if (c == 's') {
            if (!size.empty() && size != "h") {
                why = "conversion \"" + conv + "\" is not allowed";
                return -1;
            }
            if (!take('s', conv)) return -1;
        } else {
            why = "conversion \"" + conv + "\" is not allowed";
            return -1;
        }
    }
    return 0;
}
