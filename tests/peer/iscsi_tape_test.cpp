// The storage stack against a real iSCSI peer: a private tgtd with a tape LUN, attached through the
// iscsi backend and driven only through CreateFileA and DeviceIoControl.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/win32/storage/configured.h"
#include "platform/win32/storage/iscsi/iscsi_backend.h"
#include "platform/win32/storage/stack.h"
#include "platform/win32/storage/storage.h"
#include "platform/win32/windows.h"
#include "platform/base/context.h"
#include "tests/peer/tape_peer.h"

namespace {

using namespace pf::win32::storage;

const char* const kIqn = "iqn.2024-01.org.vrk:peer-tape";

// The outcome of one request. When the call fails, the fields other than error keep these
// defaults; the 0xFF status cannot be mistaken for 0, the good status the tests look for.
struct Reply {
    DWORD error = 0;
    BYTE status = 0xFF;
    DWORD transferred = 0;
    BYTE senseLength = 0;  // SenseInfoLength as the request came back
    BYTE sense[32] = {};
    // In fixed-format sense data the key is the low four bits of byte 2; the bits above it hold
    // flags such as EOM (0x40) and ILI (0x20).
    BYTE key() const { return sense[2] & 0x0F; }
};

// `senseLength` is the sense room the request offers; the bytes past it start as 0xEE.
Reply send(HANDLE h, std::vector<BYTE> cdb, BYTE dataIn = SCSI_IOCTL_DATA_UNSPECIFIED, void* data = nullptr,
           DWORD length = 0, ULONG timeout = 30, UCHAR senseLength = 32) {
    // Header and sense room lie in one struct because SenseInfoOffset counts from the start of the
    // request buffer, and the same buffer serves as input and output of the call.
    struct {
        SCSI_PASS_THROUGH_DIRECT sptd;
        BYTE sense[32];
    } r{};
    // With 14 offered, bytes 14 to 31 are filled, so a write past the offered room is visible.
    // senseLength must not exceed 32, or the size would wrap to a huge value.
    std::memset(r.sense + senseLength, 0xEE, sizeof r.sense - senseLength);
    r.sptd.Length = sizeof r.sptd;
    r.sptd.CdbLength = static_cast<UCHAR>(cdb.size());
    r.sptd.SenseInfoLength = senseLength;
    r.sptd.SenseInfoOffset = offsetof(decltype(r), sense);
    r.sptd.DataIn = dataIn;
    r.sptd.DataTransferLength = length;
    r.sptd.DataBuffer = data;
    r.sptd.TimeOutValue = timeout;
    // Cdb has room for 16 bytes; a longer cdb would overrun it.
    std::memcpy(r.sptd.Cdb, cdb.data(), cdb.size());
    Reply out;
    DWORD got = 0;
    // A failed call returns early with the error code alone. A command that ends in CHECK
    // CONDITION is not a failed call: it arrives as status 2 with sense data.
    if (!DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH_DIRECT, &r, sizeof r, &r, sizeof r, &got, nullptr)) {
        out.error = GetLastError();
        return out;
    }
    out.status = r.sptd.ScsiStatus;
    out.transferred = r.sptd.DataTransferLength;
    out.senseLength = r.sptd.SenseInfoLength;
    // Copies all 32 bytes, not just SenseInfoLength of them, so that callers can check the 0xEE
    // filling too.
    std::memcpy(out.sense, r.sense, sizeof r.sense);
    return out;
}

// TEST UNIT READY until the unit attention of a new session has been reported.
Reply testUnitReady(HANDLE h) {
    Reply r;
    // Sense key 6 is UNIT ATTENTION, which is reported and then cleared, so asking again normally
    // succeeds. Another result ends the loop, and after three attempts the last reply is returned
    // as it is.
    for (int i = 0; i < 3; ++i) {
        r = send(h, {0x00, 0, 0, 0, 0, 0});
        if (r.error || r.status == 0 || r.key() != 0x06) break;
    }
    return r;
}

class IscsiPeer : public peer::TapePeerFixture {
protected:
    IscsiPeer() : TapePeerFixture(kIqn) {}

    void TearDown() override {
        // The handles are closed while the stack is still installed; the base TearDown uninstalls
        // it and stops the daemon.
        for (HANDLE h : handles) CloseHandle(h);
        handles.clear();
        TapePeerFixture::TearDown();
    }

