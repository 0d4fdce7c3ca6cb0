// Firmware image reading: raw bytes, or the data records of an Intel HEX file, contiguous from 0.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "wexmoor/errors.h"
#include "wexmoor/port.h"
#include "wexmoor/updatealg.h"

namespace {

struct hexstate {
    FILE* f = nullptr;
    std::string path;
    long line = 1;
    uint32_t segment = 0;
    uint32_t delivered = 0;  // image bytes of the data records taken so far
    bool ended = false;
    long record_line = 1;  // the line of the last record read
    ihex_record pending{};
    int pending_at = 0;  // bytes of `pending` already delivered
};
hexstate& hs() {
    static hexstate s;
    return s;
}

int getc_counted() {
    int c = std::fgetc(hs().f);
    if (c == '\n') ++hs().line;
    return c;
}

int hexdigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = std::tolower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One byte written as two hexadecimal digits, or -1.
int read_byte() {
    int a = hexdigit(getc_counted());
    if (a < 0) return -1;
    int b = hexdigit(getc_counted());
    if (b < 0) return -1;
    return a * 16 + b;
}

int record_fault(int code, long line) {
    set_myerror(code);
    return error_msg(0x8150, hs().path, static_cast<int32_t>(line), format_error(ERRCLASS_MYERROR));
}

int sequence_fault(int code) {
    set_myerror(code);
    return error_msg(0x8160, hs().path, static_cast<int32_t>(hs().record_line), format_error(ERRCLASS_MYERROR));
}

}  // namespace

FILE* ihex_open(const char* path) {
    ihex_close();
    auto& s = hs();
    s = hexstate{};
    s.f = port_fopen(path, "rb");
    s.path = path;
    return s.f;
}

void ihex_close() {
    auto& s = hs();
    if (s.f) std::fclose(s.f);
    s.f = nullptr;
}

int ihex_read_record(ihex_record* r) {
    int c;
    while ((c = getc_counted()) != ':')
        if (c == EOF) return record_fault(MYERR_HEX_EOF, hs().line);
    long line = hs().record_line = hs().line;
    int count = read_byte();
    if (count < 0) return record_fault(MYERR_HEX_COUNT, line);
    int hi = read_byte(), lo = hi < 0 ? -1 : read_byte();
    if (lo < 0) return record_fault(MYERR_HEX_ADDRESS, line);
    int type = read_byte();
    if (type < 0) return record_fault(MYERR_HEX_TYPE, line);
    unsigned sum = static_cast<unsigned>(count + hi + lo + type);
    for (int i = 0; i < count; ++i) {
        int b = read_byte();
        if (b < 0) return record_fault(MYERR_HEX_DATA, line);
        r->data[i] = static_cast<uint8_t>(b);
        sum += static_cast<unsigned>(b);
    }
    int check = read_byte();
    if (check < 0) return record_fault(MYERR_HEX_CHECKFIELD, line);
    sum += static_cast<unsigned>(check);
    c = getc_counted();
    if (c == '\r') c = getc_counted();
    if (c != '\n' && c != EOF) return record_fault(MYERR_HEX_TRAILING, line);
    if ((sum & 0xFF) != 0) return record_fault(MYERR_HEX_CHECKSUM, line);
    r->type = type;
    r->address = static_cast<uint32_t>(hi * 256 + lo);
    r->length = count;
    return 0;
}

long image_read(FILE* f, bool hex, uint8_t* buf, long count) {
    if (!hex) {
        errno = 0;
        size_t n = std::fread(buf, 1, static_cast<size_t>(count), f);
        if (n == 0 && std::ferror(f)) return -1;
        return static_cast<long>(n);
    }
    auto& s = hs();
    long done = 0;
    while (done < count) {
        if (s.pending_at < s.pending.length) {
            long take = std::min<long>(count - done, s.pending.length - s.pending_at);
            std::memcpy(buf + done, s.pending.data + s.pending_at, static_cast<size_t>(take));
            s.pending_at += static_cast<int>(take);
            done += take;
            continue;
        }
        if (s.ended) break;
        ihex_record r;
        if (ihex_read_record(&r) != 0) return -1;
        switch (r.type) {
            case 0:
                // Images are contiguous from 0.
                if (s.segment * 16 + r.address != s.delivered) return sequence_fault(MYERR_HEX_SEQUENCE);
                s.delivered += static_cast<uint32_t>(r.length);
                s.pending = r;
                s.pending_at = 0;
                break;
            case 1:
                if (r.length != 0) return sequence_fault(MYERR_HEX_ENDDATA);
                s.ended = true;
                break;
            case 2:
                if (r.length != 2) return sequence_fault(MYERR_HEX_SEGMENT);
                s.segment = static_cast<uint32_t>(r.data[0]) * 256 + r.data[1];
                break;
            case 3: break;
            default: return sequence_fault(MYERR_HEX_UNKNOWN);
        }
    }
    return done;
}
