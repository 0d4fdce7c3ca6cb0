/*
 * Updates device firmware, one device after another, with a countdown dialog before each that an
 * operator can stop. run_autoupdate enumerates the devices, marks the outdated ones and calls
 * autoupdate_firmware, which fills an update_plan step by step, downloads the image and checks the
 * revision afterwards. Settings come from the device's profile section, a global selection that
 * section_scope switches and restores. Stops are shared state too: one that comes during a
 * download is held until end_hold, while at other times it can end the run through g_run and
 * end_stopped_run.
 */
#include "wexmoor/autoupdate.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win32/storage/storage.h"
#include "platform/win32/windows.h"
#include "wexmoor/dialogs.h"
#include "wexmoor/entry.h"
#include "wexmoor/enumerate.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/profile.h"
#include "wexmoor/screen.h"
#include "wexmoor/transport.h"
#include "wexmoor/verbs.h"
#include "wexmoor/wildcard.h"

namespace {

// Six-byte SCSI commands: REWIND, LOAD UNLOAD with its load bit clear, and INITIALIZE ELEMENT
// STATUS. The immediate bit is clear in the first two, so the drive answers once the motion is
// over, which is why update_prepare gives them a long timeout.
const uint8_t k_rewind[6] = {0x01, 0, 0, 0, 0, 0};
const uint8_t k_unload[6] = {0x1B, 0, 0, 0, 0, 0};
const uint8_t k_initelem[6] = {0x07, 0, 0, 0, 0, 0};

// Restores the current section when it goes.
struct section_scope {
    const char* previous;
    // prof_section switches the section and returns the one before. Restoring it in the destructor
    // covers the many early returns of autoupdate_firmware.
    explicit section_scope(const char* name) : previous(prof_section(name)) {}
    ~section_scope() { prof_section(previous); }
};

// dst needs 5 bytes; src needs 4 and no terminator, as with the revision at bytes 32 to 35 of the
// INQUIRY data.
void set_field(char* dst, const uint8_t* src) {
    for (int i = 0; i < 4; ++i) dst[i] = static_cast<char>(src[i]);
    dst[4] = '\0';
}

}  // namespace

int plan_algorithm(scsidev* d, update_plan* p) {
    // Leaves the device's section selected for the plan steps that follow; undoing that is up to
    // the caller's section_scope.
    prof_section(d->section->name);
    log_printf("[%s]\n", d->section->name);
    char name[INI_VALUE_MAX];
    prof_getfield(PROF_PROCESSED, "UpdateAlgorithm", "", name, sizeof name);
    // Has to succeed before the other plan steps run: plan_settings and plan_downloads use p->alg
    // without a test.
    p->alg = updatealg_lookup(name);
    if (!p->alg) return error_msg(0x8410, std::string(d->section->name), std::string(name));
    log_printf(" UpdateAlgorithm: %s\n", p->alg->name);
    return 0;
}

int plan_flags(scsidev* d, update_plan* p) {
    char flags[INI_VALUE_MAX];
    prof_getfield(PROF_PROCESSED, "UpdateFlags", "", flags, sizeof flags);
    log_printf(" UpdateFlags: %s\n", flags);
    // Letters are case-sensitive and may be separated by blanks. With a changer in the list, "Zc"
    // sets lun0_flag and makes changer_flags 1; "cc" makes it 2, which read_new_revision treats
    // like 0, because it tests for exactly 1.
    for (const char* f = flags; *f; ++f) {
        if (*f == ' ' || *f == '\t') continue;
        if (*f == 'Z')
            p->lun0_flag = true;
        else if (*f == 'c') {
            if (devlist_changers > 0) ++p->changer_flags;
        } else
            log_printf("  '%c': Ignored\n", *f);
    }
    // Z sends the download to LUN 0 of the same target, unless the device is LUN 0 itself. The
    // extra device is opened here and closed by plan_close; after a failed open the pointer is
    // cleared, so plan_close leaves it alone.
    if (p->lun0_flag && d->lun != 0) {
        p->lun0 = scsidev_lookup(d->adapter, d->bus, d->target, 0);
        if (!p->lun0) return error_msg(0x8563, scsidev_address(d));
        if (scsidev_open(0, p->lun0) != 0) {
            p->lun0 = nullptr;
            return -1;
        }
    }
    return 0;
}

