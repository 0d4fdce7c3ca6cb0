// Device Reporter from its menu command: the whole report of a virtual drive of each family (the
// expected texts are built from the report's formats and the profiles' values), the family
// decisions, the failing sections, and a drive's answer that claims more bytes than it returned.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/drive.h"
#include "sim/sense.h"
#include "tests/tools/update_fixture.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

// A report line: the 31-character label and the value.
std::string line(const char* label, const std::string& value) {
    EXPECT_EQ(std::strlen(label), 31u) << label;
    return "<TS>" + std::string(label) + value + "\n";
}
std::string yes(bool b) { return b ? "Yes" : "No"; }

const std::string kHeader = "\n<TS>---------- Device Information Reporter ----------\n";
const std::string kComplete =
    "<TS>---------------- Report Complete ----------------\n\n<TS>------------- Collecting Log Page 7 -------------\n";
const std::string kPage7Complete =
    "<TS>---------- Log Page 7 Report Complete -----------\n\n<TS>All reporting completed SUCCESSFULLY!\n";
const std::string kFailed = "<TS>Reporting FAILED.\n";

// What the profiles of the virtual drives report.
struct DriveFacts {
    std::string parsing;         // the family's parsing line
    int group;                   // 0 unknown, 1 first, 2 second
    std::string serial;
    int ansi;                    // byte 2
    bool flags[8];               // byte 7: SftRe, TCQ, -, linked, sync, 16-bit, 32-bit, RelAdr (bit order)
    std::string product, revision, family;
    std::string major, minor;    // bytes 37, 38 in the report's hexadecimal form
    std::string personality;     // byte 41
    std::string hardware[3];     // bytes 44-46 (second group)
    std::string checksums;       // the page 0xC0 lines
    std::string usage;           // the four counters in the report's form
    std::string events;          // the page 7 lines
};

// Page 0xC0 of the VRK, TQ and VRK-M2 drives: two checksums least significant byte first, then the
// build date.
const std::string kNativeChecksums = line("Servo FW Checksum ---------- : ", "341200") +
                                     line("SCSI FW Checksum ----------- : ", "785600") +
                                     line("Controller FW Build Date --- : ", "2006/03/14 09:21:07");
// The HVRK drives' page: four words, then the build date.
const std::string kHvrkChecksums = line("Servo FW Revision ---------- : ", "0123") +
                                   line("Servo FW Checksum ---------- : ", "001234") +
                                   line("Servo EEPROM Checksum ------ : ", "005678") +
                                   line("Controller FW Checksum ----- : ", "009ABC") +
                                   line("Controller FW Build Date --- : ", "2006/03/14 09:21:07");
// VRK-P3 keeps its own page (two checksums at 4-11, the date at 12-35), read as the HVRK layout:
// the date's first eight characters become the checksums of bytes 12-19.
const std::string kP3Checksums = line("Servo FW Revision ---------- : ", "341200") +
                                 line("Servo FW Checksum ---------- : ", "785600") +
                                 line("Servo EEPROM Checksum ------ : ", "32303036") +
                                 line("Controller FW Checksum ----- : ", "2F30332F") +
                                 line("Controller FW Build Date --- : ", "14 09:21:07");

std::string counters(const std::string& zero) {
    return line("MB Transfered to Host ------ : ", zero) + line("MB Read from Tape ---------- : ", zero) +
           line("MB Transfered from Host ---- : ", zero) + line("MB Written to Tape --------- : ", zero);
}

// The drive's start-up history of page 7: one line a parameter, or a time stamp and text.
const char* const kStartEvents[] = {"Power on", "Self test passed", "Drive ready"};
std::string events(bool stamped) {
    std::string s;
    for (const char* e : kStartEvents) s += "<TS>" + std::string(stamped ? "00000:00:00 " : "") + e + "\n";
    return s;
}

