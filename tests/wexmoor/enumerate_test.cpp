// Device enumeration and matching on storage stacks of virtual drives and other devices, and the
// report verbs list, status, scan and inquiry.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/kernel.h"
#include "platform/win32/registry.h"
#include "platform/win32/state.h"
#include "platform/win32/windows.h"
#include "tests/wexmoor/wxstack.h"
#include "wexmoor/enumerate.h"
#include "wexmoor/profile.h"
#include "wexmoor/transport.h"

using namespace wxtest;

namespace {

const char* const kDrives =
    "[VRK-M2]\nInquiryStd=Tape:MORVALE VRK-M2??????????????\nUpdateAlgorithm=morvale_vrk_8k\n"
    "AutoFileVersion=V430\nAutoFileName=VRKM2430.IMG\n\n"
    "[VRK-P3]\nInquiryStd=Tape:MORVALE VRK-P3??????????????\nUpdateAlgorithm=morvale_vrk_8k\n"
    "AutoFileVersion=V620\nAutoFileName=VRKP3620.IMG\n\n"
    "[Stackwell]\nInquiryStd=Changer:MORVALE Stackwell???????????\nUpdateAlgorithm=krt_library\n"
    "AutoFileVersion=L200\nAutoFileName=STACK.BIN\n\n"
    "[HVRK]\nInquiryStd=Tape:MORVALE HVRK????????????????\nUpdateAlgorithm=morvale_vrk\n\n";

class Enumeration : public StackTest {
protected:
    // The shipped messages, the ini file and its device sections, as a verb with flag 0x20 has them.
    void prepare(const std::vector<std::string>& sections, const std::string& body) {
        writeIni(sections, body);
        loadShippedMessages();
        wx.opt.has_i = true;
        std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", iniPath().c_str());
        prof_preload();
    }
    void standardStack() {
        int scsi = addAdapter();
        attach(scsi, 1, makeDrive("VRK-M2"));
        attach(scsi, 2, makeDrive("VDISK"));
        attach(scsi, 3, makeDrive("VRK-P3"), /*claimed=*/false);
        attach(scsi, 4, makeDrive("Pelmar 7TQ52-311"));
        attach(scsi, 5, makeDrive("VRK-M2", [](sim::Profile& p) {
                   p.deviceType = 0x08;
                   p.identity.product = "Stackwell 2U";
                   p.identity.revision = "L100";
                   p.identity.serial = "SW00000001";
               }));
        pf::win32::storage::AdapterSpec ata;
        ata.busType = BusTypeAta;
        ata.driver = "atapi";
        int ide = addAdapter(ata);
        attach(ide, 0, makeDrive("VCDROM"));
        attach(ide, 1, makeDrive("HVRK220"));
    }
    std::vector<scsidev*> listed() {
        std::vector<scsidev*> v;
        for (scsidev* d = devlist; d; d = d->next) v.push_back(d);
        return v;
    }
};

TEST_F(Enumeration, ClassifiesTapeDrivesAndChangersAndSkipsOtherDevices) {
    standardStack();
    prepare({"VRK-M2", "VRK-P3", "Stackwell", "HVRK"}, kDrives);
    ASSERT_EQ(scsienumerate(SE_LIST), 4);
    auto v = listed();
    ASSERT_EQ(v.size(), 4u);
    // Disks and CD-ROMs are never listed, nor a drive whose section has no automatic version.
    EXPECT_EQ(v[0]->state, FW_OUTOFDATE);
    EXPECT_STREQ(v[0]->section->name, "VRK-M2");
    EXPECT_EQ(v[0]->path, "\\\\.\\Tape0");
    EXPECT_EQ(scsidev_address(v[0]), "0:0:1.0");
    EXPECT_STREQ(v[0]->serial, "U000000401");
    EXPECT_STREQ(v[0]->enumver, "V420");
    EXPECT_STREQ(v[0]->newver, "V430");
    EXPECT_STREQ(v[0]->tclass, "VRK ");
    EXPECT_EQ(v[1]->state, FW_NEWER);
    EXPECT_EQ(v[1]->path, "\\\\.\\Scsi0:");
    EXPECT_EQ(v[2]->state, FW_UNRECOGNIZED);
    EXPECT_STREQ(v[2]->serial, "PL00000001");
    EXPECT_EQ(v[3]->state, FW_OUTOFDATE);
    EXPECT_EQ(scsidev_pdt(v[3]), 8);
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i]->number, static_cast<int>(i));
    EXPECT_EQ(devlist_changers, 1);
    EXPECT_TRUE(logged("scsienum_device: [VRK-M2] InquiryStd=\"Tape:MORVALE VRK-M2??????????????\""));
    EXPECT_TRUE(logged("Fwstate 1: Unrecognized"));
}

