// Logging of the simulated tester, its buffer and state reports, the delays, the calls that do
// nothing here and the calls the simulation does not offer.
#include <cstring>

#include "compliance/framework/zedaz_device.h"
#include "compliance/framework/zedaz_interface.h"
#include "platform/win32/timing.h"

namespace {

// The card's formatting buffers: 2,048 and 512 bytes with their terminating zero.
constexpr size_t kLongText = 2047;
constexpr size_t kShortText = 511;

CString formatBounded(const char* fmt, crt::ArgList args, size_t maxChars) {
    std::string text = crt::vformat(fmt ? fmt : "", args);
    if (text.size() > maxChars) text.resize(maxChars);
    return CString(text);
}

bool endsWithNewline(const CString& t) { return t.GetLength() > 0 && t[t.GetLength() - 1] == '\n'; }

void logMsgText(CString text) {
    if (!endsWithNewline(text)) text += '\n';
    zedaz::device::appendLog(text, true);
}

}  // namespace

namespace zedaz {

void logMsgV(const char* fmt, crt::ArgList args) { logMsgText(formatBounded(fmt, args, kLongText)); }

void logLineV(const char* fmt, crt::ArgList args) {
    CString text = formatBounded(fmt, args, kShortText);
    text += '\n';
    device::appendLog(text, true);
}

void logRawV(const char* fmt, crt::ArgList args) { device::appendLog(formatBounded(fmt, args, kLongText), false); }

void failV(const char* fmt, crt::ArgList args) {
    CString text = formatBounded(fmt, args, kShortText);
    text += '\n';
    device::appendLog(text, true);
    scriptError("\"void fail(char *err_str,...)\"");
}

void logText(const CString& text) { logMsgText(text.GetLength() > static_cast<int>(kLongText) ? text.Left(kLongText) : text); }

void logWhole(const CString& text) { logMsgText(text); }

void scriptError(const CString& prototype) {
    logText(prototype);
    AfxThrowUserException();
}

}  // namespace zedaz

// ---------------------------------------------------------------------------------------------
// Reports.

void rptbuf(const char* buffer, ui32 s_add, ui32 len) {
    SimCardState& s = sim_state();
    log_msg("SIMULATED BOARD");
    const ui8* base = nullptr;
    ui32 limit = 0;
    const char* b = buffer ? buffer : "";
    if (std::strcmp(b, "W") == 0 || std::strcmp(b, "w") == 0) {
        log_msg("WRITE BUFFER");
        base = s.wrt_base, limit = s.bufsz;
    } else if (std::strcmp(b, "R") == 0 || std::strcmp(b, "r") == 0) {
        log_msg("READ BUFFER");
        base = s.rd_base, limit = s.bufsz;
    } else if (std::strcmp(b, "S") == 0 || std::strcmp(b, "s") == 0) {
        log_msg("SENSE BUFFER");
        base = s.sense_buf, limit = ZEDAZ_SENSE_SIZE;
    } else {
        zedaz::scriptError("\"void rptbuf(char* buffer,ui32 s_add,ui32 len)\"");
    }
    uint64_t count = len ? len : limit;
    uint64_t first = s_add & ~static_cast<uint64_t>(15);
    uint64_t end = (static_cast<uint64_t>(s_add) + count) & ~static_cast<uint64_t>(15);
    if (end > limit) end = limit;
    log_msg("          0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F        ASCII");
    log_msg(" ");
    for (uint64_t line = first; line + 16 <= end; line += 16) {
        CString text;
        text.Format("%06X:  ", static_cast<ui32>(line));
        for (int i = 0; i < 16; ++i) text.AppendFormat("%02X ", base[line + i]);
        text += ' ';
        for (int i = 0; i < 16; ++i) {
            ui8 c = base[line + i];
            text += (c >= 0x20 && c <= 0x7E) ? static_cast<char>(c) : '.';
        }
        zedaz::logText(text);
    }
}