void plan_settings(update_plan* p) {
    char* fields[UA_MAXPREP];
    char buf[512];
    int notfit = 0;
    int n = prof_getfields(PROF_PROCESSED, "UpdatePrepare", fields, UA_MAXPREP, buf, sizeof buf, &notfit);
    p->prep.clear();
    // A missing or empty entry counts as not given. An algorithm without ua_prepdefault then
    // supplies its own list, ended by a null pointer; otherwise prep_given stays false and
    // update_prepare uses its default for the device type.
    p->prep_given = !(n == 0 || (n == 1 && fields[0][0] == '\0'));
    if (p->prep_given) {
        for (int i = 0; i < n; ++i) p->prep.push_back(fields[i]);
    } else if (!p->alg->ua_prepdefault) {
        p->prep_given = true;
        for (const char* const* c = p->alg->ua_prepcmds; *c; ++c) p->prep.push_back(*c);
    }
    p->seconds = prof_getint("UpdateSeconds", p->alg->ua_wrbuf_seconds);
    // The update never waits without end, nor skips the device's restart.
    if (p->seconds <= 0) p->seconds = p->alg->ua_wrbuf_seconds;
    p->bufid = prof_getint("WriteBufferID", -1);
    if (p->bufid >= 0 && p->bufid <= 255) log_printf(" WriteBufferID: 0x%02x\n", p->bufid);
}

void plan_downloads(scsidev* d, update_plan* p, const char* who) {
    p->downloads = 1;
    // Compares 13 characters from byte 23 of the INQUIRY data: the last 9 of the product
    // identification and the 4 of the revision, so model and old revision are tested together. It
    // has to run before read_new_revision replaces these bytes.
    if (p->alg->id == 6 && strncasecmp(reinterpret_cast<const char*>(d->inquiry + 23), "05318-XXX4200", 13) == 0) {
        p->downloads = 2;
        log_printf("%s: NOTE: Double download to replace 05318 4200-0 firmware\n", who);
    }
}

int plan_minutes(update_plan* p) {
    // Rounds up to whole minutes, with at least 2: two downloads of 100 seconds are 200, and 259 /
    // 60 gives 4; one of 30 seconds gives 1, raised to 2. The simulation's 4 seconds are put in
    // afterwards, so the operator still sees the time of a real update.
    int minutes = std::max(2, (p->downloads * p->seconds + 59) / 60);
    if (wx.simulation) p->seconds = 4;
    return minutes;
}

namespace {
// Whether a stop waits for the update's own steps. From the download on, and once a stop came while
// it waited, through the end that follows, the outputs wait for a reader that is only slow: it is to
// have the update's result.
void set_stop_held(bool held) {
    wx.stop_held = held;
    port_wait_for_readers(held || wx.stop_came_held);
}
}  // namespace

int run_downloads(scsidev* d, update_plan* p, const char* file) {
    // The download alone goes to LUN 0; the TEST UNIT READYs below and the later INQUIRY stay with
    // d.
    scsidev* to = p->lun0 ? p->lun0 : d;
    // Stopping in the middle of a download could leave the drive without firmware: the stop waits
    // from the first WRITE BUFFER on. One asked for already is taken now, before anything is written.
    set_stop_held(true);
    // Asked after the hold is on: a stop that arrives between the two lines is found here. In the
    // other order it could slip in between the question and the hold.
    if (port_stop_asked()) {
        set_stop_held(false);
        wx_stop_point();
    }
    // While the downloads write, the console interrupt is ignored and a further stop signal is held
    // as the first one is; a drive that gets two downloads keeps that between them.
    SetConsoleCtrlHandler(nullptr, TRUE);
    port_hold_stop_signals(true);
    for (int i = 0; i < p->downloads; ++i) {
        long r = download(to, DNLCMD_WRITE, p->alg, file, p->imagesize, p->seconds, p->bufid);
        // Undone after the last download, or at once on a failure, as the return below would
        // otherwise leave the console interrupt ignored. The hold on stops stays on for the
        // caller, which ends it through end_hold.
        if (r < 0 || i + 1 == p->downloads) {
            port_hold_stop_signals(false);
            SetConsoleCtrlHandler(nullptr, FALSE);
        }
        if (r < 0) return -1;
        // A device that has restarted reports pending unit attentions on its next commands; these
        // calls take them up, so their results are not looked at.
        for (int k = 0; k < 3; ++k) scsicmd_tur(d);
    }
    return 0;
}

