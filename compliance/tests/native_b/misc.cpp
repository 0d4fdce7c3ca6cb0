#include "compliance/tests/native_b/misc.h"

#include <algorithm>
#include <string>

#include "compliance/framework/test_args.h"
#include "compliance/tests/native_a/tape_steps.h"

namespace {

using staged::Stage;
using staged::Wait;

// The reservation key of the DMA collision test: not the test key, its low four bytes zero.
constexpr ui32 kCollisionKeyHigh = 0x444D4131;
constexpr ui32 kCollisionKeyLow = 0;

#define VRK_WP_LINES(what)                                                                     \
    SubTestLines {                                                                             \
        "Validating " what " while write-protected", " - Passed validation " what " while write-protected", \
            " - Failed validation " what " while write-protected"                             \
    }

int personality() { return g_pTestArgs ? g_pTestArgs->GetPersonality() : 0; }

// A command the drive must refuse because it holds no cartridge.
void noMedium(Steps& s, const Cdb& cdb, ui16 timeout = 60) {
    s.options(kCheckCondition, timeout);
    s.pass(SendCdb(cdb));
    RequireSense(s, 0x02, 0x3A00);
}

SubTestLines rejectionLines(const char* what, std::string* store) {
    store[0] = std::string("Validating ") + what + " rejection test";
    store[1] = std::string(" - Passed validation of ") + what + " rejection test";
    store[2] = std::string(" - Failed validation of ") + what + " rejection test";
    return {store[0].c_str(), store[1].c_str(), store[2].c_str()};
}

void writeProtected(Steps& s, const char* line, const Cdb& cdb) {
    s.options(kCheckCondition);
    log_msg("%s", line);
    if (cdb[0] == 0x0A) set_fixed(0);
    s.pass(SendCdb(cdb));
    RequireSense(s, 0x07, 0x2780);
}

void unsupportedBody(Steps& s, int commandSet, std::initializer_list<ui8> neverSent = {}) {
    const int p = personality();
    for (int op = 0; op <= 0xFF; ++op) {
        if (s.ctx.utils->ExpectAccepted(static_cast<ui16>(op), p, commandSet)) continue;
        if (std::find(neverSent.begin(), neverSent.end(), op) != neverSent.end()) continue;
        s.options(kCheckCondition);
        s.pass(cdb16(static_cast<ui8>(op), s.lun(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        RequireSense(s, 0x05, 0x2000);
    }
}

bool mediaAccess(ui8 op) {
    for (ui8 m : {0x00, 0x01, 0x08, 0x0A, 0x10, 0x11, 0x19, 0x1B, 0x28, 0x2B, 0x34, 0x44})
        if (op == m) return true;
    return false;
}

void nonMediaBody(Steps& s) {
    const int p = personality();
    s.options(kGood);
    for (int o = 0; o <= 0xFF; ++o) {
        const ui8 op = static_cast<ui8>(o);
        if (!s.ctx.utils->ExpectAccepted(op, p, 1)) continue;
        if (mediaAccess(op)) {
            log_msg(" - Command 0x%02X is media access, skip it", op);
            continue;
        }
        NonMediaCommand(s, op);
    }
}

void dmaCollisionBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write data to tape, but it will be buffered");
    Write64k(s);
    log_msg(" - Verify that the data is buffered");
    if (s.bufferedBlocks() != 1) s.fail(" - Could not get a block of data to store in buffer");
    utilities* u = s.ctx.utils;
    u->PreparePersResOutList(kCollisionKeyHigh, kCollisionKeyLow, kCollisionKeyHigh, kCollisionKeyLow, 0);
    log_msg(" - Slam target until it flushes its write data");
    s.ctx.watchdog->Start(25000, s.ctx.watchdogExpired);
    while (!timeoutWatch::IsSet(*s.ctx.watchdogExpired)) {
        log_msg(" - Force target to update its EEPROM");
        s.pass(u->PersResOut(6, 0, 1));
    }
    s.ctx.watchdog->Cancel();
    log_msg(" - Induce a suspected problem");
    bus_reset();
    s.hold(u->WaitNonMediaReady(10000, 0) != 1);
    s.hold(u->PersResClearAll() != 1);
    s.hold(u->WaitMediaReady(300000, 1, 1) != 1);
}

const ui8 kVrk1Head[20] = {0x00, 0x36, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x00,
                           0x12, 0xEB, 0x00, 0x7F, 0x00, 0x54, 0x00, 0x00, 0x9C, 0x40};
const ui8 kTq160Gen2Head[20] = {0x00, 0x36, 0x00, 0x00, 0x50, 0x50, 0xA0, 0x00, 0x00, 0x00,
                                0x1C, 0x73, 0x00, 0x7F, 0x00, 0x3C, 0x00, 0x01, 0x38, 0x80};

void densityCodeGen2Body(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    for (int d = 0; d <= 0xFF; ++d) {
        log_msg(" - Get current values on header & block desc.");
        dmarst("A");
        s.pass(s.ctx.utils->GetModePage6(0x00, 0x00, 12));
        log_msg(" - Copy these parameters to write buffer");
        copybuf("RW", 0, 12);
        put_byte("W", 0, 0);
        log_msg(" - Set density code; byte #%d(0x%02X) = 0x%02X", 4, 4, d);
        put_byte("W", 4, static_cast<ui32>(d));
        const bool legal = d == 0x00 || d == 0x40 || d == 0x7F;
        log_msg(legal ? " - This value is an legal code" : " - This value is an illegal code");
        dmarst("A");
        s.options(legal ? kGood : kCheckCondition);
        s.pass(cdb6(0x15, s.lun(0x10), 0, 0, 0x0C, 0));
        if (legal) continue;
        RequireSense(s, 0x05, 0x2600);
        s.pass(s.ctx.senseCheck->ValidateKeySpecific(0, 1, 7, 4));
    }
}

void mediaAccessRejectionBody(Steps& s) {
    set_fixed(0);
    s.options(kCheckCondition);
    log_msg(" - Write 1 filemark with immediate bit");
    s.pass(cdb6(0x10, s.lun(0x01), 0, 0, 0x01, 0));
    log_msg(" - Verify the sense data is setting filemark bit");
    RequireSense(s, 0x07, 0x2780);
    s.options(kCheckCondition);
    log_msg(" - Write 1 filemark without immediate bit");
    s.pass(cdb6(0x10, s.lun(), 0, 0, 0x01, 0));
    log_msg(" - Verify the sense data is setting filemark bit");
    RequireSense(s, 0x07, 0x2780);
    s.options(kGood);
    log_msg(" - Write 0 filemark (flush buffer)");
    s.pass(cdb6(0x10, s.lun(), 0, 0, 0, 0));
    s.options(kCheckCondition);
    log_msg(" - Write data to tape, but it will be bufferred");
    Write64k(s);
    RequireSense(s, 0x07, 0x2780);
}

// Rewind, three blocks, rewind, the first block read back, one block backwards: the tape stands at
// BOT after a read.
void readThenBackspace(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write 3 single 64K blocks of data to tape");
    for (int i = 0; i < 3; ++i) Write64k(s);
    RewindToBot(s);
    log_msg(" - Attempt to read the 1st 64K block at BOT");
    Read64k(s);
    log_msg(" - Backspace back to BOT");
    s.pass(cdb6(0x11, s.lun(), 0xFF, 0xFF, 0xFF, 0));
}

void transitionBody(Steps& s) {
    log_msg(" - Verify the 1st special case");
    readThenBackspace(s);
    log_msg(" - Write a single filemark at BOT");
    s.pass(cdb6(0x10, s.lun(), 0, 0, 0x01, 0));
    RewindToBot(s);
    s.options(kCheckCondition);
    log_msg(" - Read the previously written filemark");
    Read64k(s);
    s.options(kGood);
    log_msg(" - Verify the sense data is setting filemark bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    if (!(get_byte("S", 2) & 0x80)) s.fail(" - Filemark bit is NOT set when it is suppose to be");
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x00, 0x0001, 0));
    log_msg(" - Verify the 2nd special case");
    readThenBackspace(s);
    log_msg(" - Write a single 64K block of data to tape");
    Write64k(s);
    RewindToBot(s);
    log_msg(" - Attempt to read the 1st 64K block at BOT");
    Read64k(s);
}

void afterEodBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write 3 blocks of default block size to tape.");
    for (int i = 0; i < 3; ++i) Write64k(s);
    RewindToBot(s);
    log_msg(" - Locate past EOD and expect a check condition");
    s.options(kCheckCondition);
    s.pass(cdb10(0x2B, s.lun(), 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0));
    s.options(kGood);
    log_msg(" - Write 1 block of default block size to tape.");
    Write64k(s);
}

// The sub-tests that drive a tester card's bus phases, messages or initiators: each ends at its
// first such call.
void uniqueLunBody(Steps& s) {
    const ui8 initiator = static_cast<ui8>(get_g_info("iid"));
    get_g_info("tid");
    s.options(kGood);
    log_msg(" - Issue improper LUN's in the identify message");
    log_msg(" - LUN = %d should be rejected", 7);
    dmarst("A");
    arb1(initiator);
}

void reselectionBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write data to tape, but it will be buffered");
    Write64k(s);
    s.options(kCheckCondition);
    log_msg(" - Ignore reselection on rewind non-immed.");
    s.pass(s.ctx.utils->SendScsiMsg(1, 0, static_cast<ui8>(0xC0 | s.ctx.lunBits >> 5)));
}