void dump_state() {
    SimCardState& s = sim_state();
    log_msg("\nThe present state of the simulated ZEDAZ card is as follows:");
    log_msg(" - buffer size = %ld(0x%08X)", s.bufsz, s.bufsz);
    if (s.fill_buf == 1)
        log_msg(" - buffer to fill = read buffer");
    else if (s.fill_buf == 2)
        log_msg(" - buffer to fill = sense buffer");
    else
        log_msg(" - buffer to fill = write buffer");
    log_msg(" - TID = %d", zedaz::device::targetId());
    log_msg(" - Target's LUN = %d", zedaz::device::lun());
    log_msg(" - Timeout value = %d sec.", s.ioto);
    if (s.fixed_mode) {
        log_msg(" - Fixed transfers are enabled");
        log_msg(" -   Fixed block size = 0x%08X", s.blksz);
    } else {
        log_msg(" - Fixed transfers are disabled");
    }
    // Host addresses may be longer than eight hexadecimal digits: %p shows every digit.
    ui32 wrtOffset = static_cast<ui32>(s.wrt_ptr - s.wrt_base);
    log_msg(" - Write Buffer");
    log_msg("     Base address         = 0x%p", static_cast<const void*>(s.wrt_base));
    log_msg("     Write buffer pointer = 0x%p", static_cast<const void*>(s.wrt_ptr));
    log_msg("     Offset into buffer = %ld(0x%08X)", wrtOffset, wrtOffset);
    ui32 rdOffset = static_cast<ui32>(s.rd_ptr - s.rd_base);
    log_msg(" - Read Buffer");
    log_msg("     Base address        = 0x%p", static_cast<const void*>(s.rd_base));
    log_msg("     Read buffer pointer = 0x%p", static_cast<const void*>(s.rd_ptr));
    log_msg("     Offset into buffer = %ld(0x%08X)", rdOffset, rdOffset);
}

i16 dump_tester() {
    dump_state();
    rptbuf("S", 0, 256);
    rptbuf("R", 0, 512);
    rptbuf("W", 0, 512);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Timer and delays.

void set_timer(ui16 n) { sim_state().timer->set(n); }

void start_timer(const char* dir) { sim_state().timer->start(dir && std::strcmp(dir, "U") == 0); }

void stop_timer() { sim_state().timer->stop(); }

ui32 read_timer() { return sim_state().timer->read(); }

void delay_s(i16 s) { delay_ms(static_cast<i16>(s * 1000)); }

void delay_ms(i16 ms) {
    // The count is a signed 16-bit millisecond value; a negative one (a product that wrapped) is no
    // wait rather than a wait of weeks.
    Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0);
}

// ---------------------------------------------------------------------------------------------
// Calls that do nothing here.

void set_log_level(i16) {}
i16 get_error_count() { return 0; }
void end_run_hook() {}
void pre_read_hook(ui8) {}
void set_step_code(ui32) {}
void end_pass_hook() {}
void reset_hook() {}
void tag_off_hook() {}
i16 buffer_hook(const char*) { return 0; }
i16 get_zero16() { return 0; }

// ---------------------------------------------------------------------------------------------
// Calls the simulation does not offer.

i16 iid(ui8, ui32) { zedaz::scriptError("\"i16 iid(ui8 ha, ui32 newid)\""); }
i16 arb1(ui8) { zedaz::scriptError("\"i16 arb1(ui8 iid)\""); }
i16 sel3(ui8) { zedaz::scriptError("\"i16 sel3(ui8 tid)\""); }
void forceattn(ui16) { zedaz::scriptError("\"void forceattn(ui16 n)\""); }
ui32 get_bus_state() { zedaz::scriptError("\"ui32 get_bus_state(void)\""); }
void put_bus_state(ui32) { zedaz::scriptError("\"void put_bus_state(ui32 state)\""); }
ui16 test_adaptor() { zedaz::scriptError("\"ui16 test_adaptor(void)\""); }
ui32 test_term() { zedaz::scriptError("\"ui32 test_term(void)\""); }
void wide_mode(ui8) { zedaz::scriptError("\"void wide_mode(ui8 width)\""); }
void sync_mode(ui8, ui8) { zedaz::scriptError("\"void sync_mode(ui8 offset,ui8 period)\""); }
void ppr_parms(ui8, ui8, ui8, ui8, ui8) {
    zedaz::scriptError("\"void ppr_parms(ui8 offset, ui8 period, ui8 width, ui8 ppr_parms, ui8 tid)\"");
}
i16 get_sync(const char*) { zedaz::scriptError("\"i16 get_sync(char* o_p)\""); }
i16 enable_reselection_watch(ui8, ui8) { zedaz::scriptError("\"i16 enable_reselection_watch(ui8 tid,ui8 iid)\""); }
i16 disable_reselection_watch() { zedaz::scriptError("\"i16 disable_reselection_watch(void)\""); }

i16 lun(ui8 logical_un) {
    if (logical_un != 0) zedaz::scriptError("\"i16 lun(ui8 logical_un)\"");
    return 0;
}

i16 lun_check(ui8 logical_un) { return lun(logical_un); }