TEST_F(Enumeration, BusFilterTargetAndSerialPatternNarrowTheList) {
    standardStack();
    prepare({"VRK-M2", "VRK-P3", "Stackwell", "HVRK-Listed"},
            kDrives + std::string("[HVRK-Listed]\nInquiryStd=Tape:MORVALE HVRK????????????????\n"
                                  "UpdateAlgorithm=morvale_vrk\nAutoFileVersion=V522\nAutoFileName=H.IMG\n"));
    // Without a filter both adapters are searched; the IDE adapter's drive is listed last.
    ASSERT_EQ(scsienumerate(SE_LIST), 5);
    EXPECT_EQ(listed().back()->busclass, BUSCLASS_ATAPI);

    wx.busfilter = BUS_ATAPI;
    ASSERT_EQ(scsienumerate(SE_LIST), 1);
    EXPECT_EQ(listed()[0]->state, FW_CURRENT);
    EXPECT_TRUE(logged("\"\\\\.\\Scsi0:\": SCSI/FC: Wrong bus: Controller skipped"));

    wx.busfilter = 0;
    wx.opt.has_t = true;
    wx.opt.target = 1;
    ASSERT_EQ(scsienumerate(SE_LIST), 1);
    EXPECT_EQ(listed()[0]->number, 1);
    EXPECT_STREQ(listed()[0]->serial, "S000000601");

    wx.opt.has_t = false;
    wx.opt.has_s = true;
    std::snprintf(wx.opt.serial, sizeof wx.opt.serial, "S*0?");
    ASSERT_EQ(scsienumerate(SE_LIST), 3);
    for (scsidev* d : listed()) EXPECT_EQ(d->serial[0], 'S');
}

TEST_F(Enumeration, ChangersComeAfterTheDrivesInTheOrderedList) {
    standardStack();
    prepare({"VRK-M2", "VRK-P3", "Stackwell", "HVRK"}, kDrives);
    ASSERT_EQ(scsienumerate(SE_LIST_ORDERED), 4);
    auto v = listed();
    EXPECT_EQ(scsidev_pdt(v.back()), 8);
    EXPECT_EQ(v.back()->number, 3);  // numbered in discovery order, before the reordering
    EXPECT_EQ(v[2]->number, 2);
    EXPECT_EQ(devlist_changers, 1);
}