    HANDLE open(const char* path) {
        HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        // Remembered for TearDown, so the tests do not close handles themselves. A failed open is
        // returned but not stored.
        if (h != INVALID_HANDLE_VALUE) handles.push_back(h);
        return h;
    }

    std::vector<HANDLE> handles;
};

TEST_F(IscsiPeer, TapeCommandsRunThroughThePassThrough) {
    attachTarget();
    // The controller at LUN 0 is another target of the adapter, unclaimed; the tape is claimed.
    auto units = stack->luns();
    ASSERT_EQ(2u, units.size());
    EXPECT_EQ(DeviceClass::Other, units[0].deviceClass);
    EXPECT_FALSE(units[0].claimed);
    EXPECT_EQ(DeviceClass::Tape, units[1].deviceClass);
    EXPECT_EQ(1, units[1].address.target);
    EXPECT_EQ(0, units[1].address.lun);
    EXPECT_EQ("Tape0", units[1].deviceName);

    HANDLE tape = open("\\\\.\\Tape0");
    ASSERT_NE(INVALID_HANDLE_VALUE, tape);

    BYTE inq[36] = {};
    // Byte 4 of INQUIRY is the allocation length, 36. The low five bits of the first byte returned
    // are the device type, 1 for a tape.
    Reply r = send(tape, {0x12, 0, 0, 0, 36, 0}, SCSI_IOCTL_DATA_IN, inq, 36);
    ASSERT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(36u, r.transferred);
    EXPECT_EQ(0x01, inq[0] & 0x1F);

    // Has to come before the commands that use the medium: a pending unit attention would fail the
    // first of them. INQUIRY is exempt from that.
    r = testUnitReady(tape);
    ASSERT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);

    BYTE limits[6] = {};
    r = send(tape, {0x05, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_IN, limits, 6);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(6u, r.transferred);
    // READ BLOCK LIMITS returns the maximum block length in bytes 1 to 3, high byte first.
    const DWORD maxBlock = DWORD(limits[1]) << 16 | limits[2] << 8 | limits[3];
    EXPECT_GE(maxBlock, 4096u);

    std::vector<BYTE> first(3000), second(512);
    for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<BYTE>(i * 13 + 1);
    for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<BYTE>(0xC3 ^ i);
    // 0x0BB8 is 3000. The fixed bit in byte 1 is clear, so the length counts bytes and the command
    // writes one block of that size.
    r = send(tape, {0x0A, 0, 0, 0x0B, 0xB8, 0}, SCSI_IOCTL_DATA_OUT, first.data(), 3000);  // WRITE(6) 3000
    ASSERT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(3000u, r.transferred);
    r = send(tape, {0x0A, 0, 0, 0x02, 0x00, 0}, SCSI_IOCTL_DATA_OUT, second.data(), 512);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0, send(tape, {0x10, 0, 0, 0, 1, 0}).status);  // WRITE FILEMARKS 1
    EXPECT_EQ(0, send(tape, {0x01, 0, 0, 0, 0, 0}).status);  // REWIND

    std::vector<BYTE> in(4000);
    r = send(tape, {0x08, 0, 0, 0x0B, 0xB8, 0}, SCSI_IOCTL_DATA_IN, in.data(), 3000);  // READ(6) 3000
    ASSERT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(3000u, r.transferred);
    EXPECT_EQ(0, std::memcmp(in.data(), first.data(), 3000));

    // SPACE back over that block and read it again.
    r = send(tape, {0x11, 0x00, 0xFF, 0xFF, 0xFF, 0});  // SPACE -1 block
    EXPECT_EQ(0, r.status);
    // Cleared so that the comparison below cannot pass on what the first read left behind.
    std::fill(in.begin(), in.end(), 0);
    r = send(tape, {0x08, 0, 0, 0x0B, 0xB8, 0}, SCSI_IOCTL_DATA_IN, in.data(), 3000);
    ASSERT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0, std::memcmp(in.data(), first.data(), 3000));

    r = send(tape, {0x11, 0x01, 0, 0, 1, 0});  // SPACE 1 filemark: over the second block
    EXPECT_EQ(0, r.status);
    // The count is a 24-bit two's complement number: FF FF FF above is -1, and FF FF FE is -2.
    EXPECT_EQ(0, send(tape, {0x11, 0x00, 0xFF, 0xFF, 0xFE, 0}).status);  // SPACE -2 blocks: filemark and block
    r = send(tape, {0x08, 0, 0, 0x02, 0x00, 0}, SCSI_IOCTL_DATA_IN, in.data(), 512);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0, std::memcmp(in.data(), second.data(), 512));

    // The port lists both units with the claimed flag.
    HANDLE port = open("\\\\.\\Scsi0:");
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    std::vector<BYTE> buf(2048);
    DWORD got = 0;
    ASSERT_TRUE(DeviceIoControl(port, IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, buf.data(), 2048, &got, nullptr));
    auto* info = reinterpret_cast<SCSI_ADAPTER_BUS_INFO*>(buf.data());
    EXPECT_EQ(2, info->BusData[0].NumberOfLogicalUnits);
    // InquiryDataOffset counts from the start of the output buffer. The first entry is the
    // controller: 0x0C is the type code of a storage array controller.
    auto* e = reinterpret_cast<SCSI_INQUIRY_DATA*>(buf.data() + info->BusData[0].InquiryDataOffset);
    EXPECT_FALSE(e->DeviceClaimed);
    EXPECT_EQ(0x0C, e->InquiryData[0] & 0x1F);
    BYTE ctl[36];
    r = send(port, {0x12, 0, 0, 0, 36, 0}, SCSI_IOCTL_DATA_IN, ctl, 36);
    EXPECT_EQ(0, r.status);

    ATA_PASS_THROUGH_DIRECT ata{};
    ata.Length = sizeof ata;
    ata.TimeOutValue = 5;
    // The tape does not take ATA requests: here the call itself must fail, unlike a SCSI command
    // that ends with a bad status.
    EXPECT_FALSE(DeviceIoControl(tape, IOCTL_ATA_PASS_THROUGH_DIRECT, &ata, sizeof ata, &ata, sizeof ata, &got, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_FUNCTION), GetLastError());
    EXPECT_EQ(0, session->reconnects());
}

