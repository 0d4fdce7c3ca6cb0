#include "compliance/tests/oem/mode_pages.h"

namespace oem {

namespace {

constexpr ui8 kPeripheralPage = 0x09;
constexpr ui8 kZuntPage = 0x3E;

modesteps::Pages krtPages() {
    modesteps::Pages p(true);
    p.writeDelay = 0x012C;
    p.configLegalBits = 0x03;
    return p;
}

modesteps::Pages vqPages() {
    modesteps::Pages p(true);
    p.extra = {kPeripheralPage, 0x30};
    p.walked = {{kPeripheralPage, 28, " - Get current values on periph. dev. page"},
                {kZuntPage, 16, " - Get current values on Zunt page"}};
    p.allPages = 160;
    p.writeDelay = 0x0064;
    p.dataOutBound = 0xD0000;
    p.eepromPage = 0x30;
    // The VQ drive's default maximum burst size is its own.
    p.burstDefaults = false;
    return p;
}

}  // namespace

const modesteps::Pages& KrtModePages() {
    static const modesteps::Pages p = krtPages();
    return p;
}

const modesteps::Pages& VqModePages() {
    static const modesteps::Pages p = vqPages();
    return p;
}

}  // namespace oem

namespace {

using modesense::Test;
using modesel::PageTest;

// ---- the VQ drive's own pages ------------------------------------------------------------------------

// The peripheral device page's defaults written back (it keeps saved parameters).
void restorePeripheralDefaults(Steps& s) {
    utilities* u = s.ctx.utils;
    log_msg(" - Peripheral dev. page has saved params...");
    log_msg("   ...thus restore default values for that page");
    log_msg(" - Get default values on peripheral dev. page");
    s.hold(u->GetModePage10(0x80, 0x09, 32) != 1);
    log_msg(" - Copy these parameters to write buffer");
    modesteps::DataCopy(true, 32);
    log_msg(" - Restore default params to peripheral dev. page");
    dmarst("A");
    s.options(kGood);
    s.pass(modesteps::ModeSelect(true, s.lun(0x10), 32));
}

// One byte of the page's current values changed by MODE SELECT.
void changePeripheral(Steps& s, const char* line, ui32 at, ui8 value) {
    log_msg(" - Get current values on periph. dev. page");
    s.hold(s.ctx.utils->GetModePage10(0x00, 0x09, 32) != 1);
    log_msg(" - Copy these parameters to write buffer");
    modesteps::DataCopy(true, 32);
    log_msg("%s", line);
    put_byte("W", at, value);
    dmarst("A");
    s.options(kGood);
    s.pass(modesteps::ModeSelect(true, s.lun(0x10), 32));
}

void peripheralDefaultsBody(Steps& s, ModesenseVrk3Morvale& t) {
    s.options(kGood);
    restorePeripheralDefaults(s);
    s.hold(s.ctx.utils->GetModePage10(0x80, 0x09, 32) != 1);
    modesteps::HeaderAndDescriptor(s, t, true, 32);
    log_msg(" - Verify the contents of the returned page");
    for (ui32 b = 16; b <= 31; ++b) {
        const ui8 expected = b == 16 ? 0x09 : b == 17 ? 0x0E : b == 30 ? 0x0A : 0x00;
        s.hold(t.CheckReadBufferByte(expected, static_cast<ui16>(b)) != 1);
    }
    changePeripheral(s, " - Set new reselection retry value", 30, 5);
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    log_msg(" - Get current values on periph. dev. page");
    s.hold(s.ctx.utils->GetModePage10(0x00, 0x09, 32) != 1);
    log_msg(" - Verify reselection retry is a saved param.");
    s.hold(t.CheckReadBufferByte(5, 30) != 1);
    restorePeripheralDefaults(s);
    log_msg(" - Verify FORCE8 feature");
    changePeripheral(s, " - Set FORCE8 feature", 31, 1);
    log_msg(" - Negotiating for 16-bit (wide) transfers");
    // Wide negotiation needs a tester card: the simulated tester raises here.
    wide_mode(2);
}

void zuntDefaultsBody(Steps& s, ModesenseVrk3Morvale& t) {
    s.options(kGood);
    s.hold(s.ctx.utils->GetModePage10(0x80, 0x3E, 20) != 1);
    modesteps::HeaderAndDescriptor(s, t, true, 20);
    log_msg(" - Verify the contents of the returned page");
    const ui8 expected[4] = {0x3E, 0x02, 0x00, 0x00};
    for (ui16 b = 0; b < 4; ++b) s.hold(t.CheckReadBufferByte(expected[b], static_cast<ui16>(16 + b)) != 1);
}

// Every illegal value of the Zunt (0x3E, 20 bytes) or peripheral device page (0x09, 32 bytes)
// refused with its field pointer.
void pageProbesBody(Steps& s, ui8 page) {
    using modesteps::PageList;
    using modesteps::Pointers;
    using modesteps::Uniform;
    const bool zunt = page == oem::kZuntPage;
    s.options(kGood);
    set_fixed(0);
    PageList list(s, oem::VqModePages());
    list.read(page, zunt ? 20 : 32, zunt ? nullptr : " - Get peripheral device page");
    list.pageCodes();
    list.pageLengths(zunt ? 0x02 : 0x0E);
    if (zunt) {
        list.bitWalk(18, 0xFC);
        list.accepted();
        list.bitWalk(19);
        return;
    }
    list.bitWalk(18, 0xFF, Uniform(7), 18);  // interface identifier, 2 bytes
    list.bitWalk(19, 0xFF, Uniform(7), 18);
    for (ui32 n = 20; n <= 23; ++n) list.bitWalk(n);
    for (ui32 n = 24; n <= 27; ++n) list.bitWalk(n, 0xFF, Uniform(7), 24);  // vendor-specific field
    for (ui32 n = 28; n <= 29; ++n) list.bitWalk(n);
    for (int v = 0; v <= 0xFF; ++v) {
        if (v >= 4 && v <= 10) continue;  // the reselection retry count
        list.change(modesteps::kSetValue, 30, static_cast<ui8>(v), static_cast<ui8>(v), " - This is an illegal value");
        list.rejected(7, 30);
    }
    list.restore(30);
    list.bitWalk(31, 0xFA);  // FORCE8 (bit 0) and bit 2 are the host's
}

// The VQ all-pages reply: header, block descriptor, the pages of its map, the Zunt page last.
void allPageOrderingBody(Steps& s) {
    constexpr ui16 kTotal = 164;
    s.options(kGood);
    log_msg(" - Get all mode pages");
    dmarst("A");
    s.pass(modesteps::ModeSense(true, s.lun(), 0x3F, kTotal));
    if (get_f_stats("BR") < kTotal) {
        log_msg(" - Target returned 0x%04X bytes of all pages, 0x%04X expected", get_f_stats("BR"), kTotal);
        s.fail();
    }
    auto recreate = [&] {
        dmarst("A");
        log_msg(" - Re-create all pages in Z-Edaz write buf.");
        modesteps::DataCopy(true, kTotal);
    };
    auto send = [&](ui16 length) {
        log_msg(" - Send the log pages back down to target");
        s.options(kGood);
        s.pass(modesteps::ModeSelect(true, s.lun(0x10), length));
    };
    recreate();
    log_msg(" - Remove no log pages from data");
    send(kTotal);
    const struct {
        const char* line;
        ui16 at, size;
    } kRemovals[] = {
        {" - Remove error recovery page from data", 16, 12}, {" - Remove discon/recon page from data", 28, 16},
        {" - Remove peripheral device page from data", 44, 16}, {" - Remove control mode page from data", 60, 12},
        {" - Remove data comp. page from data", 72, 16},     {" - Remove device config. page from data", 88, 16},
        {" - Remove medium part. page from data", 104, 8},   {" - Remove tape alert page from data", 112, 12},
        {" - Remove secure tape page from data", 124, 36},
    };
    for (const auto& r : kRemovals) {
        recreate();
        log_msg("%s", r.line);
        for (ui32 from = r.at + r.size; from < kTotal; ++from) put_byte("W", from - r.size, get_byte("R", from));
        send(static_cast<ui16>(kTotal - r.size));
    }
    recreate();
    log_msg(" - Remove Zunt page from data");
    send(kTotal - 4);
    recreate();
    log_msg(" - Re-arrange pages, to force error condition");
    log_msg(" - Hdr, blk, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X", 0x0A, 0x02, 0x09, 0x01, 0x0F,
            0x10, 0x11, 0x1C);
    for (ui32 k = 0; k < 12; ++k) {
        put_byte("W", 16 + k, get_byte("R", 60 + k));
        put_byte("W", 60 + k, get_byte("R", 16 + k));
    }
    send(kTotal);
}

const SubTestLines kRlecMax{"Validating RLEC bit max. value test", " - Passed val. of RLEC bit max. value test",
                            " - Failed val. of RLEC bit max. value test"};

}  // namespace