class Reporter : public UpdateFixture {
protected:
    // The report of a drive whose facts are these; `tapeRemaining` the sense field's form.
    std::string expected(const DriveFacts& f) {
        std::string s = kHeader + "<TS>" + f.parsing + line("Drive Serial Number -------- : ", f.serial);
        static const char* const kFlagLabels[8] = {
            "SftRe ---------------------- : ", "Tagged Command Queuing ----- : ", nullptr,
            "Linked Commands Support ---- : ", "Synchronous Data Transfers - : ", "16-bit Data Transfer ------- : ",
            "32-bit Data Transfer ------- : ", "Relative Addressing -------- : "};
        s += line("Device Type ---------------- : ", "Sequential access device");
        s += line("ANSI Version --------------- : ", std::to_string(f.ansi));
        s += line("Media Chngr Present -------- : ", "No");
        for (int b = 0; b < 8; ++b)
            if (kFlagLabels[b]) s += line(kFlagLabels[b], yes(f.flags[b]));
        s += line("Vendor ID ------------------ : ", "MORVALE");
        s += line("Product ID ----------------- : ", f.product);
        s += line("Product Revision Level ----- : ", f.revision);
        s += line("Product Family ------------- : ", f.family);
        s += line("Released Firmware ---------- : ", "Release code (V/xxxx)");
        s += line("Firmware Major Version ----- : ", f.major);
        s += line("Firmware Minor Version ----- : ", f.minor);
        s += line("EEPROM Fmt Major Version --- : ", "1");
        s += line("EEPROM Fmt Minor Version --- : ", "3");
        s += line("Firmware Personality ------- : ", f.personality);
        s += line("Firmware SubPersonality ---- : ", "0");
        if (f.group == 1) s += line("Tape Dir. Format Version --- : ", "2");
        if (f.group == 2) {
            s += line("Vendor Specific Subtype ---- : ", "2");
            s += line("Controller HW Version ------ : ", f.hardware[0]);
            s += line("Drive EEPROM Version ------- : ", f.hardware[1]);
            s += line("Drive HW Version ----------- : ", f.hardware[2]);
        }
        s += line("Media Loader FW Version ---- : ", "0");
        s += line("Media Loader HW Version ---- : ", "0");
        s += line("Media Loader Mech Version -- : ", "0");
        s += line("Loader Present ------------- : ", "No");
        s += line("Library Present ------------ : ", "No");
        s += line("Module Revision ------------ : ", "4D303031");  // "M001"
        s += f.checksums;
        s += line("Tape Motion Hours ---------- : ", "00");
        s += line("Power On Hours ------------- : ", "0000");
        s += line("Tape Remaining ------------- : ", tapeRemaining());
        s += line("# of Tape Loads ------------ : ", "0001");
        s += f.usage;
        return s + kComplete + f.events + kPage7Complete;
    }
    // The cartridge's capacity in the 4,096-byte units of sense bytes 25-28, in the report's form.
    std::string tapeRemaining() {
        const uint64_t units = drive_->withCore([](sim::DriveCore& c) { return c.part()->capacity(); }) / 4096;
        char text[16];
        std::snprintf(text, sizeof text, "%X%X%X%X", unsigned(units >> 24 & 0xFF), unsigned(units >> 16 & 0xFF),
                      unsigned(units >> 8 & 0xFF), unsigned(units & 0xFF));
        return text;
    }
    // INQUIRY of these vital product data pages refused with 5/24/00.
    void refusePages(std::vector<uint8_t> pages) {
        drive_->setAnswer([pages, this](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] != 0x12 || !(r.cdb[1] & 0x01)) return false;
            if (std::find(pages.begin(), pages.end(), r.cdb[2]) == pages.end()) return false;
            res = sim::ScsiResult{};
            res.status = sim::status::kCheckCondition;
            res.senseLength = static_cast<uint8_t>(
                sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb)
                    .encode(res.sense.data(), res.sense.size(), drive_->profile().sense));
            return true;
        });
    }
    std::string pagesAsked() const {
        std::string s;
        char b[24];
        for (const auto& r : sent()) {
            if (r.cdb[0] == 0x12) std::snprintf(b, sizeof b, "12/%d/%02X ", r.cdb[1] & 1, r.cdb[2]);
            else if (r.cdb[0] == 0x4D) std::snprintf(b, sizeof b, "4D/%d/%02X/%d ", r.cdb[2] >> 6, r.cdb[2] & 0x3F, r.cdb[6]);
            else std::snprintf(b, sizeof b, "%02X ", r.cdb[0]);
            s += b;
        }
        return s;
    }
};

