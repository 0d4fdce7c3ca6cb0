// The simulated tester library (CZedazInterface): the script calls of the Z-Edaz SCSI tester cards,
// carried out over the current device object and three buffers in memory.
//
// A tester script addresses the card's buffers by letter: "W" the write buffer (data sent to the
// drive), "R" the read buffer (data received), "S" the sense buffer, "A" both pointers. Offsets count
// from a buffer's base, multi-byte values are big-endian. A call given an argument it does not accept,
// and a call the simulation does not offer, logs the call's prototype text and raises the user
// exception (CUserException), which ends the calling sub-test. Out-of-range offsets never raise: they
// return the call's failure value and change nothing.
//
// One test or harness run uses the library at a time, on its worker thread; the state is not locked.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "compliance/framework/zedaz_types.h"
#include "platform/afx/core/afx.h"
#include "platform/base/clock.h"

// ---------------------------------------------------------------------------------------------
// Tester results (16 bits, returned by every command issuer and shortcut).

constexpr i16 ZEDAZ_OK = 0;                                   // the command ended with the expected status
constexpr i16 ZEDAZ_STATUS_MISMATCH = 1;                      // the masked status differs from the expected one
constexpr i16 ZEDAZ_COMPARE_ERROR = 2;                        // hardware compare: the data read differ
constexpr i16 ZEDAZ_SYSTEM_FAILURE = static_cast<i16>(0xFFFF);  // the device reported a system-level failure
constexpr i16 ZEDAZ_NO_ROOM = static_cast<i16>(0xAA00);       // the transfer does not fit; nothing was sent
constexpr i16 ZEDAZ_BUFFER_BUG = static_cast<i16>(0xAA01);    // the pointer would pass the buffer end
constexpr i16 ZEDAZ_NO_BLOCK_SIZE = static_cast<i16>(0xAA02); // fixed transfer before blk_size; nothing sent

// Buffer sizes: the write and read buffers, and the sense buffer.
constexpr ui32 ZEDAZ_BUFFER_SIZE = 0x1000000;
constexpr ui32 ZEDAZ_SENSE_SIZE = 256;

// ---------------------------------------------------------------------------------------------
// The seconds timer: one counting thread at most. start_timer while it runs restarts the second
// in progress (the count moves one step per second, never more); stop_timer ends the thread at once.
class secondsCounter {
public:
    secondsCounter() = default;
    secondsCounter(const secondsCounter&) = delete;
    secondsCounter& operator=(const secondsCounter&) = delete;

    void set(ui16 n) { count.store(n); }
    void start(bool up);
    void stop();
    ui32 read() const { return count.load(); }
    // True while a counting thread is alive (for tests and diagnostics).
    bool isRunning() const;

    std::atomic<bool> countUp{true};
    std::atomic<bool> stopped{true};
    std::atomic<ui32> count{0};

private:
    struct ThreadStart;
    static UINT threadProc(LPVOID param);
    void run(uint64_t me, const std::shared_ptr<pf::Clock>& clock);
    void wake(const std::shared_ptr<pf::Clock>& clock);

    // Guards running_, owner_, clock_ and the decisions of the counting thread.
    mutable std::mutex m_;
    bool running_ = false;
    uint64_t owner_ = 0;       // the serial of the thread that counts; an older thread ends
    uint64_t nextSerial_ = 0;
    std::shared_ptr<pf::Clock> clock_;  // the clock the counting thread waits on
    // Every start moves it on; the thread begins a new second when it changes.
    std::atomic<uint64_t> generation_{0};
    std::atomic<uint64_t> ownerSeen_{0};  // owner_, readable without m_ by the waiting thread
};

// ---------------------------------------------------------------------------------------------
// The one process-wide state of the simulated card. Made on first use with its buffers allocated;
// sim_init resets it for a run. The suite runners set `verbose` right after sim_init.
struct SimCardState {
    SimCardState();
    SimCardState(const SimCardState&) = delete;
    SimCardState& operator=(const SimCardState&) = delete;

    ui32 bufsz = ZEDAZ_BUFFER_SIZE;
    ui8* wrt_base = nullptr;
    ui8* wrt_ptr = nullptr;
    ui8* rd_base = nullptr;
    ui8* rd_ptr = nullptr;
    ui8* sense_buf = nullptr;
    i32 fill_buf = 0;  // 0 write, 1 read, 2 sense
    ui8 exp_status = 0;
    ui8 status_mask = 0xFF;
    ui16 ioto = 10;
    bool fixed_mode = true;
    bool sili = false;
    ui32 blksz = 0;
    bool blksz_set = false;
    bool compare_mode = false;
    ui32 xfer_buf_size = 0;
    bool oneshot_set = false;
    ui32 oneshot_len = 0;
    ui8 oneshot_dir = 0;
    bool arm_always = false;
    bool rs_pending = false;
    bool verbose = true;
    bool force_log = true;
    ui8 last_cdb[16] = {};
    std::unique_ptr<secondsCounter> timer;