// One drive per case: its revision against the section's automatic version and compare control.
TEST_F(Enumeration, FirmwareStatesFromTheVersions) {
    struct Case {
        const char* keys;
        const char* revision;
        int state;
    };
    const Case cases[] = {
        {"AutoFileVersion=??07\nCompareControl=23\nAutoFileName=F.IMG", "1207", FW_CURRENT},
        {"AutoFileVersion=??07\nCompareControl=23\nAutoFileName=F.IMG", "1206", FW_OUTOFDATE},
        {"AutoFileVersion=??07\nCompareControl=23\nAutoFileName=F.IMG", "1208", FW_NEWER},
        // The places are compared in the order given: the first difference decides.
        {"AutoFileVersion=??07\nCompareControl=23\nAutoFileName=F.IMG", "1216", FW_NEWER},
        {"AutoFileVersion=??07\nCompareControl=32\nAutoFileName=F.IMG", "1216", FW_OUTOFDATE},
        {"AutoFileVersion=v430\nAutoFileName=F.IMG", "V420", FW_OUTOFDATE},
        {"AutoFileVersion=V420\nAutoFileName=F.IMG", "v420", FW_CURRENT},
        {"AutoFileVersion=V420\nReplaceVersion=V4[0-2]?\nAutoFileName=F.IMG", "V420", FW_OUTOFDATE},
        {"AutoFileVersion=V430", "V420", FW_NEEDSALTERNATE},
        {"AutoFileVersion=V430\nAutoFileName=F.IMG\nCompareControl=x", "V420", FW_OUTOFDATE},
    };
    int scsi = addAdapter();
    std::vector<std::string> names;
    std::string body;
    int n = 0;
    for (const Case& c : cases) {
        std::string product = wx_format("CASE%02d", n);
        names.push_back(product);
        body += section(product, "Tape:MORVALE " + product + "??????????????",
                        std::string("UpdateAlgorithm=morvale_vrk\n") + c.keys);
        attach(scsi, n, makeDrive("VRK-M2", [&](sim::Profile& p) {
                   p.identity.product = product;
                   p.identity.revision = c.revision;
               }));
        ++n;
    }
    // An algorithm that needs the DOS build.
    names.push_back("DOSALG");
    body += section("DOSALG", "Tape:MORVALE DOSALG??????????????",
                    "UpdateAlgorithm=dorwick_travan\nAutoFileVersion=V430\nAutoFileName=F.FLS");
    attach(scsi, n++, makeDrive("VRK-M2", [](sim::Profile& p) { p.identity.product = "DOSALG"; }));
    prepare(names, body);
    ASSERT_EQ(scsienumerate(SE_LIST), n);
    auto v = listed();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(v[i]->state, cases[i].state) << "case " << i;
    EXPECT_EQ(v.back()->state, FW_NEEDSDOS);
    // A section without CompareControl compares all four places.
    EXPECT_TRUE(logged("autoupdate_compare: curver=V420 newver=V430 autover=V430 cmpcontrol=0123 cmpstat=-1"));

    // -j: every state 5 and 6 counts as out of date.
    wx.opt.force = 1;
    ASSERT_EQ(scsienumerate(SE_LIST), n);
    v = listed();
    EXPECT_EQ(v[0]->state, FW_OUTOFDATE);
    EXPECT_EQ(v[2]->state, FW_OUTOFDATE);
    EXPECT_EQ(v[8]->state, FW_NEEDSALTERNATE);
}