TEST_F(IscsiPeer, AShortBlockAndTheEndOfDataComeBackWithTheirCountAndBoundedSense) {
    attachTarget();
    HANDLE tape = open("\\\\.\\Tape0");
    ASSERT_NE(INVALID_HANDLE_VALUE, tape);
    ASSERT_EQ(0, testUnitReady(tape).status);
    std::vector<BYTE> block(3000);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 29 + 5);
    ASSERT_EQ(0, send(tape, {0x0A, 0, 0, 0x0B, 0xB8, 0}, SCSI_IOCTL_DATA_OUT, block.data(), 3000).status);
    ASSERT_EQ(0, send(tape, {0x01, 0, 0, 0, 0, 0}).status);  // REWIND

    // READ(6) of 4000 bytes meets the 3000-byte block: incorrect length with the residue in
    // INFORMATION, the count the target reports as moved written back (less than asked, all of it
    // the block's), and no more sense than the request has room for.
    std::vector<BYTE> in(4000, 0);
    // 0x0FA0 is 4000, and the last argument offers 14 bytes of sense: enough for the key in byte 2
    // and the residue, 4000 - 3000 = 1000, in bytes 3 to 6.
    Reply r = send(tape, {0x08, 0, 0, 0x0F, 0xA0, 0}, SCSI_IOCTL_DATA_IN, in.data(), 4000, 30, 14);
    ASSERT_EQ(0u, r.error);
    ASSERT_EQ(2, r.status);
    EXPECT_TRUE(r.sense[2] & 0x20) << "ILI";
    EXPECT_EQ(1000u, (DWORD(r.sense[3]) << 24 | r.sense[4] << 16 | r.sense[5] << 8 | r.sense[6]));
    // The exact count is left to the target, so just the bytes it reports as moved are compared.
    EXPECT_GT(r.transferred, 0u);
    EXPECT_LE(r.transferred, 3000u);
    EXPECT_EQ(0, std::memcmp(in.data(), block.data(), r.transferred));
    EXPECT_EQ(14, r.senseLength);
    for (int i = 14; i < 32; ++i) EXPECT_EQ(0xEE, r.sense[i]) << "sense byte " << i;

    // Past the block lies the end of data: BLANK CHECK with EOM, nothing moved.
    r = send(tape, {0x08, 0, 0, 0x0B, 0xB8, 0}, SCSI_IOCTL_DATA_IN, in.data(), 3000);
    ASSERT_EQ(0u, r.error);
    ASSERT_EQ(2, r.status);
    EXPECT_EQ(0x08, r.key());
    EXPECT_TRUE(r.sense[2] & 0x40) << "EOM";
    EXPECT_GE(r.senseLength, 14);
    // A sense the request has no room for is not returned at all.
    r = send(tape, {0x08, 0, 0, 0x0B, 0xB8, 0}, SCSI_IOCTL_DATA_IN, in.data(), 3000, 30, 0);
    EXPECT_EQ(2, r.status);
    EXPECT_EQ(0, r.senseLength);
    EXPECT_EQ(0, session->reconnects());
}