    // The buffer a fill works on and its limit.
    ui8* fillBase() const;
    ui32 fillLimit() const;
};

SimCardState& sim_state();

// The verbose switch (`verbose` of the state) under the name the suite runners set it by, right
// after sim_init: g_bSimVerbose = record->verbose != 0.
struct SimVerboseSwitch {
    operator bool() const { return sim_state().verbose; }
    SimVerboseSwitch& operator=(bool on) {
        sim_state().verbose = on;
        return *this;
    }
};
inline SimVerboseSwitch g_bSimVerbose;

// ---------------------------------------------------------------------------------------------
// State and set-up.

void sim_init();
void set_exp_status(ui8 status);
void set_status_mask(ui8 mask);
void set_timeout(ui16 seconds);
void set_fixed(ui8 flag);
void set_sili(ui8 flag);
ui32 blk_size(ui32 size);
// 0 arms the simulated REQUEST SENSE on every CHECK CONDITION; any other value only where CHECK
// CONDITION was expected or masked out.
void set_sense_arming(i16 mode);
void set_xfer_len(ui8 dir, ui32 len);
i16 setfill_buf(const char* r_w_s);
i16 xfermode(const char* mode, ui32 buf_size);

// Pointers.
i16 dmarst(const char* r_w_a);
i16 dmaset(const char* buf, ui32 offset);

// Byte and integer access at an offset from a buffer's base.
ui8 get_byte(const char* buf, ui32 offset);
ui32 get_int(const char* buf, ui32 offset);
ui32 get_long(const char* buf, ui32 offset);
i16 put_byte(const char* buf, ui32 offset, ui32 value);
i16 put_int(const char* buf, ui32 offset, ui32 value);
i16 put_long(const char* buf, ui32 offset, ui32 value);

// Block transfers between the fill buffer and caller memory, and between two buffers.
i16 read_buf(ui32 start, ui32 len, void* dest);
i16 write_buf(ui32 start, ui32 len, const void* src);
void copybuf(const char* buf, ui32 start, ui32 len);

// Fills of the fill buffer.
i16 fill8b(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7);
i16 fillbyte(ui8 value, ui32 start, ui32 len);
i16 filli(ui8 value, ui32 start, ui32 len);
i16 filld(ui8 value, ui32 start, ui32 len);
i16 fillpr(i16 seed, ui32 start, ui32 len);
i16 fillbcb(ui8 value, ui32 blk_len, ui32 start, ui32 len);
i16 fillbcw(ui16 value, ui32 blk_len, ui32 start, ui32 len);
i16 fillbcdw(ui32 value, ui32 blk_len, ui32 start, ui32 len);
i16 fillk(const char* pattern, ui32 start, ui32 len);
ui32 loadbinbuf(const char* path, ui32 start, ui32 len, ui32 file_offset);

// The same calls under the names other parts of the system use.
inline i16 fill_pat8(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7) { return fill8b(b0, b1, b2, b3, b4, b5, b6, b7); }
inline i16 fill_const(ui8 value, ui32 start, ui32 len) { return fillbyte(value, start, len); }
inline i16 fill_incr(ui8 value, ui32 start, ui32 len) { return filli(value, start, len); }
inline i16 fill_decr(ui8 value, ui32 start, ui32 len) { return filld(value, start, len); }
inline i16 fill_random(i16 seed, ui32 start, ui32 len) { return fillpr(seed, start, len); }
inline i16 fill_blk_byte(ui8 value, ui32 blk_len, ui32 start, ui32 len) { return fillbcb(value, blk_len, start, len); }
inline i16 fill_blk_word16(ui16 value, ui32 blk_len, ui32 start, ui32 len) { return fillbcw(value, blk_len, start, len); }
inline i16 fill_blk_word32(ui32 value, ui32 blk_len, ui32 start, ui32 len) { return fillbcdw(value, blk_len, start, len); }
inline i16 fill_hex(const char* pattern, ui32 start, ui32 len) { return fillk(pattern, start, len); }
inline ui32 load_file(const char* path, ui32 start, ui32 len, ui32 file_offset) { return loadbinbuf(path, start, len, file_offset); }

// Compares and counts.
i16 compwr(ui32 start, ui32 len);
inline i16 cmp_rw(ui32 start, ui32 len) { return compwr(start, len); }
i16 chk_br(ui32 min, ui32 max);

// Information.
ui32 get_g_info(const char* key);
ui32 get_f_status(const char* key);
ui32 get_f_stats(const char* counter_id);
ui32 get_g_stats(const char* counter_id);
const ui8* last_cdb();
ui32 get_tenths();
ui32 rand_range(ui32 a, ui32 b);
void copy_sim_version(char* out);
i16 get_version(char* out);
const char* get_flash_version();

// ---------------------------------------------------------------------------------------------
// Command issue: build the CDB from the byte arguments, derive direction and length from the opcode,
// transfer at the write or read pointer, compare the status with the expected one.