struct GoldenCase {
    const char* profile;
    DriveFacts facts;
};

// A case shows as its profile in test listings.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.profile; }

class ReporterGolden : public Reporter, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ReporterGolden, TheWholeReport) {
    start({.profile = GetParam().profile});
    report();
    EXPECT_EQ(newLog(), expected(GetParam().facts));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0}));
    for (const auto& r : sentOf(0x12)) {
        EXPECT_EQ(r.cdb[4], 0xFF);
        EXPECT_EQ(r.timeout, 300u);
    }
    for (const auto& r : sentOf(0x4D)) EXPECT_EQ(bytesHex(std::vector<uint8_t>(r.cdb.begin() + 7, r.cdb.end())), "20 00 00");
    EXPECT_EQ(bytesHex(sentOf(0x03).at(0).cdb), "03 00 00 00 FF 00");
}

INSTANTIATE_TEST_SUITE_P(
    Families, ReporterGolden,
    ::testing::Values(
        // VRK1: page 0xC1 nibble 0x80 and a serial number beginning with P make it an 80 GB drive; its
        // INQUIRY family nibble 0x10 has no name.
        GoldenCase{"VRK1",
                   {"Parsing for an TQ80 product\n", 1, "P000000101", 2,
                    {false, false, false, true, true, true, false, false}, "VRK1", "V140", "Unknown", "1", "28", "0",
                    {}, kNativeChecksums, counters("0000"), events(false)}},
        GoldenCase{"VRK TQ160",
                   {"Parsing for an TQ160 product\n", 1, "J000000301", 2,
                    {false, false, false, true, true, true, false, false}, "VRK TQ160", "V316", "80/160 GB (TQ160)",
                    "3", "10", "0", {}, kNativeChecksums, counters("0000"), events(false)}},
        GoldenCase{"VRK-M2",
                   {"Parsing for an VRK-M2 product\n", 1, "U000000401", 2,
                    {false, false, false, true, true, true, false, false}, "VRK-M2", "V420", "160/320 GB (VRK-M2)",
                    "4", "14", "0", {}, kNativeChecksums, counters("0000"), events(false)}},
        // The HVRK drives: an event is a time stamp and its text.
        GoldenCase{"HVRK600",
                   {"Parsing for an HVRK600 product\n", 2, "S000000503", 2,
                    {false, false, false, true, true, true, false, false}, "HVRK600", "V560", "300/600 GB (HVRK600)",
                    "5", "3C", "0", {"2", "1", "3"}, kHvrkChecksums, counters("0000"), events(true)}},
        // VRK-P3: the counters of page 0x0C (8 bytes each); an event runs from a code that is a
        // multiple of 16.
        GoldenCase{"VRK-P3",
                   {"Parsing for an VRK-P3 product\n", 2, "S000000601", 4,
                    {false, true, false, false, true, true, false, false}, "VRK-P3", "V630", "600/1200 GB (VRK-P3)",
                    "6", "1E", "0", {"0", "0", "0"}, kP3Checksums, counters("00000000"), events(true)}}),
    [](const auto& info) {
        std::string n;
        for (char c : std::string(info.param.profile))
            if (std::isalnum(static_cast<unsigned char>(c))) n += c;
        return n;
    });