TEST_F(Enumeration, DevicesInUseOrSilentAreKeptWithTheirFailure) {
    int scsi = addAdapter();
    auto silent = makeDrive("VRK-P3");
    attach(scsi, 1, makeDrive("VRK-M2"));
    attach(scsi, 2, silent, /*claimed=*/false);
    prepare({"VRK-M2", "VRK-P3"}, kDrives);
    // Another program holds the drive's class device.
    HANDLE other = CreateFileA("\\\\.\\Tape0", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    auto gone = silent->faults().transport(sim::Transport::TimedOut, {.opcode = 0x12, .nth = 1, .times = 10});
    ASSERT_EQ(scsienumerate(SE_LIST), 2);
    auto v = listed();
    EXPECT_EQ(v[0]->state, FW_INUSE);
    EXPECT_EQ(v[0]->inaccessible, INACC_INUSE);
    EXPECT_EQ(v[1]->state, FW_INACCESSIBLE);
    EXPECT_EQ(v[1]->inaccessible, INACC_COMMAND);
    // The saved failures are what opening them reports.
    EXPECT_EQ(scsidev_open(0, v[0]), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8272: \"\\\\.\\Tape0\""), std::string::npos);
    EXPECT_NE(error_pending_text().find("Operating system error 32"), std::string::npos) << error_pending_text();
    EXPECT_EQ(scsidev_open(0, v[1]), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8276"), std::string::npos);
    EXPECT_NE(error_pending_text().find("Operating system error 1117"), std::string::npos) << error_pending_text();
    CloseHandle(other);
    // Once free, the drive opens when asked to try anyway.
    EXPECT_EQ(scsidev_open(OPEN_ANYWAY, v[0]), 0);
    scsidev_close(v[0]);
}

TEST_F(Enumeration, OptionalInquiryAndVpdChecksChooseTheSection) {
    int scsi = addAdapter();
    // VPD page 0xC0 with a page length of 20: the OEM code is at byte 20.
    std::vector<uint8_t> c0(24, 0);
    c0[0] = 0x01;
    c0[1] = 0xC0;
    c0[3] = 20;
    std::memcpy(c0.data() + 20, "QX7-", 4);
    attach(scsi, 1, makeDrive("VRK-M2", [&](sim::Profile& p) { addVpdPage(p, 0xC0, c0); }));
    const std::string istd = "Tape:MORVALE VRK-M2??????????????";
    const std::string tail = "UpdateAlgorithm=morvale_vrk\nAutoFileVersion=V420\nAutoFileName=F.IMG";
    std::string body = section("WrongSerial", istd, "VpdAscii=0x80:4:X*\n" + tail) +
                       section("WrongHex", istd, "InquiryStdHex=0:0180*\nVpdHex=0x80:4:5531*\n" + tail) +
                       section("BadOffset", istd, "InquiryStdAscii=200:*\n" + tail) +
                       section("WrongOem", istd, "InquiryCFR_OEM=QX8\n" + tail) +
                       section("Right", istd,
                               "InquiryStdAscii=8:MORVALE*\nInquiryStdHex=0:0180*\nVpdAscii=128:4:U0000*\n"
                               "VpdHex=0x80:4:5530*\nInquiryCFR_OEM=\"QX{7,8}\"\n" +
                                   tail);
    prepare({"WrongSerial", "WrongHex", "BadOffset", "WrongOem", "Right"}, body);
    ASSERT_EQ(scsienumerate(SE_LIST), 1);
    EXPECT_STREQ(devlist->section->name, "Right");
    EXPECT_STREQ(devlist->oem, "QX7");
    EXPECT_EQ(devlist->state, FW_CURRENT);
    EXPECT_TRUE(logged("[WrongSerial] VpdAscii=\"0x80:4:X*\", Data=\"U000000401\": Mismatch"));
    EXPECT_TRUE(logged("[WrongHex] VpdHex=\"0x80:4:5531*\", Data=\"55303030303030343031\": Mismatch"));
    EXPECT_TRUE(logged("[BadOffset] InquiryStdAscii=\"200:*\": Device returned insufficent data"));
    EXPECT_TRUE(logged("[WrongOem] InquiryCFR_OEM=\"QX8\", Data=\"QX7\": Mismatch"));
    EXPECT_TRUE(logged("[Right] InquiryCFR_OEM=\"QX{7,8}\", Data=\"QX7\": Match"));
}

TEST_F(Enumeration, DrivesThatHangOnVpdRequestsAreNeverAskedForOne) {
    int scsi = addAdapter();
    auto old = makeDrive("Pelmar 7TQ52-311", [](sim::Profile& p) {
        p.identity.vendor = "TANDBERG";
        p.identity.product = "TR4 4/8GB";
    });
    attach(scsi, 1, old);
    const std::string keys = "UpdateAlgorithm=standard\nAutoFileVersion=A311\nAutoFileName=T.IMG";
    prepare({"AnyOem", "TR4"}, section("AnyOem", "Tape:TANDBERGTR4 4/8GB???????????", "InquiryCFR_OEM=*\n" + keys) +
                                   section("TR4", "Tape:TANDBERGTR4 4/8GB???????????", "VpdAscii=0x80:4:*\n" + keys));
    old->clearTrace();
    ASSERT_EQ(scsienumerate(SE_LIST), 1);
    EXPECT_TRUE(devlist->flags & SDF_NOVPD);
    EXPECT_EQ(devlist->state, FW_UNRECOGNIZED);  // the VPD checks cannot match
    // Not even a pattern that takes any OEM code: the page was never had.
    EXPECT_TRUE(logged("[AnyOem] InquiryCFR_OEM=\"*\": Device returned insufficent data"));
    for (const auto& e : old->trace())
        if (e.opcode() == 0x12) {
            EXPECT_EQ(e.cdb[1] & 0x01, 0) << "a VPD request reached the drive";
        }
    uint8_t buf[64];
    EXPECT_EQ(scsicmd_inquiry(devlist, VPD_PAGE | 0x80, buf, 64), -1);
    EXPECT_TRUE(lastfail_sense(5, 0x24));
}

TEST_F(Enumeration, InquiryDataTableIsReadInsideTheAnswer) {
    // A bus claiming 200 units whose chain runs off the end of the answer, then loops.
    std::vector<uint8_t> buf(256, 0);
    buf[0] = 2;  // two buses
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(buf.data() + at, &v, 4); };
    buf[4] = 200;  // bus 0: units
    buf[5] = 7;
    put32(8, 24);
    buf[12] = 1;  // bus 1: one unit, beyond the answer
    put32(16, 4000);
    // Entry at 24: target 3, a data length larger than the answer, next at 96.
    buf[24 + 1] = 3;
    put32(24 + 4, 5000);
    put32(24 + 8, 96);
    // Entry at 96: target 4, 40 bytes, next back at 24 (a loop).
    buf[96 + 1] = 4;
    put32(96 + 4, 40);
    put32(96 + 8, 24);
    auto buses = parse_inquiry_data(buf.data(), 140);
    ASSERT_EQ(buses.size(), 2u);
    ASSERT_EQ(buses[0].units.size(), 2u);
    EXPECT_EQ(buses[0].initiator, 7);
    EXPECT_EQ(buses[0].units[0].target, 3);
    EXPECT_EQ(buses[0].units[0].inquiry.size(), 140u - 24 - 12);
    EXPECT_EQ(buses[0].units[1].target, 4);
    EXPECT_EQ(buses[0].units[1].inquiry.size(), 140u - 96 - 12);  // cut at the end of the answer
    EXPECT_TRUE(buses[1].units.empty());
    // An answer shorter than its bus table.
    EXPECT_TRUE(parse_inquiry_data(buf.data(), 3).empty());
    EXPECT_EQ(parse_inquiry_data(buf.data(), 12).size(), 1u);
}