void suspectResetBody(Steps& s) {
    s.options(kGood);
    const ui8 initiator = static_cast<ui8>(get_g_info("iid"));
    get_g_info("tid");
    set_fixed(0);
    log_msg(" - Detect possible 1st reset problem");
    log_msg(" - Issue cmd 0x%02X", 0x00);
    arb1(initiator);
}

void exhaustiveResetsBody(Steps& s) {
    s.options(kGood);
    get_g_info("tid");
    get_g_info("iid");
    log_msg(" - Issue SCSI bus reset for %d ms.", 5000);
    put_bus_state(0x20000);
}

}  // namespace

std::vector<ui8> DensityReply(const ui8 (&head)[20], const char* organization, const char* name,
                              const char* description) {
    std::vector<ui8> r(head, head + 20);
    auto text = [&](const char* t, size_t width) {
        std::string v(t);
        v.resize(width, ' ');
        r.insert(r.end(), v.begin(), v.end());
    };
    text(organization, 8);
    text(name, 8);
    text(description, 20);
    return r;
}

void DensityMediaBody(Steps& s, const std::vector<ui8>& expected) {
    s.options(kGood);
    dmarst("A");
    log_msg(" - Issue cmd when Media bit is set");
    s.pass(cdb10(0x44, 0x01, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0));
    s.readBytes(expected);
}