TEST_F(IscsiPeer, ABlockOfManyProtocolDataUnitsMovesWholeBothWays) {
    attachTarget();
    HANDLE tape = open("\\\\.\\Tape0");
    ASSERT_NE(INVALID_HANDLE_VALUE, tape);
    ASSERT_EQ(0, testUnitReady(tape).status);
    BYTE limits[6] = {};
    ASSERT_EQ(0, send(tape, {0x05, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_IN, limits, 6).status);
    const DWORD maxBlock = DWORD(limits[1]) << 16 | limits[2] << 8 | limits[3];
    // Far more than one data segment or first burst: the target asks for the rest, and sends its
    // answer in many pieces, all of them into the caller's buffer.
    const DWORD n = std::min<DWORD>(maxBlock, 0x60000);
    // 0x60000 is 393216 bytes. A smaller limit of the target lowers n, and at 131072 or less the
    // test stops, because the transfer would no longer be the large one it is about.
    ASSERT_GT(n, 0x20000u);
    std::vector<BYTE> out(n), in(n, 0);
    // i * 7 alone repeats every 256 bytes, so a piece put in the wrong place could still match.
    // Mixing in i >> 9 changes the pattern from one 512-byte run to the next.
    for (DWORD i = 0; i < n; ++i) out[i] = static_cast<BYTE>((i >> 9) ^ (i * 7));
    const BYTE len[3] = {static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n)};
    Reply r = send(tape, {0x0A, 0, len[0], len[1], len[2], 0}, SCSI_IOCTL_DATA_OUT, out.data(), n);
    ASSERT_EQ(0u, r.error);
    ASSERT_EQ(0, r.status);
    EXPECT_EQ(n, r.transferred);
    ASSERT_EQ(0, send(tape, {0x01, 0, 0, 0, 0, 0}).status);
    r = send(tape, {0x08, 0, len[0], len[1], len[2], 0}, SCSI_IOCTL_DATA_IN, in.data(), n);
    ASSERT_EQ(0u, r.error);
    ASSERT_EQ(0, r.status);
    EXPECT_EQ(n, r.transferred);
    EXPECT_TRUE(in == out);
}

TEST_F(IscsiPeer, SeveralThreadsShareTheSessionSafely) {
    attachTarget();
    HANDLE first = open("\\\\.\\Tape0");
    ASSERT_NE(INVALID_HANDLE_VALUE, first);
    ASSERT_EQ(0, testUnitReady(first).status);
    constexpr int kThreads = 4, kRounds = 25;
    std::vector<HANDLE> own;
    // Each thread gets a handle of its own, odd ones on the tape and even ones on the port. They
    // are opened here because ASSERT returns from the function it stands in, which inside a thread
    // would not end the test.
    for (int t = 0; t < kThreads; ++t) {
        own.push_back(open(t % 2 ? "\\\\.\\Tape0" : "\\\\.\\Scsi0:"));
        ASSERT_NE(INVALID_HANDLE_VALUE, own.back());
    }
    // The threads count mismatches in an atomic instead of asserting, and the total is read after
    // all of them have been joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(pf::startThread([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                BYTE inq[36] = {};
                Reply r = send(own[t], {0x12, 0, 0, 0, 36, 0}, SCSI_IOCTL_DATA_IN, inq, 36);
                // Through the port the request goes to the controller (target 0), through the class
                // device to the tape.
                const BYTE type = t % 2 ? 0x01 : 0x0C;
                if (r.error || r.status || r.transferred != 36 || (inq[0] & 0x1F) != type) ++wrong;
            }
        }));
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(0, session->reconnects());
}