// The usage counters after 3 MB written and 2 MB read back: megabytes on page 0x32, bytes on VRK-P3's
// page 0x0C (0x300000 is the bytes 00 00 00 00 00 30 00 00 and prints 000003000).
TEST_F(Reporter, TheUsageCountersFollowTheTraffic) {
    for (const char* profile : {"VRK-M2", "VRK-P3"}) {
        SCOPED_TRACE(profile);
        TearDown();
        SetUp();
        start({.profile = profile});
        drive_->setCompression(false);  // the tape takes what the host sends
        onWorker([] {
            std::vector<BYTE> block(65536, 0x3C);
            for (int i = 0; i < 48; ++i) g_pCurrentDevice->Write6(0, 65536, block.data(), 65536, 1, 300);
            g_pCurrentDevice->Rewind(0, 1, 1200);
            for (int i = 0; i < 32; ++i) g_pCurrentDevice->Read6(0, 0, 65536, block.data(), 65536, 1, 300);
        });
        report();
        const bool p3 = std::string(profile) == "VRK-P3";
        const std::string lines =
            p3 ? line("MB Transfered to Host ------ : ", "000002000") + line("MB Read from Tape ---------- : ", "000002000") +
                     line("MB Transfered from Host ---- : ", "000003000") + line("MB Written to Tape --------- : ", "000003000")
               : line("MB Transfered to Host ------ : ", "0002") + line("MB Read from Tape ---------- : ", "0002") +
                     line("MB Transfered from Host ---- : ", "0003") + line("MB Written to Tape --------- : ", "0003");
        EXPECT_NE(newLog().find(line("# of Tape Loads ------------ : ", "0001") + lines + kComplete), std::string::npos)
            << newLog();
    }
}

TEST_F(Reporter, ADriveThatRefusesPage0xC1IsReportedAsAnUnknownProduct) {
    start();
    refusePages({0xC1, 0xFF});
    report();
    DriveFacts f{"Parsing for an unknown product\n", 0, "U000000401", 2, {false, false, false, true, true, true, false, false},
                 "VRK-M2", "V420", "160/320 GB (VRK-M2)", "4", "14", "0", {}, "", "", ""};
    EXPECT_EQ(newLog(), expected(f));
    // Page 0xC0 is read all the same; no usage counters are; page 7 is read and shows nothing.
    EXPECT_EQ(pagesAsked(), "12/1/C1 12/1/80 12/0/00 12/1/C0 03 4D/0/3E/2 4D/1/07/0 ");
}

TEST_F(Reporter, TheFirstSerialCharacterTellsAnEightyGigabyteDriveFromAVrk8000) {
    const std::pair<const char*, const char*> cases[] = {
        {"J000000101", "Parsing for an TQ80 product\n"},
        {"0000000101", "Parsing for an TQ80 product\n"},
        {"Q000000101", "Parsing for an VRK8000 product\n"},
    };
    for (const auto& [serial, parsing] : cases) {
        SCOPED_TRACE(serial);
        TearDown();
        SetUp();
        addDrive("VRK1", [serial = std::string(serial)](sim::Profile& p) { p.identity.serial = serial; });
        startApp();
        connect();
        tick(2000);
        report();
        const std::string log = newLog();
        EXPECT_EQ(log.rfind(kHeader + "<TS>" + parsing + line("Drive Serial Number -------- : ", serial), 0), 0u) << log;
        EXPECT_NE(log.find(line("Tape Dir. Format Version --- : ", "2")), std::string::npos);
        EXPECT_EQ(log.substr(log.size() - kPage7Complete.size()), kPage7Complete);
    }
}