// True for a stop already recorded by end_hold and for one pending while the hold is on. A stop
// outside a hold does not count.
bool held_stop_asked() { return wx.stop_came_held || (wx.stop_held && port_stop_asked()); }

namespace {
// The hold ends with the update's own steps; whether a stop came while it lasted is kept.
void end_hold() {
    // Asked while stop_held is still set; after the next line a pending stop would no longer count
    // as held.
    if (held_stop_asked()) wx.stop_came_held = true;
    set_stop_held(false);
}
}  // namespace

void report_held_stop() {
    out_printf("Stop asked for (%s) once the download had begun: taken after the update's own steps\n",
               wx_stop_signal_name());
}

int read_new_revision(scsidev* d, update_plan* p, const char* who, int exitcode, bool* read) {
    *read = false;
    // Takes the new version as the current one without asking the device, so curver and newver are
    // equal for the compare that follows.
    if (p->changer_flags == 1) {
        std::memcpy(d->curver, d->newver, sizeof d->curver);
        log_printf("%s: Inquiry read skipped\n", who);
        return 0;
    }
    if (wx.simulation) {
        // The simulated device reports the version it was given.
        if (d->newver[0])
            for (int i = 0; i < 4; ++i) d->inquiry[32 + i] = static_cast<uint8_t>(d->newver[i] ? d->newver[i] : ' ');
    } else {
        // Read into a local buffer first, so a failed INQUIRY leaves the stored data as it was.
        uint8_t inq[256];
        int n = scsicmd_inquiry(d, 0, inq, 255);
        if (n < 0)
            return error_report_msg(ERR_PREFIX | ERRCLASS_LAST | static_cast<uint32_t>(exitcode), 0x8580,
                                    std::string(d->enumver), std::string(d->newver));
        std::memcpy(d->inquiry, inq, static_cast<size_t>(n));
        d->inqlen = n;
        *read = true;
    }
    set_field(d->curver, d->inquiry + 32);
    return 0;
}

// Can be called again without a second close, since the pointer is cleared.
void plan_close(update_plan* p) {
    if (p->lun0) scsidev_close(p->lun0);
    p->lun0 = nullptr;
}