TEST_F(IscsiPeer, ACommandAfterTheTargetRestartedSucceedsAfterOneReconnect) {
    attachTarget();
    HANDLE tape = open("\\\\.\\Tape0");
    ASSERT_NE(INVALID_HANDLE_VALUE, tape);
    ASSERT_EQ(0, testUnitReady(tape).status);
    std::string error;
    ASSERT_TRUE(tgtd->restart(&error)) << error;

    BYTE inq[36] = {};
    // The session still holds its connection to the killed daemon and has to notice that during
    // this command. INQUIRY fits here since it is answered with good status even while the new
    // session's unit attention is pending.
    Reply r = send(tape, {0x12, 0, 0, 0, 36, 0}, SCSI_IOCTL_DATA_IN, inq, 36);
    ASSERT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0x01, inq[0] & 0x1F);
    EXPECT_EQ(1, session->reconnects());
}

TEST_F(IscsiPeer, ACommandThatOutlivesItsTimeOutFailsAndTheNextOneLogsInAgain) {
    attachTarget();
    HANDLE tape = open("\\\\.\\Tape0");
    ASSERT_EQ(0, testUnitReady(tape).status);
    tgtd->pause();
    // The stopped daemon keeps its connections open but answers nothing, so this request runs into
    // its one-second limit and not into a closed connection.
    Reply r = send(tape, {0x00, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 1);
    // Resumed before the checks, because the next command needs a daemon that can accept a new
    // login.
    tgtd->resume();
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), r.error);
    r = testUnitReady(tape);
    EXPECT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(1, session->reconnects());
}

TEST_F(IscsiPeer, TargetsNamedInTheSettingsAreLoggedInTo) {
    // One section names the running daemon, the other a portal where nothing is expected to
    // listen. The failing one must yield one problem and leave the working one attached.
    useSettings("[iscsi.lib]\nportal = " + tgtd->portal() + "\ntarget = " + kIqn + "\nsecret = s3cret-never-shown\n" +
                "[iscsi.gone]\nportal = 127.0.0.1:1\ntarget = iqn.2024-01.org.vrk:nothing\n");
    ConfiguredStack cs = installConfiguredStack();
    stack = cs.stack;
    ASSERT_EQ(1u, cs.problems.size());
    EXPECT_NE(std::string::npos, cs.problems[0].find("iscsi target gone"));
    EXPECT_NE(std::string::npos, cs.problems[0].find("1167"));
    for (const auto& u : stack->luns()) EXPECT_EQ(std::string::npos, u.backend.find("s3cret"));
    ASSERT_EQ(1, stack->adapterCount());
    EXPECT_EQ(BusTypeiScsi, stack->adapter(0)->busType);
    HANDLE tape = open("\\\\.\\Tape0");
    ASSERT_NE(INVALID_HANDLE_VALUE, tape);
    EXPECT_EQ(0, testUnitReady(tape).status);
}