void NonMediaCommand(Steps& s, ui8 op) {
    utilities* u = s.ctx.utils;
    s.options(kGood);
    switch (op) {
        case 0x1D: {
            dmarst("A");
            put_byte("W", 0, 0x99);
            put_byte("W", 1, 0);
            put_byte("W", 2, 0);
            put_byte("W", 3, 0x12);
            for (ui32 i = 4; i < 22; ++i) put_byte("W", i, 0);
            s.pass(cdb6(0x1D, 0x10, 0, 0, 0x16, 0));
            return;
        }
        case 0x4C: s.pass(cdb10(0x4C, 0, 0x80, 0, 0, 0, 0, 0, 0, 0)); return;
        case 0x5F:
            u->PreparePersResOutList(0, 0, utilities::kTestKeyHigh, utilities::kTestKeyLow, 0);
            s.pass(cdb10(0x5F, 0x06, 0, 0, 0, 0, 0, 0, 0x18, 0));
            u->PreparePersResOutList(utilities::kTestKeyHigh, utilities::kTestKeyLow, utilities::kTestKeyHigh,
                                     utilities::kTestKeyLow, 0);
            s.pass(cdb10(0x5F, 0x03, 0, 0, 0, 0, 0, 0, 0x18, 0));
            return;
        case 0x5E:
            u->PreparePersResOutList(0, 0, utilities::kTestKeyHigh, utilities::kTestKeyLow, 0);
            s.pass(cdb10(0x5E, 0x00, 0, 0, 0, 0, 0, 0, 0x88, 0));
            return;
        case 0xA0: s.pass(cdb12(0xA0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0)); return;
        case 0xA3: s.pass(cdb12(0xA3, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)); return;
        case 0xA4: s.pass(cdb12(0xA4, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)); return;
        default: s.pass(cdb16(op, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    }
}

// ---------------------------------------------------------------------------------------------

i16 MiscVrk2Morvale::RunSubTests(ui16* index) {
    using M = MiscVrk2Morvale;
    static const std::vector<Stage<M>> kStages = {
        {.number = 1,
         .members = {&M::LoadRejection, &M::TurRejection, &M::EraseRejection, &M::LocateRejection,
                     &M::RewindRejection, &M::SpaceRejection, &M::FilemarkRejection, &M::DensityRejection,
                     &M::NonMediaAccess, &M::ExhaustiveResets}},
        {.eject = true, .wait = Wait::CleaningReady, .kind = 10000, .number = 50, .members = {}, .sleepSeconds = 180},
        {.wait = Wait::CleaningReady, .kind = 20000, .number = 51, .members = {}, .sleepSeconds = 360},
        {.eject = true, .wait = Wait::Media, .kind = 10000, .heading = 0, .number = 70,
         .members = {&M::DensityMediaVrk1, &M::Vrk1DensityCode}},
        {.eject = true, .wait = Wait::Media, .kind = 20003, .number = 150,
         .members = {&M::MediaAccessRejection, &M::EraseWriteProtected, &M::WriteWriteProtected,
                     &M::FilemarksWriteProtected}},
        {.eject = true, .wait = Wait::Media, .kind = 20002, .heading = 0, .number = 170,
         .members = {&M::UnsupportedCommands, &M::DmaCollision, &M::Reselection, &M::UniqueLun,
                     &M::UnsupportedCommand07, &M::SuspectReset, &M::ReadWriteTransition, &M::WritingAfterEod,
                     &M::DensityMediaTq160}},
    };
    return RunStages(this, kStages, index, false);
}

i16 MiscVrk2Morvale::UnsupportedCommands(ui16 n) {
    return Chained(n, VRK_SUB_TEST_LINES("unsupported commands"), [](Steps& s) { unsupportedBody(s, 1); });
}
i16 MiscVrk2Morvale::UnsupportedCommand07(ui16 n) {
    return Chained(n, VRK_SUB_TEST_LINES("unsupported commands"), [](Steps& s) {
        s.options(kCheckCondition);
        s.pass(cdb6(0x07, 0x01, 0, 0, 0, 0));
        RequireSense(s, 0x05, 0x2000);
    });
}

i16 MiscVrk2Morvale::EraseWriteProtected(ui16 n) {
    return Chained(n, VRK_WP_LINES("erase"), [](Steps& s) {
        writeProtected(s, " - Verify the erase operation is rejected", MakeCdb6(0x19, 0x01, 0, 0, 0, 0));
    });
}
i16 MiscVrk2Morvale::WriteWriteProtected(ui16 n) {
    return Chained(n, VRK_WP_LINES("write"), [](Steps& s) {
        writeProtected(s, " - Verify the write operation is rejected", MakeCdb6(0x0A, 0, 0x01, 0, 0, 0));
    });
}
i16 MiscVrk2Morvale::FilemarksWriteProtected(ui16 n) {
    return Chained(n, VRK_WP_LINES("write filemarks"), [](Steps& s) {
        writeProtected(s, " - Verify the write fiemarks operation is rejected", MakeCdb6(0x10, s.lun(), 0, 0, 0xFF, 0));
    });
}

static void rejectionBody(Steps& s, const char* line, const Cdb& cdb) {
    s.options(kCheckCondition);
    if (line) log_msg("%s", line);
    noMedium(s, cdb);
}

#define VRK_REJECTION(Member, what, line, cdbOf)                                                    \
    i16 MiscVrk2Morvale::Member(ui16 n) {                                                           \
        std::string lines[3];                                                                       \
        return Chained(n, rejectionLines(what, lines), [](Steps& s) { rejectionBody(s, line, cdbOf); }); \
    }

VRK_REJECTION(TurRejection, "TUR", nullptr, MakeCdb6(0x00, 0, 0, 0, 0, 0))
VRK_REJECTION(EraseRejection, "erase", " - The drive must reject this media access command", MakeCdb6(0x19, 0, 0, 0, 0, 0))
VRK_REJECTION(LocateRejection, "locate", " - The drive must reject this media access command",
              (Cdb{10, {0x2B, s.lun()}}))
VRK_REJECTION(RewindRejection, "rewind", " - The drive must reject this media access command",
              MakeCdb6(0x01, s.lun(), 0, 0, 0, 0))
VRK_REJECTION(SpaceRejection, "space", " - The drive must reject this media access command",
              MakeCdb6(0x11, s.lun(), 0, 0, 0, 0))
VRK_REJECTION(FilemarkRejection, "write filemark", " - The drive must reject this media access command",
              MakeCdb6(0x10, s.lun(), 0, 0, 0, 0))
VRK_REJECTION(DensityRejection, "report density", " - The drive must reject this media access command",
              (Cdb{10, {0x44, 0x01, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0}}))

#undef VRK_REJECTION

i16 MiscVrk2Morvale::LoadRejection(ui16 n) {
    std::string lines[3];
    return Chained(n, rejectionLines("load", lines), [](Steps& s) {
        s.options(kCheckCondition);
        log_msg(" - The drive must reject unload media access command");
        noMedium(s, MakeCdb6(0x1B, s.lun(), 0, 0, 0, 0), 240);
        log_msg(" - The drive must reject load media access command");
        noMedium(s, MakeCdb6(0x1B, s.lun(), 0, 0, 0x01, 0));
    });
}

i16 MiscVrk2Morvale::NonMediaAccess(ui16 n) {
    return Chained(n, VRK_PLAIN_LINES("non-media access commands"), nonMediaBody);
}
i16 MiscVrk2Morvale::UniqueLun(ui16 n) { return Chained(n, VRK_PLAIN_LINES("unique LUN problem"), uniqueLunBody); }
i16 MiscVrk2Morvale::DmaCollision(ui16 n) { return Chained(n, VRK_SUB_TEST_LINES("DMA collision"), dmaCollisionBody); }
i16 MiscVrk2Morvale::DensityMediaVrk1(ui16 n) {
    return Chained(n,
                   SubTestLines{"Validating rpt. density media bit VRK1 test",
                                " - Passed val. rpt. density media bit VRK1 test",
                                " - Failed val. rpt. density media bit VRK1 test"},
                   [](Steps& s) { DensityMediaBody(s, DensityReply(kVrk1Head, "VOLTRINE", "VRK", "VRK-TQ80")); });
}
i16 MiscVrk2Morvale::Vrk1DensityCode(ui16 n) {
    return Chained(n,
                   SubTestLines{"Validating VRK1 density code", " - Passed validation VRK1 density code test",
                                " - Failed validation VRK1 density code test"},
                   densityCodeGen2Body);
}
i16 MiscVrk2Morvale::DensityMediaTq160(ui16 n) {
    return Chained(n, VRK_PLAIN_LINES("rpt. density media bit TQ-160"),
                   [](Steps& s) { DensityMediaBody(s, DensityReply(kTq160Gen2Head, "MORVALE", "VRK", "VRK-TQ160")); });
}
i16 MiscVrk2Morvale::MediaAccessRejection(ui16 n) {
    return Chained(n, VRK_SUB_TEST_LINES("media access rejection"), mediaAccessRejectionBody);
}
i16 MiscVrk2Morvale::Reselection(ui16 n) { return Chained(n, VRK_SUB_TEST_LINES("reselection"), reselectionBody); }
i16 MiscVrk2Morvale::SuspectReset(ui16 n) {
    return Chained(n,
                   SubTestLines{"Validating suspect reset prob. code", " - Passed validation suspect reset prob. test",
                                " - Failed validation suspect reset prob. test"},
                   suspectResetBody);
}
i16 MiscVrk2Morvale::ExhaustiveResets(ui16 n) {
    return Chained(n,
                   SubTestLines{"Validating exhaustive resets", " - Passed validation exhaustive resets test",
                                " - Failed validation exhaustive resets test"},
                   exhaustiveResetsBody);
}
i16 MiscVrk2Morvale::ReadWriteTransition(ui16 n) {
    return Chained(n,
                   SubTestLines{"Validating special Rd->Wr Transition",
                                " - Passed validation special Rd->Wr Transition test",
                                " - Failed validation special Rd->Wr Transition test"},
                   transitionBody);
}
i16 MiscVrk2Morvale::WritingAfterEod(ui16 n) {
    return Chained(n,
                   SubTestLines{"Validating writing after EOD", " - Passed validation writing after EOD test",
                                " - Failed validation writing after EOD test"},
                   afterEodBody);
}

void MiscUnsupportedBody(Steps& s, int commandSet) { unsupportedBody(s, commandSet); }
void MiscUnsupportedBody(Steps& s, int commandSet, std::initializer_list<ui8> neverSent) {
    unsupportedBody(s, commandSet, neverSent);
}