// A port whose unit list the test writes: one bus, one unit of target 3 that comes without a byte
// of INQUIRY data (the length field 0), as a damaged or odd driver may list it.
class UnitListPort : public pf::win32::KernelObject {
public:
    UnitListPort() : KernelObject(pf::win32::ObjectKind::Device) {}
    DWORD ioControl(DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned, OVERLAPPED*) override {
        *returned = 0;
        if (code != IOCTL_SCSI_GET_INQUIRY_DATA) return ERROR_INVALID_FUNCTION;
        uint8_t answer[32] = {};
        answer[0] = 1;                        // one bus
        answer[4] = 1;                        // one unit
        answer[5] = 7;                        // initiator id
        answer[8] = 16;                       // its entry at 16
        answer[16 + 1] = 3;                   // target 3, LUN 0, not claimed, no INQUIRY bytes, last
        const DWORD n = std::min<DWORD>(sizeof answer, outSize);
        std::memcpy(out, answer, n);
        *returned = n;
        return 0;
    }
};

class UnitListPorts : public pf::win32::DeviceNamespace {
public:
    pf::win32::DeviceOpenResult open(std::string_view name, DWORD, DWORD, DWORD, DWORD) override {
        if (strncasecmp(std::string(name).c_str(), "Scsi0:", 6) != 0)
            return pf::win32::DeviceOpenResult::fail(ERROR_FILE_NOT_FOUND);
        return pf::win32::DeviceOpenResult::ok(new UnitListPort);
    }
};

TEST_F(Enumeration, AUnitListedWithoutInquiryDataIsShownAsEmptyAndTheWalkGoesOn) {
    pf::win32::storage::install(nullptr);
    pf::win32::state().registry().setString(pf::win32::RegistryRoot::LocalMachine,
                                            "HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0", "Driver", "oddport", true);
    pf::win32::state().setDeviceNamespace(std::make_shared<UnitListPorts>());
    prepare({"VRK-M2"}, kDrives);
    // The unit is listed with zeros for its INQUIRY data and shown as a device that gives no
    // identification (never a tape drive); the walk ends normally.
    int listed = -2;
    EXPECT_EQ(exitCode([&] { listed = scsienumerate(SE_SCREEN | SE_LIST); }), -1) << logText();
    EXPECT_EQ(listed, 0);
    EXPECT_TRUE(logged("    0   3   0   No    00 00 00 00 00 00 00 00")) << logText();
    EXPECT_TRUE(logged("\\\\.\\Scsi0:\" 0:0:3.0 S/N \"\": Fwstate 0: Not classified")) << logText();
    EXPECT_TRUE(logged("(the device gives no identification)")) << logText();
    pf::win32::state().setDeviceNamespace(nullptr);
}

TEST_F(Enumeration, APortWithManyUnitsIsReadWhole) {
    int scsi = addAdapter();
    // More units than the first 2048-byte answer holds.
    for (int t = 0; t < 9; ++t)
        for (int l = 0; l < 5; ++l) attach(scsi, t == 7 ? 9 + l : t, makeDrive("VRK-M2"), false, t == 7 ? 0 : l);
    prepare({"VRK-M2"}, kDrives);
    EXPECT_EQ(scsienumerate(SE_LIST), 45);
    EXPECT_TRUE(logged("IOCTL_SCSI_GET_INQUIRY_DATA: bufsize 4096"));
    wx.opt.lun0only = 1;
    EXPECT_EQ(scsienumerate(SE_LIST), 13);
}