// Polls about once a second until the device is stable. 0 means go on, and that includes a wait
// turned off by a setting of 0 or less, the simulation and a timeout. Errors are a failure other
// than BUSY or CHECK CONDITION, too many unit attentions, and too many other sense keys.
int waitstable(scsidev* d) {
    int seconds = prof_getint("UpdateWaitStable", 600);
    if (seconds <= 0 || wx.simulation) return 0;
    status_message(0x3460);
    wx_stop_check();
    scsicmd_tur(d);
    DWORD start = GetTickCount();
    int attentions = 0, others = 0;
    int rc = 0;
    for (;;) {
        // Bounds the answers that have no count of their own, such as BUSY. The unsigned
        // subtraction stays right when the tick count wraps.
        if (static_cast<int>((GetTickCount() - start) / 1000) >= seconds) {
            log_printf("%s: %d second timeout: Assume stable device: %s\n", "waitstable", seconds, lastfail_text());
            break;
        }
        if (scsicmd_tur(d) == 0) break;
        if (wx_lastfail.lastclass == ERRCLASS_STAT && wx_lastfail.scsistat == 8) {
            // BUSY: keep waiting.
        } else if (wx_lastfail.lastclass != ERRCLASS_STAT || wx_lastfail.scsistat != 2) {
            rc = error_report_msg(ERR_PREFIX | ERRCLASS_LAST | EXIT_WX_ERROR, 0x8330);
            break;
        } else {
            // Fixed-format sense data: the key is the low half of byte 2, the two codes are bytes
            // 12 and 13.
            int key = wx_lastfail.sense[2] & 0x0F, asc = wx_lastfail.sense[12], ascq = wx_lastfail.sense[13];
            if (key == 0) break;
            if (key == 2 || key == 4) {
                // Code 04h is waited out, except 04h/02h (needs an initializing command) and
                // 04h/03h (needs manual intervention), which time does not change. So 04h/01h,
                // becoming ready, polls on, while 3Ah, no medium, counts as stable.
                if (!(asc == 0x04 && ascq != 0x02 && ascq != 0x03)) break;
            } else if (key == 6) {
                // The first 101 unit attentions are tolerated and the 102nd is an error; the other
                // sense keys below get 11.
                if (++attentions > 101) {
                    rc = error_report_msg(ERR_PREFIX | ERRCLASS_LAST | EXIT_WX_ERROR, 0x8340);
                    break;
                }
            } else if (++others > 11) {
                rc = error_report_msg(ERR_PREFIX | ERRCLASS_LAST | EXIT_WX_ERROR, 0x8350);
                break;
            }
        }
        Sleep(1000);
    }
    status_message(0);
    return rc;
}

// PREP_ASK sends nothing and answers 1 if the list holds Unload or InitElementStatus. PREP_RUN
// works through the list and returns 0 whatever the commands answer, so a refused one does not
// stop the update. Without a list, a tape drive (device type 1) gets Unload and other devices
// NoOp.
int update_prepare(scsidev* d, int mode, const std::vector<std::string>* cmds) {
    bool tape = scsidev_pdt(d) == 1;
    std::vector<std::string> list = cmds ? *cmds : std::vector<std::string>{tape ? "Unload" : "NoOp"};
    if (mode == PREP_ASK) {
        for (const std::string& c : list)
            if (strcasecmp(c.c_str(), "InitElementStatus") == 0 || strcasecmp(c.c_str(), "Unload") == 0) return 1;
        return 0;
    }
    uint32_t shown = 0;
    for (const std::string& c : list) {
        const uint8_t* cdb = nullptr;
        uint32_t msg = 0;
        if (strcasecmp(c.c_str(), "NoOp") == 0) {
            log_printf("%s: %s\n", "update_prepare", c);
            continue;
        } else if (strcasecmp(c.c_str(), "Rewind") == 0 || strcasecmp(c.c_str(), "Unload") == 0) {
            if (!tape) {
                log_printf("%s: \"%s\": Ignored for changer\n", "update_prepare", c);
                continue;
            }
            bool rewind = strcasecmp(c.c_str(), "Rewind") == 0;
            cdb = rewind ? k_rewind : k_unload;
            msg = rewind ? 0x3470 : 0x3480;
        } else if (strcasecmp(c.c_str(), "InitElementStatus") == 0) {
            cdb = k_initelem;
            msg = 0x3480;
        } else {
            log_printf("%s: Command \"%s\": Unrecognized - Ignored\n", "update_prepare", c);
            continue;
        }
        log_printf("%s: %s\n", "update_prepare", c);
        // Unload directly followed by InitElementStatus uses the same message number, so it is
        // drawn once.
        if (msg != shown) status_message(msg);
        shown = msg;
        wx_stop_check();
        // No medium, no command.
        if (scsicmd_tur(d) == 0) scsicmd_nodata(d, cdb, 600);
    }
    status_message(0);
    return 0;
}