// ---- KRT --------------------------------------------------------------------------------------------

i16 ModesenseVrk3Krt::DeviceConfiguration(ui16 n) {
    return Guarded(n, modesense::Lines(Test::Config),
                   [&](Steps& s) { modesense::DefaultPageBody(s, *this, 0x10, oem::KrtModePages()); });
}

i16 ModeselVrk3Krt::DeviceConfiguration(ui16 n) {
    return Guarded(n, modesel::Lines(PageTest::Configuration),
                   [](Steps& s) { modesel::PageTestBody(s, PageTest::Configuration, oem::KrtModePages()); });
}

// ---- VQ MODE SENSE ------------------------------------------------------------------------------------

#define VRK_VQ_SENSE_WALK(Member, which, Body, ten)                                                        \
    i16 ModesenseVrk3Vq::Member(ui16 n) {                                                                  \
        return Guarded(n, modesense::Lines(Test::which), [](Steps& s) { Body(s, ten, oem::VqModePages()); }); \
    }
VRK_VQ_SENSE_WALK(PageCode6, PageCode6, modesense::PageCodeBody, false)
VRK_VQ_SENSE_WALK(PageCode10, PageCode10, modesense::PageCodeBody, true)
VRK_VQ_SENSE_WALK(AllocationLength6, Allocation6, modesense::AllocationBody, false)
VRK_VQ_SENSE_WALK(AllocationLength10, Allocation10, modesense::AllocationBody, true)
#undef VRK_VQ_SENSE_WALK