TEST_F(Enumeration, SimulatedDevicesComeFromTheSections) {
    prepare({"VRK-M2", "VRK-P3", "Stackwell", "HVRK"}, kDrives);
    wx.simulation = true;
    ASSERT_EQ(scsienumerate(SE_LIST), 3);
    auto v = listed();
    EXPECT_EQ(v[0]->name, "Tape0");
    EXPECT_EQ(v[1]->name, "Tape1");
    EXPECT_EQ(v[2]->name, "Changer0");
    EXPECT_STREQ(v[2]->serial, "Stackwell");
    EXPECT_EQ(v[1]->target, 1);
    // Wildcards become their lowest characters; "?" at byte 33 becomes ".".
    EXPECT_EQ(scsidev_ident(v[0]), "MORVALE  VRK-M20000000000 0.00");
    EXPECT_EQ(v[0]->state, FW_OUTOFDATE);
}

class ReportVerbs : public Enumeration {};

TEST_F(ReportVerbs, ListShowsEachDeviceWithItsNotes) {
    int scsi = addAdapter();
    std::vector<uint8_t> c0(96, 0);
    c0[0] = 0x01;
    c0[1] = 0xC0;
    c0[3] = 92;
    std::memcpy(c0.data() + 36, "AB1", 3);
    attach(scsi, 1, makeDrive("VRK-M2", [&](sim::Profile& p) { addVpdPage(p, 0xC0, c0); }));
    attach(scsi, 2, makeDrive("Pelmar 7TQ52-311"));
    attach(scsi, 3, makeDrive("VRK-P3"));
    writeIni({"VRK-M2", "VRK-P3"},
             section("VRK-M2", "Tape:MORVALE VRK-M2??????????????",
                     "UpdateAlgorithm=dorwick_tr7\nAutoFileVersion=V430\nAutoFileName=F.DFI") +
                 section("VRK-P3", "Tape:MORVALE VRK-P3??????????????",
                         "UpdateAlgorithm=dorwick_qic3080\nAutoFileVersion=V620\nAutoFileName=F.FLS"));
    EXPECT_EQ(run({"list", "-i", iniPath()}), 0);
    EXPECT_NE(out().find("  0  0:0:1.0        MORVALE  VRK-M2           V420 Tape     S/N U000000401\n"
                         "     OEM code: AB1\n\n"),
              std::string::npos)
        << out();
    EXPECT_NE(out().find("S/N PL00000001\n     Note: no device section"), std::string::npos);
    EXPECT_NE(out().find("S/N S000000601\n     Note: updating this device needs the DOS build"), std::string::npos);
}

TEST_F(ReportVerbs, ATapeThatCannotBeSavedAtTheEndMakesTheRunAFailure) {
    // The drive keeps its tape in an image; the disk under it fills up, then has room again.
    auto drive = makeDrive("VRK-M2");
    const std::string image = tmp().file("tape.img");
    std::vector<std::string> reports;
    int scsi = addAdapter();
    attach(scsi, 1, drive);
    writeIni({"VRK-M2"}, section("VRK-M2", "Tape:MORVALE VRK-M2??????????????",
                                 "UpdateAlgorithm=dorwick_tr7\nAutoFileVersion=V430\nAutoFileName=F.DFI"));
    for (bool full : {true, false}) {
        reports.clear();
        drive->keepInImage(image, [&](const std::string& e) { reports.push_back(e); });
        stack_->onClose([drive] { return drive->closeImage(); });
        std::optional<sim::FaultScope> disk;
        if (full) disk = drive->faults().imageFull(100);
        EXPECT_EQ(full ? 4 : 0, run({"list", "-i", iniPath()})) << full;
        EXPECT_NE(std::string::npos, out().find("VRK-M2")) << out();
        EXPECT_EQ(full ? 1u : 0u, reports.size()) << full;
        if (full && !reports.empty()) {
            EXPECT_NE(std::string::npos, reports[0].find("no space left on the device")) << reports[0];
        }
        EXPECT_TRUE(logged(full ? "exit(4)" : "exit(0)")) << logText();
        EXPECT_TRUE(std::filesystem::exists(image) != full) << full;
        wx_reset();
        start();
    }
}

