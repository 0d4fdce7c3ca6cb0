// The serial-over-SCSI console, the simulated bus reset and the throughput report's neighbours.
// The console lives in two vendor buffers: the command line goes into WRITE BUFFER buffer 0x11; the
// answer's length comes from the READ BUFFER descriptor of buffer 0x36 and the answer from 8 KiB
// data reads of 0x36, or, when the drive reports length 0, streamed from buffer 0x37 until the drive
// answers CHECK CONDITION 0/00/05 with the residue in INFORMATION.
#include <cstring>
#include <vector>

#include "device/scsi_device.h"
#include "device/sense.h"

namespace {

constexpr int kBufferCommand = 0x11;
constexpr int kBufferAnswer = 0x36;
constexpr int kBufferStream = 0x37;
constexpr int kModeData = 2;
constexpr int kModeDescriptor = 3;
constexpr DWORD kChunk = 8192;
constexpr WORD kConsoleTimeout = 30;
constexpr BYTE kConsoleQuiet = 1;
constexpr int kChannel = 1;
// A streamed answer never grows beyond this: a drive that never ends its stream must not keep the
// program reading for ever.
constexpr DWORD kMaxStreamedAnswer = 16u << 20;

void AppendBytes(CByteArray* a, const BYTE* p, DWORD n) {
    if (n == 0) return;
    INT_PTR old = a->GetSize();
    a->SetSize(old + static_cast<INT_PTR>(n));
    std::memcpy(a->GetData() + old, p, n);
}

CString AnswerText(CByteArray* a) {
    const char* p = reinterpret_cast<const char*>(a->GetData());
    return p ? CString(p) : CString();
}

}  // namespace

bool CScsiDevice::SosFailed(BYTE quiet) {
    if (!quiet) {
        Deliver(GetRequestText());
        Deliver(GetResultText());
    }
    return false;
}

bool CScsiDevice::SendSosCommand(CString text, BYTE quiet, CByteArray* answer, int available, int allowEv) {
    if (available == 0) return false;
    CByteArray unused;
    if (!answer) answer = &unused;  // a caller that wants only the outcome
    if (!quiet) Deliver("\nSerial port via SCSI\n");
    // "ev" is an event-log dump, which the EV processing tool runs with its own steps.
    if (text.CompareNoCase("ev") == 0 && allowEv == 0) {
        if (!quiet) {
            Deliver("NOTICE: This SOS command is not allowed. Rather perform this task\n");
            Deliver("        by choosing the EV PROCESSING option under the TOOLS menu.\n");
        }
        return false;
    }
    if (text.IsEmpty()) {
        if (!quiet) Deliver("No command was supplied\n");
        return false;
    }
    text.TrimLeft(' ');
    // The text, its NUL, and zeros up to the next multiple of 4 (one to four bytes after the text).
    DWORD length = static_cast<DWORD>(text.GetLength());
    DWORD padded = (length / 4 + 1) * 4;
    std::vector<BYTE> payload(padded, 0);
    std::memcpy(payload.data(), text.GetString(), length);

    if (!quiet) {
        CString line;
        line.Format("Sending: \"%s\" to the target\n", text);
        Deliver(line);
    }
    if (WriteBuffer(kModeData, kBufferCommand, 0, padded, payload.data(), kConsoleQuiet, kConsoleTimeout, kChannel) != 0)
        return SosFailed(quiet);

    if (!quiet) Deliver("Finding amount of data to be returned by target\n");
    std::vector<BYTE> work(kChunk, 0);
    if (ReadBuffer(kModeDescriptor, kBufferAnswer, 0, kChunk, work.data(), kConsoleQuiet, kConsoleTimeout, kChannel) != 0)
        return SosFailed(quiet);
    DWORD n = static_cast<DWORD>(work[1]) << 16 | static_cast<DWORD>(work[2]) << 8 | work[3];
    if (n == 0) return StreamSosAnswer(quiet, answer, work.data());

    if (!quiet) Deliver("Retrieving all data from target...Please wait...\n");
    answer->RemoveAll();
    for (DWORD offset = 0; offset < n; offset += kChunk) {
        if (ReadBuffer(kModeData, kBufferAnswer, offset, kChunk, work.data(), kConsoleQuiet, kConsoleTimeout,
                       kChannel) != 0)
            return SosFailed(quiet);
        AppendBytes(answer, work.data(), n < kChunk ? n + 1 : kChunk);
    }
    // The answer ends with a 0 byte: the byte after the text, or one more byte when the last chunk
    // is full of answer.
    if (static_cast<DWORD>(answer->GetSize()) > n) answer->SetAt(answer->GetSize() - 1, 0);
    else answer->Add(0);
    if (!quiet) {
        Deliver(AnswerText(answer));
        Deliver("Done with SOS data retrieval, i.e. successful\n");
    }
    return true;
}

bool CScsiDevice::StreamSosAnswer(BYTE quiet, CByteArray* answer, BYTE* work) {
    if (!quiet) Deliver("Retrieving all data from target...Please wait...\n");
    answer->RemoveAll();
    DWORD result;
    for (;;) {
        if (static_cast<DWORD>(answer->GetSize()) >= kMaxStreamedAnswer) {
            if (!quiet) {
                CString line;
                line.Format("SOS data retrieval stopped: no end of data after %d bytes\n", kMaxStreamedAnswer);
                Deliver(line);
            }
            return false;
        }
        result = ReadBuffer(kModeData, kBufferStream, 0, kChunk, work, kConsoleQuiet, kConsoleTimeout, kChannel);
        if (result != 0) break;
        AppendBytes(answer, work, kChunk);
    }
    if (result != RC_SOS_END_OF_DATA) return SosFailed(quiet);
    DWORD residue = static_cast<DWORD>(ParseSense(m_UncountedSense, SENSE_AREA_LENGTH).information);
    if (residue > kChunk) residue = kChunk;
    AppendBytes(answer, work, kChunk - residue);
    answer->Add(0);
    if (!quiet) {
        Deliver(AnswerText(answer));
        Deliver("Done with data SOS retrieval, i.e. successful\n");
    }
    return true;
}

DWORD CScsiDevice::SimulateBusReset() {
    for (int i = 0; i < 3; ++i) TestUnitReady(1, 30);
    // Vendor diagnostic page 0x99 (page length 18) with only the reset request bit set.
    BYTE page[22] = {0x99, 0x00, 0x00, 0x12, 0x00, 0x80};
    return SendDiagnostic(0x10, sizeof(page), page, 1, 1);
}