i16 ModesenseVrk3Vq::DbdBit6(ui16 n) {
    return Guarded(n, modesense::Lines(Test::Dbd6),
                   [&](Steps& s) { modesense::DbdBody(s, *this, false, oem::VqModePages()); });
}
i16 ModesenseVrk3Vq::DbdBit10(ui16 n) {
    return Guarded(n, modesense::Lines(Test::Dbd10),
                   [&](Steps& s) { modesense::DbdBody(s, *this, true, oem::VqModePages()); });
}
i16 ModesenseVrk3Vq::DisconnectReconnect(ui16 n) {
    return Guarded(n, modesense::Lines(Test::Disconnect),
                   [&](Steps& s) { modesense::DefaultPageBody(s, *this, 0x02, oem::VqModePages()); });
}
i16 ModesenseVrk3Vq::PeripheralDevice(ui16 n) {
    return Guarded(n, modesense::Lines(Test::Peripheral), [&](Steps& s) { peripheralDefaultsBody(s, *this); });
}
i16 ModesenseVrk3Vq::DeviceConfiguration(ui16 n) {
    return Guarded(n, modesense::Lines(Test::Config),
                   [&](Steps& s) { modesense::DefaultPageBody(s, *this, 0x10, oem::VqModePages()); });
}
i16 ModesenseVrk3Vq::Zunt(ui16 n) {
    return Guarded(n, modesense::Lines(Test::Zunt), [&](Steps& s) { zuntDefaultsBody(s, *this); });
}

// ---- VQ MODE SELECT -----------------------------------------------------------------------------------

i16 ModeselVrk3Vq::ListLength6(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("param. list len. (CDB-6)"),
                   [](Steps& s) { modesel::ListLengthBody(s, false, oem::VqModePages()); });
}
i16 ModeselVrk3Vq::ListLength10(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("param. list len. (CDB-10)"),
                   [](Steps& s) { modesel::ListLengthBody(s, true, oem::VqModePages()); });
}
i16 ModeselVrk3Vq::AllPageOrdering(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("all page ordering"), allPageOrderingBody);
}

#define VRK_VQ_PAGE_TEST(Member, which)                                                                       \
    i16 ModeselVrk3Vq::Member(ui16 n) {                                                                       \
        return Guarded(n, modesel::Lines(PageTest::which),                                                    \
                       [](Steps& s) { modesel::PageTestBody(s, PageTest::which, oem::VqModePages()); });       \
    }
VRK_VQ_PAGE_TEST(ReadWriteRecovery, Recovery)
VRK_VQ_PAGE_TEST(DisconnectReconnect, Disconnect)
VRK_VQ_PAGE_TEST(ControlPage, Control)
VRK_VQ_PAGE_TEST(DataCompression, Compression)
VRK_VQ_PAGE_TEST(DeviceConfiguration, Configuration)
VRK_VQ_PAGE_TEST(MediumPartition, Partition)
VRK_VQ_PAGE_TEST(TapeAlertParams, TapeAlert)
#undef VRK_VQ_PAGE_TEST

// Guarded: the user exception of the initiator switch fails the sub-test.
i16 ModeselVrk3Vq::RlecMaxValue(ui16 n) {
    return Guarded(n, kRlecMax, [](Steps& s) { modesel::PageTestBody(s, PageTest::RlecMax, oem::VqModePages()); });
}
i16 ModeselVrk3Vq::Zunt(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("Zunt"), [](Steps& s) { pageProbesBody(s, oem::kZuntPage); });
}
i16 ModeselVrk3Vq::PeripheralDevice(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("periph. device"), [](Steps& s) { pageProbesBody(s, oem::kPeripheralPage); });
}
i16 ModeselVrk3Vq::EepromPage(ui16 n) {
    return Guarded(n, modesel::Lines(PageTest::Eeprom),
                   [&](Steps& s) { modesel::EepromBody(s, *this, oem::VqModePages().eepromPage); });
}