// Brings the registry's copy of the device's identification up to date. -1 means that not
// everything was written; autoupdate_firmware ignores it, since the firmware is in place by then.
int registry_update_inquiry(scsidev* d) {
    if (wx.simulation || !(d->flags & SDF_PASSTHRU)) return -1;
    HKEY map = static_cast<HKEY>(scsihook_mapkey());
    if (!map) return -1;
    std::string sub = wx_format("Scsi Port %d\\Scsi Bus %d\\Target Id %d\\Logical Unit Id %d", d->adapter, d->bus,
                                d->target, d->lun);
    if (sub.size() > 127) return -1;
    HKEY k;
    // Opens an existing key and does not create one, so a device without an entry is left alone.
    if (RegOpenKeyExA(map, sub.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &k) != ERROR_SUCCESS) return -1;
    // Only what Windows itself publishes: the 28 identification characters and 36 bytes of data.
    std::string ident;
    // Vendor (8 to 15), product (16 to 31) and revision (32 to 35). Bytes past inqlen or outside
    // 32 to 126 become spaces, which keeps the length at 28.
    for (int i = 8; i < 36; ++i) {
        int c = i < d->inqlen ? d->inquiry[i] : ' ';
        ident += (c < 32 || c > 126) ? ' ' : static_cast<char>(c);
    }
    int rc = -1;
    // The size query only tests that InquiryData exists: the value is replaced, not added.
    // Identifier has been written by then, so -1 can come with one of the two changed.
    DWORD size = 0;
    if (RegSetValueExA(k, "Identifier", 0, REG_SZ, reinterpret_cast<const BYTE*>(ident.c_str()),
                       static_cast<DWORD>(ident.size() + 1)) == ERROR_SUCCESS &&
        RegQueryValueExA(k, "InquiryData", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        uint8_t data[INQUIRYDATABUFFERSIZE] = {};
        std::memcpy(data, d->inquiry, std::min<size_t>(sizeof data, static_cast<size_t>(d->inqlen)));
        if (RegSetValueExA(k, "InquiryData", 0, REG_BINARY, data, sizeof data) == ERROR_SUCCESS) rc = 0;
    }
    RegCloseKey(k);
    return rc;
}

int autoupdate_firmware(scsidev* d) {
    section_scope scope(d->section->name);
    update_plan p;
    // Closes the devices on every return path. Declared after scope and p, it runs before either
    // of them is destroyed.
    struct closer {
        scsidev* d;
        update_plan* p;
        ~closer() {
            scsidev_close(d);
            plan_close(p);
        }
    } close_all{d, &p};
    if (plan_algorithm(d, &p) != 0) return -1;
    if (plan_flags(d, &p) != 0) return -1;

    char name[INI_VALUE_MAX];
    prof_getfield(PROF_RAW, "AutoFileName", "", name, sizeof name);
    std::string pattern = path_join(wx.opt.fwdir, name);
    log_printf(" AutoFileName: \"%s\"\n", pattern);
    char file[WX_PATH_MAX];
    int found = findunique(pattern.c_str(), file);
    if (found != 1) {
        // findunique returns the number of matches. Below 0 no new error is set, so the text shows
        // the one already recorded.
        if (found >= 0) set_myerror(found == 0 ? MYERR_NOFILE : MYERR_SEVERAL);
        return error_msg(0x8130, std::string(d->section->name), pattern, format_error(ERRCLASS_MYERROR));
    }
    log_printf(" File found: \"%s\"\n", file);

    if (scsidev_open(0, d) != 0) return -1;
    status_message(0x3410);
    // The check comes before the waiting, the unloading and the writing, so a file it refuses
    // leaves the medium where it is. The size it returns is what run_downloads passes on.
    p.imagesize = download(d, DNLCMD_CHECK, p.alg, file, 0, 0, -1);
    status_message(0);
    if (p.imagesize < 0) return -1;
    log_printf(" Image size: %ld\n", static_cast<int32_t>(p.imagesize));
    if (waitstable(d) != 0) return -1;
    plan_settings(&p);
    update_prepare(d, PREP_RUN, p.prep_given ? &p.prep : nullptr);
    plan_downloads(d, &p, "autoupdate_firmware");
    int minutes = plan_minutes(&p);
    status_message(0x6143);
    con_status_line(2, 0, ATTR_LIGHTRED, msg_format(0x6141, minutes).c_str());
    if (wx.simulation) Sleep(1000);
    if (run_downloads(d, &p, file) != 0) return -1;
    bool read;
    if (read_new_revision(d, &p, "autoupdate_firmware", EXIT_WX_WRITEFAIL, &read) != 0) return -1;
    // Zero is a match, positive a device newer than expected, negative an older one. After a
    // download only a match is a success, so FW_NEWER fails here as well.
    int cmp = autoupdate_compare(d);
    d->state = cmp == 0 ? FW_CURRENT : cmp > 0 ? FW_NEWER : FW_OUTOFDATE;
    if (d->state != FW_CURRENT)
        return error_report_msg(ERR_PREFIX | EXIT_WX_WRITEFAIL, 0x8590, std::string(d->enumver),
                                std::string(d->curver), std::string(d->newver));
    if (d->flags & SDF_PASSTHRU) registry_update_inquiry(d);
    status_message(0);
    con_status_line(2, 0, ATTR_NORMAL, nullptr);
    return 0;
}

namespace {

// The state of one run, shared by the device loop, the dialogs and the stop handler. Row i of
// items shows devices[i].
struct autorun {
    bool check_only = false;
    int update_delay = 25, skip_delay = 5, final_delay = 25;
    // Devices per state as enumerated. Updates do not change these counts, so the outcome is
    // chosen from what was found at the start.
    int counts[10] = {};
    int attempts = 0, updates = 0;
    bool cancelled = false;
    bool stopped = false;  // the cancel was a stop that a signal asked for
    bool closing = false;  // the closing screen is shown: the outcome is known
    std::vector<scsidev*> devices;
    itemlist items;
};

// The run that a stop ends (nullptr when none runs).
autorun* g_run = nullptr;

// The countdown of a dialog: the message on line 1 whenever the second changes; the selected item
// is accepted when it runs out. The first key stops it.
keysource countdown(uint32_t msg, int seconds, bool any_key_accepts) {
    struct state {
        bool counting;
        int shown;  // the seconds last shown
        DWORD start;
    };
    // Shared, so that copies of the returned function use one clock and one counting flag.
    auto s = std::make_shared<state>(state{seconds > 0, seconds > 0 ? seconds : 0, GetTickCount()});
    auto show = [msg](int left) {
        std::string t = msg_format(msg, left);
        if (wx.fullscreen)
            con_status_line(1, 0, ATTR_YELLOW, t.c_str());
        else
            out_write(t + "\n");
    };
    show(seconds > 0 ? seconds : 0);
    // Returns 0 for no key yet, -1 when the time has run out, otherwise a key, with the end of
    // input turned into 'q'. A delay of 0 does not count down at all but waits for a key.
    return [s, seconds, show, any_key_accepts]() -> int {
        if (!s->counting) {
            int k = key_wait();
            if (k == KEY_EOF) return 'q';
            return any_key_accepts ? KEY_ENTER : k;
        }
        int left = seconds - static_cast<int>((GetTickCount() - s->start) / 1000);
        if (left < 0) left = 0;
        if (left != s->shown) {
            show(left);
            s->shown = left;
        }
        if (left == 0) return -1;
        int k = key_read();
        if (k == 0) {
            Sleep(100);
            return 0;
        }
        // The key that stops the countdown is also handed on as input.
        s->counting = false;
        if (k == KEY_EOF) return 'q';
        return any_key_accepts ? KEY_ENTER : k;
    };
}

// With devices present, r.items must already have a row for each; run_autoupdate sizes it once. An
// empty list gets a single row of text.
void fill_items(autorun& r) {
    for (size_t i = 0; i < r.devices.size(); ++i) {
        scsidev* d = r.devices[i];
        listitem& it = r.items[i];
        std::string line;
        if (d->updmark != UPD_NONE) {
            std::string shortText = msg_format(0x6260, std::string(d->enumver), std::string(d->newver),
                                               std::string(updmark_name(d->updmark)))
                                        .substr(0, 18);
            line = msg_format(0x6270, d->number, scsidev_address(d), inquiry_text(d, 8, 8), inquiry_text(d, 16, 16),
                              std::string(d->curver), std::string(fwstate_name(d->state)), shortText);
        } else {
            line = msg_format(0x6271, d->number, scsidev_address(d), inquiry_text(d, 8, 8), inquiry_text(d, 16, 16),
                              std::string(d->curver), std::string(fwstate_name(d->state)));
        }
        it.text = line.substr(0, 80);
        it.ref = d;
    }
    if (r.devices.empty()) {
        r.items.resize(1);
        r.items[0].text = msg_text(0x6215);
    }
}

// The device dialog: the chosen item (or nullptr for a cancel).
listitem* autoupdate_show_devices(autorun& r, int flags, int sel, uint32_t countmsg, uint32_t line2, int seconds, uint32_t help,
                       bool any_key_accepts = false) {
    fill_items(r);
    // Marks from the previous showing must not carry over into this one.
    for (auto& it : r.items) it.flags &= ~(LI_CHOSEN | LI_ACCEPTED);
    listpos pos;
    keysource keys = countdown(countmsg, seconds, any_key_accepts);
    // The transport is SCSI pass-through on every Windows version.
    return dialog(flags | DLG_ERROR, r.items, sel, &pos, line2, 0x6211, help ? help : 0x6221, 80, keys);
}

// Searches downward from the row after the given one and does not wrap; a start of -1 covers the
// whole list.
int next_marked(const autorun& r, int after) {
    for (size_t i = static_cast<size_t>(after + 1); i < r.devices.size(); ++i)
        if (r.devices[i]->updmark == UPD_MARKED) return static_cast<int>(i);
    return -1;
}

void closing_screen(autorun& r, uint32_t outcome) {
    // Set before the screen is up, so that end_stopped_run does not turn a stop during it into a
    // cancel.
    r.closing = true;
    autoupdate_show_devices(r, 0, 0, outcome, 0x6133, r.final_delay, 0, true);
}

// The end of a run: the window left, the cancel, what was attempted and updated.
int autoupdate_end(autorun& r) {
    if (wx.fullscreen) {
        fullscreen_leave();
        print_banner_lines(true);
    }
    if (r.cancelled) {
        // Without the window the first dialog ends the run before any update, as a cancel does:
        // say so where the operator sees it.
        if (wx.opt.console && !r.stopped)
            out_msg(0x6161);
        else
            log_printf("Operator cancel\n");
        error_set_exit(EXIT_WX_QUIT);
    }
    if (r.attempts == 0) out_msg(0x6160);
    if (r.updates) out_msg(0x6150, r.updates);
    if (held_stop_asked()) report_held_stop();
    return error_pending_exit();
}

// A stop that no update holds: where the operator could cancel (a countdown, a drive's steps
// before its download) it is that cancel; at the closing screen it ends the screen as a key does.
int end_stopped_run() {
    // Takes the run out of g_run in the same step, so it cannot be ended twice.
    autorun& r = *std::exchange(g_run, nullptr);
    if (!r.closing) r.cancelled = r.stopped = true;
    return autoupdate_end(r);
}

int run_autoupdate(bool check_only) {
    autorun r;
    r.check_only = check_only;
    wx.autoupdate_running = true;
    if (fullscreen_enter() != 0) return error_pending_exit();
    g_run = &r;
    wx_set_stop_end(end_stopped_run);
    {
        section_scope scope("autoupdate");
        r.update_delay = prof_getint("UpdateDelay", 25);
        // A negative delay falls back to 25, while 0 stays and makes the dialog wait for a key.
        if (r.update_delay < 0) r.update_delay = 25;
        r.skip_delay = prof_getint("SkipDelay", 5);
        r.final_delay = wx.fullscreen ? prof_getint("FinalDelay", 25) : 0;
    }
    int n = scsienumerate(SE_LIST_ORDERED);
    if (n <= 0) {
        if (n == 0) error_msg(0x8510, std::string(busfilter_text(wx.busfilter)));
        fill_items(r);
        closing_screen(r, 0x6113);
        error_set_exit(EXIT_WX_NOTHING);
    } else {
        for (scsidev* d = devlist; d; d = d->next) {
            int state = d->state;
            // A check counts a device that needs DOS as outdated, so it is marked and simulated;
            // d->state itself is unchanged.
            if (check_only && state == FW_NEEDSDOS) state = FW_OUTOFDATE;
            ++r.counts[state];
            if (state == FW_OUTOFDATE) d->updmark = UPD_MARKED;
            r.devices.push_back(d);
        }
        r.items.resize(r.devices.size());
        int current = next_marked(r, -1);
        bool failed = false;
        while (current >= 0) {
            bool marked = r.devices[static_cast<size_t>(current)]->updmark == UPD_MARKED;
            listitem* c = autoupdate_show_devices(r, LS_WRAP, current, marked ? 0x6112 : 0x6111, marked ? 0x6132 : 0x6131,
                                       marked ? r.update_delay : r.skip_delay, 0x6222);
            if (!c) {
                r.cancelled = true;
                break;
            }
            int chosen = static_cast<int>(c - r.items.data());
            // Choosing another row just moves there and asks again: from row 0, picking row 2
            // shows the dialog at row 2, and accepting it there starts the update if that device
            // is marked.
            if (chosen != current) {
                current = chosen;
                continue;
            }
            scsidev* d = r.devices[static_cast<size_t>(current)];
            if (d->updmark == UPD_MARKED) {
                d->updmark = UPD_UPDATING;
                autoupdate_show_devices(r, LS_DRAWONLY, current, 0x6142, 0, 0, 0x6222);
                Sleep(1000);
                ++r.attempts;
                const int rc = autoupdate_firmware(d);
                // The update has done its own steps: a stop from now on ends the run where it comes.
                end_hold();
                // One failure ends the run and leaves the devices after it alone. It also skips
                // the choice of an outcome below, so no outcome code is set over the error.
                if (rc != 0) {
                    d->updmark = UPD_FAILED;
                    if (!held_stop_asked()) closing_screen(r, 0x6119);
                    failed = true;
                    break;
                }
                d->updmark = UPD_UPDATED;
                ++r.updates;
                // A stop held through the download: no other device is updated. With one left to
                // update, the stop ends the run there as the operator's cancel does.
                if (held_stop_asked()) {
                    if (next_marked(r, current) >= 0) r.cancelled = r.stopped = true;
                    break;
                }
            }
            current = next_marked(r, current);
            if (check_only) r.update_delay = r.skip_delay = 2;
        }
        if (!r.cancelled && !failed) {
            int code;
            uint32_t outcome;
            // The first match wins, with trouble ahead of success: one device in use and two
            // updated end as EXIT_WX_INUSE.
            if (r.counts[FW_INUSE]) {
                code = EXIT_WX_INUSE, outcome = 0x6115;
            } else if (r.counts[FW_NEEDSDOS]) {
                error_msg(wx.is_nt ? 0x8220 : 0x8210);
                code = EXIT_WX_NEEDSDOS, outcome = 0x6117;
            } else if (r.counts[FW_NEEDSALTERNATE]) {
                code = EXIT_WX_NOFILE, outcome = 0x6118;
            } else if (r.counts[FW_INACCESSIBLE]) {
                code = EXIT_WX_INACCESSIBLE, outcome = 0x6114;
            } else if (r.updates) {
                code = EXIT_WX_SUCCESS, outcome = 0x6120;
            } else if (r.counts[FW_CURRENT] || r.counts[FW_NEWER]) {
                code = EXIT_WX_CURRENT, outcome = 0x6116;
            } else {
                code = EXIT_WX_NOTHING, outcome = 0x6113;
            }
            error_set_exit(code);
            if (!held_stop_asked()) closing_screen(r, outcome);
        }
    }
    // The outcome is known: a stop from here on ends the program as a quit does.
    wx_set_stop_end(nullptr);
    // r is local to this function, so the pointer must not outlive it.
    g_run = nullptr;
    return autoupdate_end(r);
}

}  // namespace

int autoupdate(int, char**) { return run_autoupdate(false); }

int autosim(int, char**) {
    wx.simulation = true;
    return run_autoupdate(false);
}

// Simulates like autosim; check_only also shortens the delays to 2 seconds after the first device.
int autock(int, char**) {
    wx.simulation = true;
    return run_autoupdate(true);
}