// A target that cannot be attached keeps the error the programs see and says in words what failed:
// nothing listens at the portal, the portal has no target of that name, the target refused the login.
TEST_F(IscsiPeer, AttachFailuresSayWhatFailedWithoutTheSecret) {
    const std::string secret = "Kx7-peer-secret2", wrong = "Kx7-wrong-secret";
    std::string error;
    // Set before the stack is installed, since the logins happen during the installation.
    ASSERT_TRUE(tgtd->requireChap(1, "vrkpeer", secret, &error)) << error;
    const std::string none = "iqn.2024-01.org.vrk:nothing";
    // Each section fails in its own way: a has no listener, b an unknown target name, c a wrong
    // secret, d no CHAP user at all.
    useSettings("[iscsi.a]\nportal = 127.0.0.1:1\ntarget = " + std::string(kIqn) + "\n" +
                "[iscsi.b]\nportal = " + tgtd->portal() + "\ntarget = " + none + "\nuser = vrkpeer\nsecret = " + secret +
                "\n[iscsi.c]\nportal = " + tgtd->portal() + "\ntarget = " + kIqn + "\nuser = vrkpeer\nsecret = " + wrong +
                "\n[iscsi.d]\nportal = " + tgtd->portal() + "\ntarget = " + kIqn + "\n");
    ConfiguredStack cs = installConfiguredStack();
    stack = cs.stack;
    // The messages are compared whole and in the order of the sections. 1167 is
    // ERROR_DEVICE_NOT_CONNECTED; 5 is ERROR_ACCESS_DENIED, given here for the two refused logins.
    const std::vector<std::string> expected = {
        "iscsi target a (127.0.0.1:1 " + std::string(kIqn) + "): connection refused (error 1167)",
        "iscsi target b (" + tgtd->portal() + " " + none + "): target not found (error 1167)",
        "iscsi target c (" + tgtd->portal() + " " + kIqn +
            "): login refused: authentication failed for CHAP user \"vrkpeer\" (error 5)",
        "iscsi target d (" + tgtd->portal() + " " + kIqn +
            "): login refused: authentication failed (no CHAP user set) (error 5)",
    };
    EXPECT_EQ(expected, cs.problems);
    for (const std::string& p : cs.problems) {
        EXPECT_EQ(std::string::npos, p.find(secret)) << p;
        EXPECT_EQ(std::string::npos, p.find(wrong)) << p;
    }
    EXPECT_TRUE(stack->luns().empty());

    // The same words for a session of the program's own.
    IscsiSession s({tgtd->portal(), none, {}, {}, {}});
    // login returns the error code, while lastFailure has just the words, without target, portal
    // or number.
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), s.login());
    EXPECT_EQ("target not found", s.lastFailure());
}

TEST_F(IscsiPeer, ChapLogsInWithItsSecretWhichNoMessageEverShows) {
    const std::string secret = "Kx7-peer-secret1", wrong = "Kx7-wrong-secret";
    std::string error;
    ASSERT_TRUE(tgtd->requireChap(1, "vrkpeer", secret, &error)) << error;
    useSettings("[iscsi.a]\nportal = " + tgtd->portal() + "\ntarget = " + kIqn + "\nuser = vrkpeer\nsecret = " + secret +
                "\n[iscsi.b]\nportal = " + tgtd->portal() + "\ntarget = " + kIqn + "\nuser = vrkpeer\nsecret = " + wrong +
                "\n[iscsi.c]\nportal = " + tgtd->portal() + "\ntarget = " + kIqn + "\n");
    ConfiguredStack cs = installConfiguredStack();
    stack = cs.stack;
    // The wrong secret and no CHAP at all are both refused by the target: access denied.
    ASSERT_EQ(2u, cs.problems.size());
    // Section a succeeds and adds no problem, so index 0 belongs to b and index 1 to c.
    EXPECT_NE(std::string::npos, cs.problems[0].find("iscsi target b")) << cs.problems[0];
    EXPECT_NE(std::string::npos, cs.problems[1].find("iscsi target c")) << cs.problems[1];
    for (const std::string& p : cs.problems) {
        EXPECT_NE(std::string::npos, p.find("error 5")) << p;
        EXPECT_EQ(std::string::npos, p.find(secret)) << p;
        EXPECT_EQ(std::string::npos, p.find(wrong)) << p;
    }
    // Controller and tape of section a; the refused sections attach nothing.
    ASSERT_EQ(2u, stack->luns().size());
    for (const auto& u : stack->luns()) EXPECT_EQ(std::string::npos, u.backend.find(secret)) << u.backend;
    HANDLE tape = open("\\\\.\\Tape0");
    ASSERT_NE(INVALID_HANDLE_VALUE, tape);
    EXPECT_EQ(0, testUnitReady(tape).status);

    // A reconnect answers CHAP again with the same secret.
    ASSERT_TRUE(tgtd->restart(&error)) << error;
    BYTE inq[36] = {};
    // restart sets up the account on the new daemon again, so a good status here means that the
    // session answered CHAP once more, not that the target stopped asking for it.
    Reply r = send(tape, {0x12, 0, 0, 0, 36, 0}, SCSI_IOCTL_DATA_IN, inq, 36);
    EXPECT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
}

}  // namespace
