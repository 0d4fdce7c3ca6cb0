// The harness's teletype: the drive's text console over buffer 0xA8. A command line goes out with
// WRITE BUFFER (80 bytes); a descriptor read with control byte 0x40 tells the answer's size; the
// answer text follows the console's 60-byte head, 500 bytes at most in all.
//
// The console's parameter commands need the access code on the line before. The code and the set
// verb are the drive firmware's and come from the platform settings harness.teletype.access-code
// and harness.teletype.set-verb. The code is a secret: its exchange goes with the tester's command
// logging off, its bytes show as '*' in a failure's data dump, and the write buffer is cleared after.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compliance/framework/zedaz_interface.h"
#include "platform/base/context.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ReadBufferCommand.h"
#include "zedaz/ScsiCommands.h"

namespace {

constexpr ui8 TeletypeBuffer = 0xA8;
constexpr ui32 CommandBytes = 80;
constexpr ui32 AnswerHead = 60;
constexpr ui32 AnswerLimit = 500;

// The line that unlocks the console's parameter commands, with its line feed.
std::string accessCode() {
    return pf::settings().getString("harness.teletype.access-code", "ko ko gandrel") + "\n";
}

std::string setVerb() { return pf::settings().getString("harness.teletype.set-verb", "set"); }

void clearCommandBytes() {
    for (ui32 i = 0; i < CommandBytes; ++i) put_byte("W", i, 0);
}

void readFailed() {
    LogStandard("SerialOverScsi ReadBuffer cmd failed.\r\n");
    LogStandard("Teletype commands not supported in this firmware.\r\n");
}

bool readChunk(ui32 length, ui32 offset) {
    ReadBufferCommand read;
    return ScsiCommands::CheckCommandStatus(read.IssueReadBuffer(length, 2, TeletypeBuffer, offset, 0));
}

}  // namespace

bool ScsiCommands::SerialOverScsi(const char* text, char* answer) {
    xfermode("DMARW", 0x20000);
    const ui32 chunk = std::min<ui32>({0x100000u, GetMaxTransferLength(), get_g_info("bufsz")});

    clearCommandBytes();
    const size_t length = std::min<size_t>(text ? std::strlen(text) : 0, CommandBytes);
    for (size_t i = 0; i < length; ++i) put_byte("W", static_cast<ui32>(i), static_cast<ui8>(text[i]));
    dmarst("W");
    if (!CheckCommandStatus(WriteBufferCommand().Issue(2, TeletypeBuffer, 0, CommandBytes))) {
        LogStandard("SerialOverScsi WriteBuffer cmd failed.\r\n");
        LogStandard("Teletype commands not supported in this firmware.\r\n");
        return false;
    }

    SetTimeoutIfChanged(10);
    dmarst("R");
    ReadBufferCommand descriptor;
    if (!CheckCommandStatus(descriptor.IssueReadBuffer(4, 3, TeletypeBuffer, 0, 0x40))) {
        readFailed();
        return false;
    }
    ui32 size = static_cast<ui32>(get_byte("R", 1)) << 16 | static_cast<ui32>(get_byte("R", 2)) << 8 | get_byte("R", 3);
    dmarst("R");

    if (size <= chunk) {
        if (!readChunk(size, 0)) {
            readFailed();
            return false;
        }
    } else {
        // A size the console cannot have: read on until 50 zero bytes in a row end the text.
        ui32 zeros = 0;
        bool ended = false;
        for (ui32 offset = 0; offset < size && !ended; offset += chunk) {
            if (!readChunk(chunk, offset)) {
                readFailed();
                return false;
            }
            for (ui32 i = 0; i < chunk; ++i) {
                if (get_byte("R", i) != 0) {
                    zeros = 0;
                } else if (++zeros == 50) {
                    size = i;
                    ended = true;
                    break;
                }
            }
        }
    }

    if (size > AnswerLimit) {
        LogStandard("SerialOverScsi Unexpected amount of data returned from Serial command.\r\n");
        return false;
    }
    ui32 n = 0;
    for (ui32 i = AnswerHead; i < size; ++i) answer[n++] = static_cast<char>(get_byte("R", i));
    answer[n] = '\0';
    return true;
}

namespace {

// While the access code goes out: no command logging by the tester, the code masked in a failure's
// data dump; afterwards (also when the tester raises its exception) all as before and the write
// buffer cleared of the code.
class SecretExchange {
public:
    explicit SecretExchange(size_t length)
        : card_(sim_state()), verbose_(card_.verbose), forceLog_(card_.force_log) {
        card_.verbose = false;
        card_.force_log = false;
        CdbIssuer().SetMaskedDataOut(static_cast<ui32>(length));
    }
    ~SecretExchange() {
        clearCommandBytes();
        CdbIssuer().SetMaskedDataOut(0);
        card_.verbose = verbose_;
        card_.force_log = forceLog_;
    }
    SecretExchange(const SecretExchange&) = delete;
    SecretExchange& operator=(const SecretExchange&) = delete;

private:
    SimCardState& card_;
    bool verbose_;
    bool forceLog_;
};

}  // namespace

bool ScsiCommands::sendAccessCode(const char* failure) {
    const std::string code = accessCode();
    bool ok;
    {
        SecretExchange secret(code.size());
        char answer[TeletypeAnswerSize];
        ok = SerialOverScsi(code.c_str(), answer);
    }
    if (!ok) LogStandard(failure);
    return ok;
}

bool ScsiCommands::SetSerialOverScsi(const char* name, LONG value) {
    if (!sendAccessCode("SetSerialOverScsi() password failed.\r\n")) return false;
    char command[101];
    FormatText(command, sizeof command, "%s %s %ld\r\n", setVerb().c_str(), name, value);
    char answer[TeletypeAnswerSize];
    if (!SerialOverScsi(command, answer)) {
        LogStandard("SetSerialOverScsi() setting failed.\r\n");
        return false;
    }
    // A new last track takes effect when the tape is loaded again.
    if (std::strcmp(name, "LastTrack") == 0) return Unload(1) && Load();
    return true;
}

LONG ScsiCommands::GetSerialOverScsi(int which, const char* name) {
    if (!sendAccessCode("GetSerialOverScsi() password failed.\r\n")) return -1;
    char command[101];
    FormatText(command, sizeof command, "p \"%s\"\n", name);
    char answer[TeletypeAnswerSize];
    if (!SerialOverScsi(command, answer)) {
        LogStandard("GetSerialOverScsi() failed.\r\n");
        return -1;
    }
    // The answer reads "<name> = <value 1> <value 2> ..."; an answer without the name or without
    // a number after it has no value.
    const char* at = name && *name ? std::strstr(answer, name) : nullptr;
    if (!at) return -1;
    const char* p = at + 1;
    while (*p && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return -1;
    if (which == 1) {
        while (*p && *p != ' ') ++p;
        while (*p == ' ') ++p;
    }
    const char* end = std::strchr(p, ' ');
    const std::string word(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
    return static_cast<LONG>(std::atoi(word.c_str()));
}

bool ScsiCommands::SetAppendErr(int kind, LONG a, LONG b) {
    if (!sendAccessCode("SetAppendErr() password failed.\r\n")) return false;
    char command[101];
    if (kind == 0)
        FormatText(command, sizeof command, "appenderr Hole %d %d", a, b);
    else if (kind == 1)
        FormatText(command, sizeof command, "appenderr Clog %d %d", a, b);
    else
        FormatText(command, sizeof command, "%s", "appenderr 1");
    char answer[TeletypeAnswerSize];
    return SerialOverScsi(command, answer);
}