// Page 0xC1 with a nibble of no family: page 0xFF decides, or without it the product name.
TEST_F(Reporter, WithoutAFamilyNibblePage0xFfOrTheProductNameDecides) {
    struct Case {
        const char* profile;
        bool refuseFf;
        const char* parsing;
    };
    const Case cases[] = {
        {"VRK-M2", false, "Parsing for an VRK-M2 product\n"},     // page 0xFF byte 22: 0x10
        {"VRK TQ160", false, "Parsing for an TQ160 product\n"},   // 0x00
        {"VRK TQ80", false, "Parsing for an TQ80 product\n"},     // 0x20
        {"HVRK320", true, "Parsing for an HVRK320 product\n"},    // by name
        {"HVRK600", true, "Parsing for an HVRK600 product\n"},
        {"VRK-M2", true, "Parsing for an unknown product\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + (c.refuseFf ? " without 0xFF" : ""));
        TearDown();
        SetUp();
        addDrive(c.profile);
        startApp();
        connect();
        tick(2000);
        // Page 0xC1 byte 4 with a family nibble the report has no row for.
        drive_->setAnswer([this, refuseFf = c.refuseFf](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] != 0x12 || !(r.cdb[1] & 1) || (r.cdb[2] != 0xC1 && r.cdb[2] != 0xFF)) return false;
            res = sim::ScsiResult{};
            if (r.cdb[2] == 0xFF && refuseFf) {
                res.status = sim::status::kCheckCondition;
                res.senseLength = static_cast<uint8_t>(
                    sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb)
                        .encode(res.sense.data(), res.sense.size(), drive_->profile().sense));
                return true;
            }
            if (r.cdb[2] == 0xFF) return false;
            const uint8_t page[8] = {0x01, 0xC1, 0x00, 0x04, 0xE1, 0, 0, 0};
            std::memcpy(r.data, page, sizeof page);
            res.transferred = sizeof page;
            return true;
        });
        report();
        drive_->setAnswer({});
        const std::string log = newLog();
        EXPECT_EQ(log.rfind(kHeader + "<TS>" + c.parsing, 0), 0u) << log;
    }
}

TEST_F(Reporter, ARefusedPage0x32EndsTheReportWithItsLine) {
    start();
    auto fault = drive_->faults().failCommand(
        sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
        {.opcode = 0x4D, .nth = 2});
    report();
    const std::string log = newLog();
    const std::string tail = line("# of Tape Loads ------------ : ", "0001") +
                             "<TS>Device doesn't support log page code 0x32\n" + kFailed;
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
    EXPECT_EQ(log.find("START: Target"), std::string::npos) << "the quiet commands leave no texts";
    EXPECT_EQ(sentOf(0x4D).size(), 2u);
}

// Each section's failure logs its line; page 0x0C and page 7 have none. Detection failures end the
// run before the header.
TEST_F(Reporter, EachFailingSectionEndsTheReport) {
    struct Case {
        const char* profile;
        uint8_t opcode;
        uint32_t nth;
        std::vector<uint8_t> pages;  // refused INQUIRY pages instead
        std::string tail;
        bool header;
    };
    const Case cases[] = {
        {"VRK-M2", 0, 0, {0x80}, "<TS>Device doesn't support inquiry page code 0x80\n" + kFailed, true},
        {"VRK-M2", 0, 0, {0xC0}, "<TS>Device doesn't support inquiry page code 0xC0\n" + kFailed, true},
        {"VRK-M2", 0x03, 1, {}, "<TS>Device doesn't support request sense\n" + kFailed, true},
        {"VRK-M2", 0x4D, 1, {}, "<TS>Device doesn't support log page code 0x3E\n" + kFailed, true},
        {"VRK-M2", 0x4D, 3, {}, kComplete + kFailed, true},
        {"VRK-P3", 0x4D, 2, {}, line("# of Tape Loads ------------ : ", "0001") + kFailed, true},
        {"VRK1", 0, 0, {0x80}, kFailed, false},                    // the serial decides the family
        {"VRK-M2", 0x12, 3, {}, "<TS>Device doesn't support standard inquiry data\n" + kFailed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.opcode) + "/" + std::to_string(c.nth));
        TearDown();
        SetUp();
        addDrive(c.profile);
        startApp();
        connect();
        tick(2000);
        sim::FaultScope fault;
        if (c.opcode)
            fault = drive_->faults().failCommand(
                sim::status::kCheckCondition,
                sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                {.opcode = c.opcode, .nth = c.nth});
        if (!c.pages.empty()) refusePages(c.pages);
        report();
        drive_->setAnswer({});
        const std::string log = newLog();
        ASSERT_GE(log.size(), c.tail.size()) << log;
        EXPECT_EQ(log.substr(log.size() - c.tail.size()), c.tail) << log;
        EXPECT_EQ(log.find(kHeader) != std::string::npos, c.header) << log;
        EXPECT_EQ(log.find("All reporting completed SUCCESSFULLY!"), std::string::npos);
    }
}