i16 cdb6(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
i16 cdb10(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
i16 cdb12(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);
i16 cdb16(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11,
          ui8 b12, ui8 b13, ui8 b14, ui8 b15);
// The pre-flight of every CDB: 0 with *length set, ZEDAZ_NO_ROOM or ZEDAZ_NO_BLOCK_SIZE; raises the
// user exception when the user has asked to stop.
i16 check_cdb(const ui8* cdb, ui8 cdbLength, ui32* length);
// The tester result of a device result code; always clears the one-shot length.
i16 map_result(ui32 resultCode);

// Shortcuts.
i16 test_unit_ready();
i16 rewind_tape(i16 immed);
i16 request_sense(ui16 alloc);
i16 read6(ui32 count);
i16 write6(ui32 count);
i16 write_fm(ui8 wsmk, ui8 immed, ui32 count);
i16 inquiry6(ui8 alloc);
i16 erase_tape(i16 immed, i16 longErase);
i16 locate10(ui32 block, ui8 immed, ui8 unused, ui8 bt, ui8 partition);
i16 write_buffer(ui8 mode, ui8 id, ui32 offset, ui32 len);
i16 log_select(ui8 pcr, ui8 sp, ui8 pc, ui16 len);
i16 log_sense(ui8 ppc, ui8 sp, ui8 pc, ui8 page, ui16 pointer, ui16 alloc);

// The SCSI bus reset a pass-through cannot cause, done by the drive through a vendor diagnostic page.
void bus_reset();

// ---------------------------------------------------------------------------------------------
// Logging. Every text goes to the program log; formats follow the printf grammar of the platform.
// The formatted text is bounded (2,047 characters for log_msg and log_raw, 511 for log_line and fail).

namespace zedaz {
void logMsgV(const char* fmt, crt::ArgList args);
void logLineV(const char* fmt, crt::ArgList args);
void logRawV(const char* fmt, crt::ArgList args);
[[noreturn]] void failV(const char* fmt, crt::ArgList args);
// Logs the text as it is (never as a format) through log_msg.
void logText(const CString& text);
// The same without the length bound of log_msg (texts the device built, such as its command dumps).
void logWhole(const CString& text);
// Logs a call's prototype text and raises the user exception.
[[noreturn]] void scriptError(const CString& prototype);
}  // namespace zedaz

// Time-stamped; a line end is added unless the text ends with one.
template <class... Args>
void log_msg(const char* fmt, const Args&... args) {
    zedaz::logMsgV(fmt, crt::packArgs(args...));
}
// Time-stamped; a line end is always added.
template <class... Args>
i16 log_line(const char* fmt, const Args&... args) {
    zedaz::logLineV(fmt, crt::packArgs(args...));
    return 0;
}
// No time stamp, no line end.
template <class... Args>
void log_raw(const char* fmt, const Args&... args) {
    zedaz::logRawV(fmt, crt::packArgs(args...));
}
// Logs the text and the call's prototype, then raises the user exception.
template <class... Args>
[[noreturn]] void fail(const char* err_str, const Args&... args) {
    zedaz::failV(err_str, crt::packArgs(args...));
}

// Reports.
void rptbuf(const char* buffer, ui32 s_add, ui32 len);
void dump_state();
i16 dump_tester();

// The seconds timer and delays (on the platform clock).
void set_timer(ui16 n);
void start_timer(const char* dir);
void stop_timer();
ui32 read_timer();
void delay_s(i16 s);
void delay_ms(i16 ms);

// Calls that do nothing here.
void set_log_level(i16 level);
i16 get_error_count();
void end_run_hook();
void pre_read_hook(ui8 flag);
void set_step_code(ui32 code);
void end_pass_hook();
void reset_hook();
void tag_off_hook();
i16 buffer_hook(const char* buffer);
i16 get_zero16();

// Calls the simulation does not offer: each logs its prototype and raises the user exception.
[[noreturn]] i16 iid(ui8 ha, ui32 newid);
[[noreturn]] i16 arb1(ui8 iid);
[[noreturn]] i16 sel3(ui8 tid);
[[noreturn]] void forceattn(ui16 n);
[[noreturn]] ui32 get_bus_state();
[[noreturn]] void put_bus_state(ui32 state);
[[noreturn]] ui16 test_adaptor();
[[noreturn]] ui32 test_term();
[[noreturn]] void wide_mode(ui8 width);
[[noreturn]] void sync_mode(ui8 offset, ui8 period);
[[noreturn]] void ppr_parms(ui8 offset, ui8 period, ui8 width, ui8 ppr_parms, ui8 tid);
[[noreturn]] i16 get_sync(const char* o_p);
[[noreturn]] i16 enable_reselection_watch(ui8 tid, ui8 iid);
[[noreturn]] i16 disable_reselection_watch();
// Only LUN 0 is offered: lun(0) returns 0, any other LUN is a script error.
i16 lun(ui8 logical_un);
i16 lun_check(ui8 logical_un);
