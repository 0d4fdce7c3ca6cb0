// The manual update and the report verbs: update, list, status, scan and inquiry, and the
// simulating twins that work on the device sections without touching hardware.
#include <strings.h>

#include <cstring>

#include "wexmoor/autoupdate.h"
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

// Waits for Enter; false for "q", "Q" or the end of input. Other keys are ignored.
bool wait_enter() {
    for (;;) {
        int k = key_wait();
        if (k == KEY_ENTER) return true;
        if (k == 'q' || k == 'Q' || k == KEY_EOF) return false;
    }
}

void wait_any_key() {
    key_wait();
}

struct update_run {
    bool cancel = false;
    bool success = false;
    bool reread = false;
    scsidev* d = nullptr;
    update_plan plan;
    std::string file;
};

// The firmware revision the update must leave on the device: the automatic version, when the file
// is the section's automatic file; else only a changed revision tells that the image was taken.
int check_new_revision(update_run& r) {
    scsidev* d = r.d;
    char autofile[INI_VALUE_MAX];
    bool automatic = d->autover[0] && prof_getfield(PROF_RAW, "AutoFileName", "", autofile, sizeof autofile) > 0 &&
                     match_path(path_basename(autofile), path_basename(r.file.c_str())) > 0;
    if (automatic) {
        if (autoupdate_compare(d) == 0) return 0;
        return error_msg(0x8590, std::string(d->enumver), std::string(d->curver), std::string(d->newver));
    }
    if (std::strcmp(d->curver, d->enumver) != 0) return 0;
    return error_msg(0x8595, std::string(d->enumver), std::string(d->curver));
}

// Steps from the enumeration to the new revision; 0 on success, -1 on the error path, 1 for an
// operator cancel.
int update_steps(update_run& r) {
    int n = scsienumerate(SE_LIST);
    if (n < 0) return -1;
    if (n == 0) {
        if (wx.opt.has_t || wx.opt.has_s) return error_msg(0x8530, std::string(busfilter_text(wx.busfilter))), -1;
        return error_msg(0x8520), -1;
    }
    scsidev* d = devlist;
    if (wx.fullscreen) {
        d = device_chooser();
        if (!d) return 1;
    }
    r.d = d;
    std::string ident = scsidev_ident(d);
    std::string type = device_type_name(scsidev_pdt(d));
    out_msg(0x5340, d->number, scsidev_address(d), ident, type, std::string(d->serial));
    std::string devtext = wx_format("%d [%s]", d->number, ident);
    if (wx.fullscreen) {
        con_status_line(1, 0, ATTR_YELLOW, devtext.c_str());
        if (wx.opt.has_p) port_chdir(wx.opt.fwdir);
        out_msg(0x5350);
        if (!wait_enter()) return 1;
    }
    if (d->inaccessible) return scsidev_report_inaccessible(d);
    if (!d->section) return error_msg(0x8540);

    update_plan& p = r.plan;
    if (plan_algorithm(d, &p) != 0) return -1;
    if (plan_flags(d, &p) != 0) return -1;

    if (wx.fullscreen) {
        char pattern[INI_VALUE_MAX];
        prof_getfield(PROF_RAW, "ManualFileName", p.alg->filepattern, pattern, sizeof pattern);
        if (wx.opt.has_p) port_chdir(wx.opt.fwdir);
        if (!file_browser(pattern)) return 1;
        std::string line = devtext;
        if (line.size() < 45) line.resize(45, ' ');
        std::string shown = wx.opt.firmware;
        line += msg_format(0x5400, shown.substr(0, 36));
        con_status_line(1, 0, ATTR_YELLOW, line.c_str());
        out_msg(0x5340, d->number, scsidev_address(d), ident, type, std::string(d->serial));
    }
    r.file = wx.opt.firmware;
    out_msg(0x5400, r.file);
    if (image_refused(r.file.c_str()) != 0) return -1;
    FILE* f = port_fopen(r.file.c_str(), "rb");
    if (!f) return error_report_msg(ERR_PREFIX | ERRCLASS_SYSTEM | EXIT_WX_ERROR, 0x8140, r.file);
    std::fclose(f);

    plan_settings(&p);
    status_message(0x3410);
    p.imagesize = download(d, DNLCMD_CHECK, p.alg, r.file.c_str(), 0, 0, -1);
    status_message(0);
    if (p.imagesize < 0) return -1;

    out_msg(0x5420, inquiry_text(d, 32, 4), std::string(path_basename(r.file.c_str())));
    if (wx.fullscreen) {
        out_msg(0x5430);
        if (update_prepare(d, PREP_ASK, p.prep_given ? &p.prep : nullptr)) {
            out_msg(0x5435);
            out_msg(0x5440);
            out_msg(0x5450);
        }
        out_msg(0x5455);
        if (!wait_enter()) return 1;
    }

    if (scsidev_open(0, d) != 0) return -1;
    if (waitstable(d) != 0) return -1;
    update_prepare(d, PREP_RUN, p.prep_given ? &p.prep : nullptr);
    std::memcpy(d->curver, d->enumver, sizeof d->curver);

    plan_downloads(d, &p, "update");
    int minutes = plan_minutes(&p);
    if (wx.fullscreen) con_status_line(2, 0, ATTR_LIGHTRED, msg_format(0x5480).c_str());
    out_msg(0x5490, minutes);
    if (run_downloads(d, &p, r.file.c_str()) != 0) return -1;

    if (read_new_revision(d, &p, "update", EXIT_WX_ERROR, &r.reread) != 0) return -1;
    if (r.reread) {
        if (d->flags & SDF_PASSTHRU) registry_update_inquiry(d);
        out_msg(0x5520, scsidev_ident(d));
        if (check_new_revision(r) != 0) return -1;
    }
    return 0;
}