TEST_F(ReportVerbs, StatusMachineLinesCountEveryState) {
    int scsi = addAdapter();
    attach(scsi, 1, makeDrive("VRK-M2"));
    attach(scsi, 2, makeDrive("VRK-P3"));
    attach(scsi, 3, makeDrive("Pelmar 7TQ52-311"));
    writeIni({"VRK-M2", "VRK-P3"}, kDrives);
    EXPECT_EQ(run({"status", "-r", "-i", iniPath()}), 0);
    EXPECT_EQ(out().rfind("##Wexmoor_status=1\n", 0), 0u) << out();
    EXPECT_NE(out().find("##Device=0:0:1.0,Tape,MORVALE VRK-M2          ,V420,V420,V430,9,Out of date\n"),
              std::string::npos)
        << out();
    EXPECT_NE(out().find("##Device=0:0:2.0,Tape,MORVALE VRK-P3          ,V630,V630,V620,6,Newer\n"),
              std::string::npos);
    EXPECT_NE(out().find("##FwStateUnrecognized=1\n##FwStateInaccessible=0\n##FwStateInUse=0\n##FwStateIgnored=0\n"
                         "##FwStateCurrent=0\n##FwStateNewer=1\n##FwStateNeedsDOS=0\n##FwStateNeedsAlternate=0\n"
                         "##FwStateOutOfDate=1\n"),
              std::string::npos);
}

TEST_F(ReportVerbs, StatusWithoutTapeDevicesEndsWithCodeFour) {
    int scsi = addAdapter();
    attach(scsi, 1, makeDrive("VDISK"));
    writeIni({"VRK-M2"}, kDrives);
    EXPECT_EQ(run({"status", "-r", "-i", iniPath()}), 4);
    const std::string& o = out();
    size_t banner = o.find("Wexmoor Tape Firmware Utility");
    size_t last = o.find("##FwStateOutOfDate=0\n");
    size_t nodev = o.find("No devices found.");
    size_t err = o.find("status error: WEXMOOR8510: No tape drives or libraries found");
    EXPECT_EQ(o.rfind("##Wexmoor_status=1\n", 0), 0u);
    EXPECT_TRUE(banner != std::string::npos && last != std::string::npos && nodev != std::string::npos &&
                err != std::string::npos)
        << o;
    EXPECT_LT(banner, last);
    EXPECT_LT(last, nodev);
    EXPECT_LT(nodev, err);  // the pending error is printed when the program ends
}

TEST_F(ReportVerbs, StatussimCyclesTheStatesOverTwelveSections) {
    std::vector<std::string> names;
    std::string body;
    for (int i = 0; i < 12; ++i) {
        std::string n = wx_format("DRIVE%02d", i);
        names.push_back(n);
        body += section(n, "Tape:MORVALE " + n + "?????????????", "UpdateAlgorithm=morvale_vrk\nAutoFileVersion=V100");
    }
    writeIni(names, body);
    EXPECT_EQ(run({"statussim", "-r", "-i", iniPath()}), 0);
    EXPECT_NE(out().find(",1,Unrecognized\n"), std::string::npos);
    EXPECT_NE(out().find("##FwStateUnrecognized=2\n##FwStateInaccessible=2\n##FwStateInUse=2\n##FwStateIgnored=1\n"
                         "##FwStateCurrent=1\n##FwStateNewer=1\n##FwStateNeedsDOS=1\n##FwStateNeedsAlternate=1\n"
                         "##FwStateOutOfDate=1\n"),
              std::string::npos)
        << out();
}

