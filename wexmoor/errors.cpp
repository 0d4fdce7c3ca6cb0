#include "wexmoor/errors.h"

#include <cerrno>
#include <cstring>

#include "wexmoor/entry.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/profile.h"
#include "wexmoor/screen.h"

wx_errvalues wx_lastfail;
int wx_myerror = 0;

namespace {

struct pending {
    bool set = false;
    std::string text;
    int exitcode = 0;
    bool shown = false;  // already on the console and in the log
};
pending& pend() {
    static pending p;
    return p;
}

struct codename {
    int code;
    const char* text;
};

// Each table ends with code -1 and its default text.
const char* lookup(const codename* t, int code) {
    for (; t->code != -1; ++t)
        if (t->code == code) return t->text;
    return t->text;
}

const codename cdb_names[] = {
    {0x00, "TEST_UNIT_READY"}, {0x01, "REWIND"}, {0x03, "REQUEST_SENSE"}, {0x05, "READ_BLOCK_LIMITS"},
    {0x06, "PARK_UNPARK"}, {0x08, "READ"}, {0x0A, "WRITE"}, {0x0B, "SET_CAPACITY"}, {0x0F, "READ_REVERSE"},
    {0x10, "WRITE_FILEMARKS"}, {0x11, "SPACE"}, {0x12, "INQUIRY"}, {0x13, "VERIFY"},
    {0x14, "RECOVER_BUFFERED_DATA"}, {0x15, "MODE_SELECT_6"}, {0x16, "RESERVE_UNIT"}, {0x17, "RELEASE_UNIT"},
    {0x18, "COPY"}, {0x19, "ERASE"}, {0x1A, "MODE_SENSE_6"}, {0x1B, "LOAD_UNLOAD"},
    {0x1C, "RECEIVE_DIAGNOSTIC_RESULTS"}, {0x1D, "SEND_DIAGNOSTIC"}, {0x1E, "PREVENT_ALLOW"}, {0x2B, "LOCATE"},
    {0x34, "READ_POSITION"}, {0x39, "COMPARE"}, {0x3A, "COPY_AND_VERIFY"}, {0x3B, "WRITE_BUFFER"},
    {0x3C, "READ_BUFFER"}, {0x40, "CHANGE_DEFINITION"}, {0x44, "REPORT_DENSITY"}, {0x4C, "LOG_SELECT"},
    {0x4D, "LOG_SENSE"}, {0x55, "MODE_SELECT_10"}, {0x5A, "MODE_SENSE_10"}, {0xA0, "REPORT_LUNS"},
    {0x07, "INITIALIZE_ELEMENT_STATUS"}, {0xA5, "MOVE_MEDIUM"}, {0xA6, "EXCHANGE_MEDIUM"},
    {0xB5, "REQUEST_VOLUME_ELEMENT_ADDRESS"}, {0xB6, "SEND_VOLUME_TAG"}, {0xB8, "READ_ELEMENT_STATUS"},
    {-1, "UNKNOWN_CDB"},
};

const codename scsi_status_names[] = {
    {0x00, "GOOD"}, {0x02, "CHECK CONDITION"}, {0x04, "CONDITION MET"}, {0x08, "BUSY"},
    {0x10, "INTERMEDIATE"}, {0x14, "INTERMEDIATE-CONDITION MET"}, {0x18, "RESERVATION CONFLICT"},
    {0x22, "COMMAND TERMINATED"}, {0x28, "QUEUE FULL"}, {-1, "Unknown SCSI status"},
};

const codename sense_key_names[] = {
    {0, "NO SENSE"}, {1, "RECOVERED ERROR"}, {2, "NOT READY"}, {3, "MEDIUM ERROR"}, {4, "HARDWARE ERROR"},
    {5, "ILLEGAL REQUEST"}, {6, "UNIT ATTENTION"}, {7, "DATA PROTECT"}, {8, "BLANK CHECK"},
    {9, "VENDOR SPECIFIC"}, {10, "COPY ABORTED"}, {11, "ABORTED COMMAND"}, {12, "EQUAL"},
    {13, "VOLUME OVERFLOW"}, {14, "MISCOMPARE"}, {15, "RESERVED"}, {-1, "UNKNOWN SENSE KEY"},
};

const codename aspi_status_names[] = {
    {0x00, "SRB busy"}, {0x01, "SRB done without error"}, {0x02, "SRB aborted"}, {0x03, "Unable to abort SRB"},
    {0x04, "SRB done with error"}, {0x80, "Invalid ASPI command"}, {0x81, "Invalid host adapter number"},
    {0x82, "SCSI device not installed"}, {0xE0, "Invalid SRB parameter"}, {0xE1, "Buffer alignment error"},
    {0xE2, "Device access security violation"}, {0xE3, "No ASPI manager loaded"},
    {0xE4, "ASPI initialization error"}, {0xE5, "ASPI manager busy"}, {0xE6, "Buffer too large"},
    {0xE7, "ASPI component version mismatch"}, {0xE8, "ASPI found no host adapters"},
    {0xE9, "ASPI resource allocation error during initialization"}, {0xEA, "ASPI is sutdown"},
    {0xEB, "ASPI component incorrectly installed"}, {-1, "Unrecognized driver error"},
};

const codename ha_status_names[] = {
    {0x00, "Error 0"}, {0x09, "Process timeout"}, {0x0B, "Adapter timeout"},
    {0x0D, "CDB rejected via MESSAGE REJECT"}, {0x0E, "SCSI bus reset detected"}, {0x0F, "SCSI parity error"},
    {0x10, "REQUEST SENSE retrival error"}, {0x11, "Select timeout"}, {0x12, "DMA overrun/underrun"},
    {0x13, "SCSI unexpected bus free"}, {0x14, "SCSI bus phase sequence error"},
    {-1, "Unrecognized host adapter status"},
};

const char* const device_type_names[32] = {
    "Disk", "Tape", "Printer", "Processor", "WORM", "CD-ROM", "Scanner", "Optical", "Changer", "Network",
    "GraphicsA", "GraphicsB", "Array", "Enclosure", "SimpleDisk", "CardReader", "Bridge", "Object",
    "Other", "Other", "Other", "Other", "Other", "Other", "Other", "Other", "Other", "Other", "Other", "Other",
    "Other", "Unknown",
};

// A class format from the message file, or its built-in default.
template <class... A>
std::string class_text(uint32_t number, const char* builtin, const A&... a) {
    std::string out;
    if (msg_format_find(out, number, a...)) return out;
    return wx_format(builtin, a...);
}

// A code's text from a range of messages: first + code up to 254, else the "other" message, else
// the built-in text.
std::string range_text(uint32_t first, uint32_t other, int64_t code, const char* builtin) {
    const char* t = nullptr;
    if (code >= 0 && code <= 254) t = msg_find(first + static_cast<uint32_t>(code));
    if (!t) t = msg_find(other);
    return t ? std::string(t) : std::string(builtin);
}

std::string oserror_text(uint32_t code) {
    std::string text;
    if (!port_system_message(code, text)) {
        uint32_t again = port_last_error();
        if (again == 0 || !port_system_message(again, text)) text = "Unretrievable system error messge";
    }
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        out += c == '\n' ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string text_of_class(int cls, const wx_errvalues& v, int crterrno, uint32_t oserror) {
    switch (cls) {
        case ERRCLASS_SYSTEM:
            return class_text(MSG_FMT_SYSTEM, "System error %d: %s", crterrno,
                              range_text(MSG_CRTERR_FIRST, MSG_CRTERR_OTHER, crterrno, "Undecoded system error"));
        case ERRCLASS_OSERROR:
            return class_text(MSG_FMT_OSERROR, "Operating system error %u: %s", oserror, oserror_text(oserror));
        case ERRCLASS_MYERROR:
            return class_text(MSG_FMT_MYERROR, "%s",
                              range_text(MSG_MYERR_FIRST, MSG_MYERR_OTHER, wx_myerror, "Undecoded program error"));
        case ERRCLASS_ASPISTAT:
            return class_text(MSG_FMT_ASPISTAT, "Driver status 0x%02x: %s", v.aspistat,
                              std::string(aspi_status_name(static_cast<int>(v.aspistat))));
        case ERRCLASS_HASTAT:
            return class_text(MSG_FMT_HASTAT, "Host adapter status 0x%02x: %s", v.hastat,
                              std::string(ha_status_name(static_cast<int>(v.hastat))));
        case ERRCLASS_STAT: {
            std::string out = class_text(MSG_FMT_STAT, "SCSI status 0x%02x", v.scsistat);
            if (v.scsistat == 2) {
                out += class_text(MSG_FMT_SENSE, "\nSense");
                for (int i = 0; i < 18; ++i) out += wx_format(" %02x", v.sense[i]);
                int key = v.sense[2] & 0x0F;
                out += class_text(MSG_FMT_SENSEKEY, ":\nSense key 0x%x: %s, ASC/ASCQ 0x%02x/0x%02x", key,
                                  std::string(sense_key_name(key)), v.sense[12], v.sense[13]);
            }
            return out;
        }
        case ERRCLASS_LAST:
            // A failed device command keeps its own system error code.
            if (v.lastclass == ERRCLASS_OSERROR) return text_of_class(v.lastclass, v, crterrno, v.oserror);
            if (v.lastclass >= ERRCLASS_SYSTEM && v.lastclass < ERRCLASS_LAST)
                return text_of_class(v.lastclass, v, crterrno, oserror);
            return std::string();
        default:
            return std::string();
    }
}

// One name table from a range of messages, filled on first use.
struct nametable {
    uint32_t first, limit, fallback;  // fallback: the message for empty slots (0: slot 0's text)
    const char* missing;
    std::vector<std::string> slots;
    bool built = false;
};

const char* name_from(nametable& t, int index) {
    if (!t.built) {
        t.built = true;
        size_t n = t.limit - t.first - (t.fallback ? 1 : 0);
        t.slots.assign(n, std::string());
        std::string fallback;
        bool haveFallback = false;
        for (const msgentry& e : msgfile_entries()) {
            if (e.number < t.first || e.number >= t.limit) continue;
            std::string text = msg_resolve(e, nullptr);
            if (t.fallback && e.number == t.fallback) {
                fallback = text;
                haveFallback = true;
                continue;
            }
            size_t slot = t.fallback ? (e.number & 0x1F) : (e.number - t.first);
            if (slot < n && t.slots[slot].empty()) t.slots[slot] = text;
        }
        if (!t.fallback && !t.slots[0].empty()) {
            fallback = t.slots[0];
            haveFallback = true;
        }
        for (auto& s : t.slots)
            if (s.empty()) s = haveFallback ? fallback : t.missing;
    }
    if (index < 0 || static_cast<size_t>(index) >= t.slots.size()) index = 0;
    return t.slots[static_cast<size_t>(index)].c_str();
}

struct nametables {
    nametable devtype{MSG_DEVTYPE_FIRST, MSG_DEVTYPE_LIMIT, MSG_DEVTYPE_DEFAULT, "(missing device type message)", {}, false};
    nametable fwstate{MSG_FWSTATE_FIRST, MSG_FWSTATE_LIMIT, 0, "(missing firmware state message)", {}, false};
    nametable updmark{MSG_UPDMARK_FIRST, MSG_UPDMARK_LIMIT, 0, "(missing firmware state message)", {}, false};
};
nametables& names() {
    static nametables n;
    return n;
}

std::string& prefix_format() {
    static std::string f = "%s error: ";
    return f;
}

}  // namespace

void error_set_prefix_format(const std::string& fmt) { prefix_format() = fmt; }

std::string refused_file_text(const std::string& text, const std::string& file, const std::string& why,
                              int host_errno) {
    const std::string cls = host_errno ? ": " + system_error_text(host_errno) : std::string();
    return text + cls + "\n\"" + file + "\" " + why;
}

std::string crterror_text(int code) {
    return range_text(MSG_CRTERR_FIRST, MSG_CRTERR_OTHER, code, "Undecoded system error");
}

std::string system_error_text(int host_errno) {
    return format_error_from(ERRCLASS_SYSTEM, wx_lastfail, port_crt_errno_of(host_errno), port_last_error());
}

void errors_reset() {
    pend() = pending{};
    names() = nametables{};
    prefix_format() = "%s error: ";
    wx_lastfail = wx_errvalues{};
    wx_myerror = 0;
}

int set_myerror(int code) {
    wx_myerror = code;
    return -1;
}

std::string format_error_from(uint32_t word, const wx_errvalues& v, int crterrno, uint32_t oserror) {
    int savedErrno = errno;
    uint32_t savedLast = port_last_error();
    std::string t = text_of_class(static_cast<int>(word & ERR_CLASSMASK), v, crterrno, oserror);
    errno = savedErrno;
    port_set_last_error(savedLast);
    return t;
}

std::string format_error(uint32_t word) {
    return format_error_from(word, wx_lastfail, port_crt_errno(), port_last_error());
}

int error_report_text(uint32_t word, const std::string& text) {
    std::string cls = format_error(word);
    std::string out;
    if (word & ERR_PREFIX) out += wx_format(prefix_format().c_str(), wx.errname ? wx.errname : WX_PROGNAME);
    if (word & ERR_MSGFILE)
        out += wx_format("%s(%ld): Message file syntax error: ", msgfile_path(), static_cast<int32_t>(msgfile_line()));
    if (word & ERR_INIFILE) out += wx_format("%s: [%s]: ", prof_path(), prof_current());
    out += text;
    if (!cls.empty()) out += out.empty() ? cls : ": " + cls;
    if (word & ERR_LOGNOW) {
        log_printf("%s\n", out);
    } else {
        pend().set = true;
        pend().shown = false;
        pend().text = out;
        pend().exitcode = static_cast<int>(word & ERR_EXITMASK);
    }
    return -1;
}

void error_exit_text(uint32_t word, const std::string& text) {
    error_report_text(word & ~static_cast<uint32_t>(ERR_LOGNOW), text);
    int code = static_cast<int>(word & ERR_EXITMASK);
    do_exit(code ? code : EXIT_WX_ERROR);
}

bool error_pending() { return pend().set; }
const std::string& error_pending_text() { return pend().text; }
int error_pending_exit() { return pend().exitcode; }
void error_clear() { pend() = pending{}; }
void error_set_exit(int code) { pend().exitcode = code; }
void error_mark_shown() { pend().shown = pend().set; }

void error_print(int how) {
    if (!pend().set) return;
    if (pend().shown) {
        if (!(how & EP_KEEP)) error_clear();
        return;
    }
    int width = (how & EP_INDENT) ? 70 : 76;
    std::string indent = (how & EP_INDENT) ? std::string(6, ' ') : std::string();
    std::string out;
    const char* p = pend().text.c_str();
    std::string line;
    while (word_wrap(&p, width, line)) {
        out += indent + line;
        if (out.empty() || out.back() != '\n') out += '\n';
    }
    if (how & EP_SCREEN) {
        log_write(out);
        notice_write(out);
    } else if (how & EP_LOG) {
        log_write(out);
    } else {
        notice_write(out);
    }
    if (!(how & EP_KEEP)) error_clear();
}

const char* cdb_name(int opcode) { return lookup(cdb_names, opcode); }
const char* scsi_status_name(int status) { return lookup(scsi_status_names, status); }
const char* sense_key_name(int key) { return lookup(sense_key_names, key & 0x0F); }
const char* aspi_status_name(int status) { return lookup(aspi_status_names, status); }
const char* ha_status_name(int status) { return lookup(ha_status_names, status); }
const char* device_type_builtin_name(int peripheral) { return device_type_names[peripheral & 0x1F]; }

const char* device_type_name(int peripheral) { return name_from(names().devtype, peripheral & 0x1F); }
const char* fwstate_name(int state) { return name_from(names().fwstate, state); }
const char* updmark_name(int mark) { return name_from(names().updmark, mark); }