// A page 7 whose header claims more than the drive returned, and a parameter that runs past what
// came: the walk keeps to the bytes returned.
TEST_F(Reporter, ThePage7WalkKeepsToTheBytesReturned) {
    start();
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x4D || (r.cdb[2] & 0x3F) != 0x07) return false;
        Bytes page{0x07, 0x00, 0xFF, 0xFF};  // page length 65,535: past the 8,192-byte buffer
        BYTE code = 0;
        for (const char* text : {"FIRST EVENT ", "SECOND"}) {
            const size_t n = std::strlen(text);
            page.insert(page.end(), {0x00, code++, 0x61, static_cast<BYTE>(n)});
            page.insert(page.end(), text, text + n);
        }
        page.insert(page.end(), {0x00, code, 0x61, 0xF0, 'C', 'U', 'T'});  // 240 bytes said, 3 came
        std::memcpy(r.data, page.data(), page.size());
        res = sim::ScsiResult{};
        res.transferred = static_cast<uint32_t>(page.size());
        return true;
    });
    report();
    drive_->setAnswer({});
    const std::string log = newLog();
    EXPECT_NE(log.find(kComplete + "<TS>FIRST EVENT\n<TS>SECOND\n" + kPage7Complete), std::string::npos) << log;
}

// A page 7 of the VRK-P3 kind: parameters before the first code that is a multiple of 16 belong to
// no event; a page without such a code prints no event line.
TEST_F(Reporter, AVrkP3EventStartsAtACodeThatIsAMultipleOf16) {
    start({.profile = "VRK-P3"});
    const std::vector<std::pair<std::vector<std::pair<uint16_t, std::string>>, std::string>> cases = {
        {{{0x02, "LOST"}, {0x03, "TOO"}, {0x10, "ONE "}, {0x11, "A"}, {0x12, "B"}, {0x20, "TWO  "}}, "<TS>ONE AB\n<TS>TWO\n"},
        {{{0x01, "NO"}, {0x02, "EVENT"}}, ""},
        {{}, ""},
    };
    for (const auto& [params, lines] : cases) {
        drive_->setAnswer([params = params](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] != 0x4D || (r.cdb[2] & 0x3F) != 0x07) return false;
            Bytes page{0x07, 0x00, 0x00, 0x00};
            for (const auto& [code, text] : params) {
                page.insert(page.end(), {static_cast<BYTE>(code >> 8), static_cast<BYTE>(code), 0x61,
                                         static_cast<BYTE>(text.size())});
                page.insert(page.end(), text.begin(), text.end());
            }
            page[3] = static_cast<BYTE>(page.size() - 4);
            std::memcpy(r.data, page.data(), page.size());
            res = sim::ScsiResult{};
            res.transferred = static_cast<uint32_t>(page.size());
            return true;
        });
        report();
        drive_->setAnswer({});
        EXPECT_NE(newLog().find(kComplete + lines + kPage7Complete), std::string::npos) << newLog();
    }
}

}  // namespace
}  // namespace toolstest