TEST_F(ReportVerbs, InquiryDumpsTheStandardDataAndTheListedPages) {
    int scsi = addAdapter();
    // Page 0xC0 answers with another page code.
    attach(scsi, 1, makeDrive("VRK-M2", [](sim::Profile& p) { addVpdPage(p, 0xC0, {0x01, 0xC1, 0x00, 0x02, 0xAA, 0xBB}); }));
    writeIni({"VRK-M2"}, kDrives);
    EXPECT_EQ(run({"inquiry", "-i", iniPath()}), 0);
    const std::string& o = out();
    EXPECT_NE(o.find("\n0 0:0:1.0 [MORVALE  VRK-M2           V420]\nInquiry:\n"
                     "   0: 01 80 02 02 35 00 00 38 4D 4F 52 56 41 4C 45 20    \"....5..8MORVALE \"\n"),
              std::string::npos)
        << o;
    size_t p0 = o.find("VPD page 0x00:\n   0: 01 00 00 05 00 80 83 C0 C1");
    size_t p80 = o.find("VPD page 0x80:\n   0: 01 80 00 0A 55 30");
    size_t p83 = o.find("VPD page 0x83:\n");
    size_t stop = o.find("Requested page 0xc0, got 0xc1: VPD scan discontinuted for this device\n");
    EXPECT_TRUE(p0 != std::string::npos && p80 != std::string::npos && p83 != std::string::npos &&
                stop != std::string::npos)
        << o;
    EXPECT_LT(p0, p80);
    EXPECT_LT(p80, p83);
    EXPECT_LT(p83, stop);
}

TEST_F(ReportVerbs, ScanShowsPortsAdaptersAndEveryDevice) {
    int scsi = addAdapter();
    attach(scsi, 2, makeDrive("VDISK"));
    attach(scsi, 9, makeDrive("VRK-M2"));
    writeIni({"VRK-M2"}, kDrives);
    EXPECT_EQ(run({"scan", "-i", iniPath()}), 0);
    const std::string& o = out();
    size_t disk = o.find("  0:0:2.0\n     VIRTUAL  VDISK            1.00  Disk\n");
    size_t hba = o.find("  0:0:7.0\n     vrkport                         Adapter\n");
    size_t tape = o.find("  0:0:9.0\n     MORVALE  VRK-M2           V420  Tape\n");
    EXPECT_NE(o.find("1 host adapter(s) found\nSCSI ports:\nPort 0 bus 0: driver vrkport\n"), std::string::npos) << o;
    EXPECT_TRUE(disk != std::string::npos && hba != std::string::npos && tape != std::string::npos) << o;
    // The adapter row stands before the first target at or above its own id.
    EXPECT_LT(disk, hba);
    EXPECT_LT(hba, tape);
}

TEST_F(ReportVerbs, NoStorageStackMeansNoHostAdapter) {
    pf::win32::storage::install(nullptr);
    writeIni({"VRK-M2"}, kDrives);
    EXPECT_EQ(run({"scan", "-i", iniPath()}), 4);
    EXPECT_NE(out().find("scan error: WEXMOOR8115: No host adapters found"), std::string::npos) << out();
    start();
    EXPECT_EQ(run({"list", "-b", "scsi", "-i", iniPath()}), 4);
    EXPECT_NE(out().find("WEXMOOR8115: No SCSI/FC host adapters found"), std::string::npos) << out();
    // status says so too, and does not end as a report of nothing to do.
    start();
    EXPECT_EQ(run({"status", "-r", "-i", iniPath()}), 4);
    size_t none = out().find("No devices found.");
    size_t err = out().find("status error: WEXMOOR8115: No host adapters found");
    EXPECT_TRUE(none != std::string::npos && err != std::string::npos && none < err) << out();
}

}  // namespace

namespace {

// The shipped ini file knows the virtual drives: each updatable profile is one revision behind.
TEST_F(Enumeration, TheShippedIniFileMatchesTheVirtualDrives) {
    int port = addAdapter();
    const char* const updatable[] = {"VRK-M2", "VRK-P3", "VRK TQ160", "HVRK220", "HVRK320", "HVRK600"};
    int target = 0;
    for (const char* p : updatable) attach(port, target++, makeDrive(p));
    attach(port, target++, makeDrive("VRK1"));  // recognised, never updated automatically
    loadShippedMessages();
    wx.opt.has_i = true;
    std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", (vrktest::sourceRoot() + "/data/Wexmoor.ini").c_str());
    prof_preload();
    ASSERT_EQ(scsienumerate(SE_LIST), 6);
    int i = 0;
    for (scsidev* d = devlist; d; d = d->next, ++i) {
        EXPECT_EQ(d->state, FW_OUTOFDATE) << updatable[i];
        EXPECT_EQ(d->alg != nullptr, true) << updatable[i];
        EXPECT_EQ(d->newver[0], 'V');
        EXPECT_GT(std::string(d->newver), std::string(d->enumver)) << updatable[i];
    }
}

}  // namespace