int run_update() {
    std::string home;
    port_getcwd(home);
    update_run r;
    int rc = 0;
    bool quit = false;
    if (!wx.opt.has_f) {
        if (fullscreen_enter() != 0) {
            rc = -1;
        } else {
            out_msg(0x5100);
            for (;;) {
                int k = key_wait();
                if (k == KEY_ENTER) break;
                if (k == 'q' || k == 'Q') {
                    quit = true;
                    break;
                }
                if (k == KEY_EOF) {
                    rc = 1;
                    break;
                }
            }
            if (!quit && rc == 0 && !wx.opt.busfilter && !bus_menu()) rc = 1;
        }
    }
    if (!quit && rc == 0) rc = update_steps(r);
    // A stop held through the download ends the verb now: no key is waited for.
    const bool stopped = held_stop_asked();
    if (quit) {
        // "q" at the first prompt ends the verb without an update.
    } else if (rc == 0 && !error_pending()) {
        r.success = true;
        if (wx.fullscreen) {
            con_status_line(2, 0, ATTR_YELLOW, msg_format(0x5500).c_str());
            out_msg(0x5530);
            if (!stopped) {
                out_msg(0x5310);
                wait_any_key();
            }
        }
    } else if (rc == 1) {
        r.cancel = true;
    } else if (wx.fullscreen) {
        error_print(EP_SCREEN | EP_KEEP);
        if (!stopped) {
            out_msg(0x5310);
            wait_any_key();
        }
    }
    if (r.d) scsidev_close(r.d);
    plan_close(&r.plan);
    if (!home.empty()) port_chdir(home);
    if (wx.fullscreen) {
        fullscreen_leave();
        print_banner_lines(true);
    }
    if (r.cancel) {
        out_msg(0x5540);
        return EXIT_WX_QUIT;
    }
    if (r.reread && r.d) out_msg(0x5520, scsidev_ident(r.d));
    if (r.success) out_msg(0x5530);
    if (held_stop_asked()) report_held_stop();
    return r.success ? EXIT_WX_SUCCESS : EXIT_WX_ERROR;
}

int run_list() {
    int n = scsienumerate(SE_LIST);
    if (n < 0) return EXIT_WX_ERROR;
    out_msg(0x4310);
    for (scsidev* d = devlist; d; d = d->next) {
        out_msg(0x4311, d->number, scsidev_address(d), scsidev_ident(d), std::string(device_type_name(scsidev_pdt(d))),
                std::string(d->serial));
        bool notes = false;
        if (d->state == FW_UNCLASSIFIED || d->state == FW_UNRECOGNIZED) {
            out_msg(0x4315);
            notes = true;
        } else if (scsidev_open(0, d) != 0) {
            out_msg(0x4316);
            error_print(EP_SCREEN | EP_INDENT);
            notes = true;
        } else {
            if (d->alg && (d->alg->flags & UA_CFROEM) && scsidev_read_oem(d) > 20) {
                out_msg(0x4325, std::string(d->oem));
                notes = true;
            }
            scsidev_close(d);
        }
        if (d->alg && updatealg_needs_dos(d->alg)) {
            out_msg(0x4362);
            notes = true;
        }
        if (notes) out_printf("\n");
    }
    if (n == 0) out_msg(0x4312);
    return EXIT_WX_SUCCESS;
}

const char* const k_state_lines[10] = {
    nullptr,
    "##FwStateUnrecognized=%d\n",
    "##FwStateInaccessible=%d\n",
    "##FwStateInUse=%d\n",
    "##FwStateIgnored=%d\n",
    "##FwStateCurrent=%d\n",
    "##FwStateNewer=%d\n",
    "##FwStateNeedsDOS=%d\n",
    "##FwStateNeedsAlternate=%d\n",
    "##FwStateOutOfDate=%d\n",
};

