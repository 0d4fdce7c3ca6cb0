// The one routine behind every update algorithm: it checks an image completely, or writes it to a
// device with WRITE BUFFER and waits for the device to restart.
#include <strings.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/win32/windows.h"
#include "wexmoor/entry.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/screen.h"
#include "wexmoor/transport.h"
#include "wexmoor/updatealg.h"
#include "wexmoor/wildcard.h"

namespace {

const uint8_t k_datahdr[22] = {0xDE, 0xAD, 0xBE, 0xEF, '@', '(', '#', ')', 'D', 'a', 't',
                               'a',  ' ',  'H',  'd',  'r', ' ', 'A', '.', '0', '2', '.'};
const long k_datahdr_size = 1088;
const long k_read_piece = 16384;

bool has_extension(const char* file, const char* ext) {
    const char* base = path_basename(file);
    const char* dot = std::strrchr(base, '.');
    return dot && strcasecmp(dot, ext) == 0;
}

bool signature_ok(int sig, const uint8_t* p, long n) {
    switch (sig) {
        case 1: return n >= 1 && p[0] == 0xEA;
        case 2: return n >= 2 && p[0] == 0x0E && p[1] == 0x00;
        case 3: return n >= 4 && p[3] == 0xEA;
        default: return true;
    }
}

// An image offset in segment form: the low four bits kept, the rest shifted left by 12.
uint32_t segment_form(uint32_t offset) { return (offset & 0xF) | ((offset & ~0xFu) << 12); }

const char* ordinal_suffix(long n) {
    long t = n % 100;
    if (t >= 11 && t <= 13) return "th";
    switch (n % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

// Whether every offset the download addresses fits the 24 bits below the buffer ID; an image that
// reaches further would send its end to another buffer. Segment-form and fixed offsets are the
// device's own addressing, and one write is sent at the initial offset.
bool offsets_fit(const updatealg* a, uint32_t flags, long count) {
    if (flags & (UA_SEGOFS | UA_FIXEDOFFSET | UA_ONEWRITE)) return true;
    long end = static_cast<long>(a->ua_wrbuf_offset) + ((flags & UA_PREPEND48) ? 48 : 0) + count;
    // With EOFIRMWARE the closing zero-length transfer goes to the end itself, unless it goes back
    // to the initial offset.
    long last = ((flags & UA_EOFIRMWARE) && !(flags & UA_RESETOFFSET)) ? end : end - 1;
    return last <= 0xFFFFFF;
}

// Everything one download holds, released on every return.
struct dnl {
    FILE* f = nullptr;
    bool hex = false;
    ~dnl() {
        if (hex)
            ihex_close();
        else if (f)
            std::fclose(f);
    }
};

int write_error(const char* file, long offset, int mode, uint32_t adrs, long length) {
    bool refused = lastfail_sense(5, 0x26) || (wx_lastfail.lastclass == ERRCLASS_STAT && wx_lastfail.scsistat == 2 &&
                                               wx_lastfail.sense[12] == 0x26);
    int code = wx.autoupdate_running ? EXIT_WX_WRITEFAIL : EXIT_WX_ERROR;
    std::string text = msg_format(refused ? 0x8565 : 0x8570, std::string(file), static_cast<int32_t>(offset), mode,
                                  adrs, static_cast<int32_t>(length));
    std::string why = lastfail_text();
    if (!why.empty()) text += ": " + why;
    return error_report_text(ERR_PREFIX | static_cast<uint32_t>(code), text);
}

// The wait after the final command: steps of 2 seconds until `total` seconds since the start.
void final_delay(DWORD start, int total) {
    int elapsed = static_cast<int>((GetTickCount() - start) / 1000);
    bool dots = false;
    for (int left = total - elapsed; left > 0; left -= 2) {
        if (!wx.simulation) Sleep(2000);
        // A stop asked for again meanwhile is held as in the writes, and said.
        wx_stop_check();
        if (wx.fullscreen) {
            con_spinner();
        } else {
            screen_write(".");
            dots = true;
        }
    }
    // The line of dots ends before the next text.
    if (dots) screen_write("\n");
}

}  // namespace

int image_refused(const char* file) {
    // A FIFO or device would never end, and an image larger than a size the messages can give is
    // none: both are refused before a byte is read, with the error that the refusal stands for.
    int err = 0;
    const std::string why = port_whole_file_problem(file, WX_IMAGE_FILE_MAX, &err);
    if (why.empty()) return 0;
    return error_report_text(ERR_PREFIX | EXIT_WX_ERROR,
                             refused_file_text(msg_format(0x8140, std::string(file)), file, why, err));
}

long download(scsidev* d, int mode, const updatealg* a, const char* file, long imagesize, int seconds, int bufid) {
    uint32_t base = (static_cast<uint32_t>(bufid >= 0 && bufid <= 255 ? bufid : a->ua_wrbuf_bufid) << 24) |
                    (a->ua_wrbuf_offset & 0xFFFFFF);
    uint32_t flags = a->flags;
    if (!has_extension(file, ".hex")) flags &= ~UA_HEX;
    bool datahdr = (flags & UA_DATAHDR) && has_extension(file, ".frm");

    if (image_refused(file) != 0) return -1;
    dnl r;
    r.hex = (flags & UA_HEX) != 0;
    r.f = r.hex ? ihex_open(file) : port_fopen(file, "rb");
    if (!r.f) {
        r.hex = false;
        return error_report_msg(ERR_PREFIX | ERRCLASS_SYSTEM | EXIT_WX_ERROR, 0x8140, std::string(file));
    }
    if (mode != DNLCMD_CHECKIMAGE) {
        std::string product = d ? std::string(reinterpret_cast<const char*>(d->inquiry + 16),
                                              d->inqlen > 16 ? static_cast<size_t>(d->inqlen - 16) : 0)
                                : std::string();
        product = product.c_str();
        if (match_simple("KRT??????????" "?!D*", product.c_str()) <= 0) flags &= ~UA_PREPEND48;
    }
    bool writing = mode == DNLCMD_WRITE;
    long xfer = a->ua_wrbuf_size ? static_cast<long>(a->ua_wrbuf_size) : 4096;
    long hdrlen = 0;
    if (writing && (flags & UA_ONEWRITE)) {
        hdrlen = (flags & UA_PREPEND48) ? 48 : 0;
        xfer = hdrlen + imagesize;
    }
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[static_cast<size_t>(xfer > 0 ? xfer : 1)]());
    if (!buf) return error_msg(0x8200, static_cast<int32_t>(xfer / 1024));

    int timeout = seconds + 10;
    long offset = 0;     // the device offset of the next transfer
    long readcount = 0;  // image bytes read
    if (writing && (flags & UA_PREPEND48)) {
        log_printf("Prepending 48-byte header\n");
        if (!(flags & UA_ONEWRITE)) {
            uint8_t zeros[48] = {};
            if (scsicmd_writebuffer(d, a->ua_wrbuf_mode_multi, base, zeros, 48, timeout) != 0)
                return write_error(file, 0, a->ua_wrbuf_mode_multi, base, 48);
            offset = 48;
        }
    }
    auto address = [&](long at) -> uint32_t {
        if (flags & UA_FIXEDOFFSET) return base;
        return base + ((flags & UA_SEGOFS) ? segment_form(static_cast<uint32_t>(at)) : static_cast<uint32_t>(at));
    };

    bool first = true, eof = false;
    long chunk = 0;
    for (;;) {
        long fill = hdrlen;
        while (fill < xfer && !eof) {
            long want = std::min(k_read_piece, xfer - fill);
            if (writing) want = std::min(want, imagesize - readcount - (fill - hdrlen));
            if (want <= 0) break;
            long n = image_read(r.f, r.hex, buf.get() + fill, want);
            if (n < 0) {
                if (r.hex) return -1;  // the HEX reader's message is pending
                return error_report_msg(ERR_PREFIX | ERRCLASS_SYSTEM | EXIT_WX_ERROR, 0x8142, std::string(file));
            }
            if (n == 0) {
                eof = true;
                break;
            }
            if (first && datahdr) {
                first = false;
                if (n < static_cast<long>(sizeof k_datahdr) ||
                    std::memcmp(buf.get() + fill, k_datahdr, sizeof k_datahdr) != 0)
                    return error_msg(0x8170, std::string(file));
                if (std::fseek(r.f, k_datahdr_size, SEEK_SET) != 0)
                    return error_report_msg(ERR_PREFIX | ERRCLASS_SYSTEM | EXIT_WX_ERROR, 0x8142, std::string(file));
                continue;
            }
            first = false;
            fill += n;
        }
        chunk = fill - hdrlen;
        if (readcount == 0 && chunk > 0 && !signature_ok(a->ua_fw_signature, buf.get() + hdrlen, chunk))
            return error_msg(0x8170, std::string(file));
        readcount += chunk;
        if (!writing) {
            if (eof) break;
            continue;  // the buffer is used again: only the bytes are counted
        }
        if (readcount < imagesize && eof) {
            log_printf("%s: DNLCMD_WRITE: dnlsize=%ld: dnl_readcount=%ld: Unexpected size mismatch\n", "download",
                       static_cast<int32_t>(imagesize), static_cast<int32_t>(readcount));
            return error_msg(0x8180, std::string(file), static_cast<int32_t>(readcount));
        }
        bool last = (flags & UA_ONEWRITE) || (!(flags & UA_EOFIRMWARE) && readcount >= imagesize);
        if (last) break;
        if (chunk > 0) {
            uint32_t adrs = address(offset);
            if (scsicmd_writebuffer(d, a->ua_wrbuf_mode_multi, adrs, buf.get(), static_cast<uint32_t>(chunk), timeout) !=
                0) {
                bool tolerated = (d->flags & SDF_ASPI) && wx_lastfail.lastclass == ERRCLASS_HASTAT &&
                                 wx_lastfail.hastat == 0x12 && a->id == 15 && strcasecmp(d->curver, "126I") <= 0;
                if (!tolerated) return write_error(file, offset, a->ua_wrbuf_mode_multi, adrs, chunk);
                long ordinal = offset / xfer + 1;
                log_printf("IGNORED: %s: Image offset 0x%lx: (%d%s transfer of %d) WriteBuffer(mode=%d, adrs=0x%08lx, "
                           "length=%ld) error: %s\n",
                           "download", static_cast<int32_t>(offset), static_cast<int32_t>(ordinal),
                           ordinal_suffix(ordinal), static_cast<int32_t>((imagesize + xfer - 1) / xfer),
                           a->ua_wrbuf_mode_multi, adrs, static_cast<int32_t>(chunk), lastfail_text());
            }
            offset += chunk;
            // A stop asked for meanwhile is held: the download goes on.
            wx_stop_check();
        }
        chunk = 0;
        if (readcount >= imagesize) break;  // EOFIRMWARE: a zero-length transfer ends the firmware
    }

    if (!writing) {
        // The whole count is compared: an image of 4 GiB and more never wraps to a size that passes.
        long count = readcount;
        if (a->ua_image_fixedsize && count != static_cast<long>(a->ua_image_fixedsize))
            return error_msg(0x8190, std::string(file), static_cast<int32_t>(count),
                             static_cast<int32_t>(a->ua_image_fixedsize));
        // An empty image is never firmware.
        if (count == 0 || (a->ua_image_pagesize && count % a->ua_image_pagesize) ||
            (a->ua_image_minsize && count < static_cast<long>(a->ua_image_minsize)) ||
            (a->ua_image_maxsize && count > static_cast<long>(a->ua_image_maxsize)) || !offsets_fit(a, flags, count))
            return error_msg(0x8180, std::string(file), static_cast<int32_t>(count));
        if (mode == DNLCMD_CHECK && updatealg_needs_dos(a)) {
            if (!wx.simulation) return error_msg(0x8210);
            log_printf("\n%s IGNORE: %s\n", wx.verb ? wx.verb : "", std::string(msg_text(wx.is_nt ? 0x8220 : 0x8210)));
        }
        if (mode == DNLCMD_CHECK && d) {
            // The host adapter must carry the largest transfer of the download.
            long largest = (a->flags & UA_ONEWRITE) ? ((flags & UA_PREPEND48) ? 48 : 0) + readcount
                                                      : std::min<long>(xfer, readcount);
            if (static_cast<uint64_t>(largest) > d->maxxfer)
                return error_msg(0x8185, std::string(file), static_cast<int32_t>(largest),
                                 static_cast<int32_t>(d->maxxfer));
        }
        return readcount;
    }

    // The final command.
    DWORD start = GetTickCount();
    uint32_t adrs = (flags & (UA_FIXEDOFFSET | UA_RESETOFFSET)) ? base : address(offset);
    int fmode = a->ua_wrbuf_mode_final;
    if (a->id >= 5 && a->id <= 8 &&
        match_path((flags & UA_PREPEND48) ? "*{-0,[0-9]00}.*" : "*[-0-9]47.*", path_basename(file)) > 0)
        fmode |= 0x100;
    long length = hdrlen + chunk;
    int rc = scsicmd_writebuffer(d, fmode, adrs, buf.get(), static_cast<uint32_t>(length), timeout);
    int elapsed = static_cast<int>((GetTickCount() - start) / 1000);
    if (rc != 0) {
        if ((d->flags & SDF_PASSTHRU) && wx_lastfail.lastclass == ERRCLASS_OSERROR &&
            wx_lastfail.oserror == ERROR_IO_DEVICE && elapsed >= 10) {
            // The drive resets while it takes the firmware: the command does not come back.
            log_printf("%s: OSERROR %u: %s: Ignored\n", "download", wx_lastfail.oserror, lastfail_text());
        } else if ((d->flags & SDF_ASPI) && wx_lastfail.lastclass == ERRCLASS_HASTAT && elapsed >= 10) {
            log_printf("%s: HASTAT %02x: %s: Ignored\n", "download", wx_lastfail.hastat, lastfail_text());
        } else if (lastfail_sense(6)) {
            log_printf("%s: %s: Ignored\n", "download", std::string(scsi_status_name(2)));
        } else {
            return write_error(file, offset, fmode, adrs, length);
        }
    }
    long total = offset + chunk;
    log_printf("\n%s: %d seconds elapsed: Final scsicmd_write_firmware(): Success:\n  %ld (0x%lx) bytes downloaded: "
               "Begin final delay\n",
               "download", elapsed, static_cast<int32_t>(total), static_cast<int32_t>(total));
    final_delay(start, std::max(elapsed + 3, seconds));
    log_printf("\n%s: %d seconds elapsed: Delay done\n", "download", static_cast<int>((GetTickCount() - start) / 1000));
    return readcount;
}