int run_status(bool simulated) {
    bool machine = wx.opt.machine != 0;
    if (machine) out_printf("##Wexmoor_status=1\n");
    print_banner_lines(true);
    out_printf("\n");
    // The transport is SCSI pass-through on every Windows version.
    out_msg(0x6811);
    out_msg(0x6819);
    std::string filter = busfilter_text(wx.busfilter);
    int n = scsienumerate(SE_LIST_STATUS);
    if (n < 0) {
        // No host adapter to search is no report: the error is printed when the program ends.
        out_msg(0x6820, filter);
        return EXIT_WX_ERROR;
    }
    int counts[10] = {};
    int next_state = 0;
    bool open_failed = false;
    for (scsidev* d = devlist; d; d = d->next) {
        if (simulated) {
            next_state = next_state % 9 + 1;
            d->state = next_state;
        }
        ++counts[d->state];
        out_msg(0x6860, d->number, scsidev_address(d), inquiry_text(d, 8, 8), inquiry_text(d, 16, 16),
                std::string(d->curver), std::string(d->newver), std::string(fwstate_name(d->state)));
        if (machine)
            out_printf("##Device=%s,%s,%-24.24s,%-4.4s,%s,%s,%d,%s\n", scsidev_address(d),
                       std::string(device_type_builtin_name(d->inquiry[0])), inquiry_text(d, 8, 24),
                       inquiry_text(d, 32, 4), std::string(d->curver), std::string(d->newver), d->state,
                       std::string(fwstate_name(d->state)));
        if (scsidev_open(0, d) != 0) {
            out_msg(0x4316);
            error_print(EP_SCREEN | EP_INDENT);
            open_failed = true;
        } else {
            scsidev_close(d);
        }
    }
    if (machine)
        for (int s = 1; s <= 9; ++s) out_printf(k_state_lines[s], counts[s]);
    if (n > 0) return open_failed ? EXIT_WX_ERROR : EXIT_WX_SUCCESS;
    error_msg(0x8510, filter);
    out_msg(0x6820, filter);
    return EXIT_WX_ERROR;
}

void report_and_print(const std::string& what) {
    error_report_text(ERR_PREFIX | ERRCLASS_LAST | EXIT_WX_ERROR, what);
    error_print(EP_SCREEN);
}

void inquiry_device(scsidev* d) {
    out_printf("\n%d %s [%s]\n", d->number, scsidev_address(d), scsidev_ident(d));
    if (scsidev_open(OPEN_ANYWAY, d) != 0) {
        error_print(EP_SCREEN);
        return;
    }
    uint8_t buf[256];
    int n = scsicmd_inquiry(d, 0, buf, 255);
    if (n < 0) {
        report_and_print("scsicmd_inquiry");
        scsidev_close(d);
        return;
    }
    out_printf("Inquiry:\n%s", hex_dump(buf, n));
    if (!(d->flags & SDF_NOVPD)) {
        uint8_t list[256];
        int ln = scsicmd_inquiry(d, VPD_PAGE | 0x00, list, 254);
        std::vector<int> pages{0x00};
        if (ln >= 4)
            for (int i = 5; i < ln && i < 4 + list[3]; ++i) pages.push_back(list[i]);
        for (size_t k = 0; k < pages.size(); ++k) {
            int page = pages[k];
            int m = k == 0 ? ln : scsicmd_inquiry(d, VPD_PAGE | page, buf, 254);
            const uint8_t* data = k == 0 ? list : buf;
            if (m < 0) {
                report_and_print(wx_format("scsicmd_inquiry(VPD page 0x%02x)", page));
                break;
            }
            if (data[1] != page) {
                out_printf("Requested page 0x%02x, got 0x%02x: VPD scan discontinuted for this device\n", page, data[1]);
                break;
            }
            out_printf("VPD page 0x%02x:\n%s", page, hex_dump(data, m));
        }
    }
    scsidev_close(d);
}

}  // namespace

int update(int, char**) { return run_update(); }

int updatesim(int, char**) {
    wx.simulation = true;
    return run_update();
}

int list(int, char**) { return run_list(); }

int listsim(int, char**) {
    wx.simulation = true;
    return run_list();
}

int status(int, char**) { return run_status(false); }

int statussim(int, char**) {
    wx.simulation = true;
    return run_status(true);
}

int scan(int, char**) { return scsienumerate(SE_SCREEN) < 0 ? EXIT_WX_ERROR : EXIT_WX_SUCCESS; }

int inquiry(int, char**) {
    if (scsienumerate(SE_LIST_ORDERED) < 0) return EXIT_WX_ERROR;
    for (scsidev* d = devlist; d; d = d->next) inquiry_device(d);
    return EXIT_WX_SUCCESS;
}
