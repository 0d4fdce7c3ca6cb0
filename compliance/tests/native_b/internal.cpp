#include "compliance/tests/native_b/internal.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "compliance/tests/native_a/tape_steps.h"

namespace {

constexpr ui32 kChunk = 0x2000;

const SubTestLines kReadBufIds = VRK_SUB_TEST_LINES("read buf. ID's");
const SubTestLines kPageFF{"Validating Inq. page 0xFF test", " - Passed validation of inq. page 0xFF test",
                           " - Failed validation of inq. page 0xFF test"};
const SubTestLines kPfBit = VRK_SUB_TEST_LINES("send. diag. PF bit");
const SubTestLines kPage30 = VRK_SUB_TEST_LINES("send. diag. page 30");
const SubTestLines kPage98 = VRK_SUB_TEST_LINES("send. diag. page 98");
const SubTestLines kPage99 = VRK_SUB_TEST_LINES("send. diag. page 99");
const SubTestLines kPage3D = VRK_SUB_TEST_LINES("mode select page 3D");
const SubTestLines kReadBufId7 = VRK_SUB_TEST_LINES("read buf. ID=7");
const SubTestLines kSos{"Validating manuf. SOS feature", " - Passed validation of manuf. SOS feature",
                        " - Failed validation of manuf. SOS feature"};

struct Region {
    ui8 id;
    ui32 size;
};
const std::vector<Region> kGen2Regions = {{0x30, 0x100000}, {0x31, 0x40000},   {0x32, 0x20000},
                                          {0x33, 0x1000000}, {0x34, 0x1000000}, {0x35, 0x400000}};
const std::vector<Region> kGen3Regions = {{0x30, 0x100000}, {0x31, 0x40000}, {0x33, 0xF00000},
                                          {0x34, 0xF00000}, {0x35, 0x400000}};

void readRegions(Steps& s, const std::vector<Region>& regions) {
    s.options(kGood);
    for (const Region& r : regions) {
        log_msg(" - Readbuf ID = 0x%02X (FLASH - 1MB)", r.id);
        for (ui32 at = 0; at < r.size; at += kChunk) {
            dmarst("A");
            log_msg(" - Reading 0x%03X bytes at address 0x%03X", kChunk, at);
            s.pass(cdb10(0x3C, s.lun(0x02), r.id, static_cast<ui8>(at >> 16), static_cast<ui8>(at >> 8),
                         static_cast<ui8>(at), 0x00, 0x20, 0x00, 0));
            s.received(kChunk);
        }
    }
}

CString readText(ui32 from, ui32 count) {
    std::string t;
    for (ui32 i = 0; i < count; ++i) t += static_cast<char>(get_byte("R", from + i));
    return CString(t.c_str());
}

// The vendor page 0xFF and the unit serial number page, as the sub-tests read them.
i16 inquiryFF(const Steps& s) {
    dmarst("A");
    return cdb6(0x12, s.lun(0x01), 0xFF, 0, 46, 0);
}
i16 inquiry80(const Steps& s) {
    dmarst("A");
    return cdb6(0x12, s.lun(0x01), 0x80, 0, 14, 0);
}

// The console's streamed answer of generation 3 has been read to its end.
void consoleDrained(Steps& s, bool gen3) {
    if (!gen3) return;
    s.options(kCheckCondition);
    s.pass(cdb10(0x3C, s.lun(0x02), 0x37, 0, 0, 0, 0x00, 0xFF, 0xFF, 0));
    s.options(kGood);
}

void pageFFBody(Steps& s, bool gen3) {
    s.options(kGood);
    // The serial numbers the drive had, to be given back whatever the checks find.
    s.pass(inquiryFF(s));
    const CString oldVtr = readText(4, 10);
    s.pass(inquiry80(s));
    const CString oldOem = readText(4, 10);
    auto restore = [&] {
        log_msg(" - Set the serial numbers back to the drive's own");
        s.ctx.utils->SendSosCommand(CString("mfg VtrSerialNum ") + oldVtr);
        s.ctx.utils->SendSosCommand(CString("mfg OemSerialNum ") + oldOem);
    };
    try {
        log_msg(" - Set the VTR/Morvale serial number to \"Morvale567\"");
        s.pass(s.ctx.utils->SendSosCommand("mfg VtrSerialNum Morvale567"));
        consoleDrained(s, gen3);
        log_msg(" - Set the OEM serial number to \"OEM1234567\"");
        s.pass(s.ctx.utils->SendSosCommand("mfg OemSerialNum OEM1234567"));
        consoleDrained(s, gen3);
        s.pass(inquiryFF(s));
        s.received(46);
        s.readBytes({0x01, 0xFF, 0x00, 0x2A});
        if (readText(4, 10) != "Morvale567") s.fail(" - EOM SN != \"Morvale567\" from inquiry page 0x80 data");
        s.options(kGood);
        s.pass(inquiry80(s));
        if (readText(4, 10) != "OEM1234567") s.fail(" - EOM SN != \"OEM1234567\" from inquiry page 0x80 data");
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void pfBitBody(Steps& s) { SendDiagPfBitBody(s, 1, true); }

}  // namespace

void SendDiagPfBitBody(Steps& s, ui8 first, bool notSupportedLine) {
    s.options(kGood);
    log_msg(" - Prepare page 0x30 to send to target");
    for (ui32 i = 0; i <= 20; ++i) put_byte("W", i, 0);
    log_msg(" - Sending PF bit set, param list length = %d (0x%04X)", 0, 0);
    dmarst("A");
    s.pass(cdb6(0x1D, s.lun(0x10), 0, 0, 0, 0));
    s.options(kCheckCondition);
    for (ui8 n = first; n <= 20; ++n) {
        log_msg(" - Sending PF bit set, param list length = %d (0x%04X)", n, n);
        if (notSupportedLine) log_msg(" - Sending PF not supported and must be zero");
        dmarst("A");
        s.pass(cdb6(0x1D, s.lun(0x10), 0, 0, n, 0));
    }
}

namespace {

void putPage(const std::vector<ui8>& page) {
    for (ui32 i = 0; i < page.size(); ++i) put_byte("W", i, page[i]);
}

void page30Body(Steps& s) {
    s.options(kGood);
    RewindToBot(s);
    log_msg(" - Attempt to reset all PC's to default values");
    s.pass(cdb10(0x4C, s.lun(0x02), 0, 0, 0, 0, 0, 0, 0, 0));
    log_msg(" - Prepare page 0x30 to send to target");
    putPage({0x30, 0, 0, 0x10, 0, 0, 0x50, 0x20, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
    dmarst("A");
    s.options(kGood, 480, 0);
    log_msg(" - Start internal drive diagnostics testing (0x5020)");
    log_msg(" - SCSI I/O timeout in %d s. or %0.2f min.", 480, 8.0);
    log_msg(" - Waiting...");
    s.pass(cdb6(0x1D, s.lun(0x10), 0, 0, 20, 0));
    s.options(kGood);
}

void page99Body(Steps& s) {
    s.options(kGood);
    std::vector<ui8> page(22, 0);
    page[0] = 0x99;
    page[3] = 0x12;
    log_msg(" - Prepare page 0x99 to send to target");
    putPage(page);
    dmarst("A");
    log_msg(" - This should be accepted, but initiates nothing");
    s.pass(cdb6(0x1D, s.lun(0x10), 0, 0, 22, 0));
    log_msg(" - Prepare page 0x99 to send to target");
    page[5] = 0x1F;
    putPage(page);
    dmarst("A");
    s.options(kCheckCondition);
    log_msg(" - Start internal drive diagnostics testing");
    s.pass(cdb6(0x1D, s.lun(0x10), 0, 0, 22, 0));
}

void readBufferId7Body(Steps& s) {
    s.options(kGood);
    log_msg(" - Feature not supported for present personality");
}

void sosBody(Steps& s) {
    s.options(kGood);
    setfill_buf("W");
    dmarst("A");
    const char kLine[20] = "param eepersovr 1  ";  // two blanks and the NUL: 20 bytes
    for (ui32 i = 0; i < sizeof kLine; ++i) put_byte("W", i, static_cast<ui8>(kLine[i]));
    log_msg(" - Attack drive to force bugcheck upon EEPROM updates");
    for (int i = 0; i < 100; ++i) s.pass(cdb10(0x3B, s.lun(0x02), 0x11, 0, 0, 0, 0, 0, 20, 0));
}

// One manufacturing parameter that sub-test 7 changes: its kind and the value it is given.
struct MfgParam {
    const char* name;
    int kind;  // 0 quoted string, 1 number
};
const std::vector<MfgParam> kGen2Params = {
    {"OemSerialNum", 0}, {"VtrSerialNum", 0}, {"WWUIdentifier", 0}, {"ForceMfgRebuild", 1}, {"ManufMode", 1}};
const std::vector<MfgParam> kGen3Params = {{"OemSerialNum", 0}, {"VtrSerialNum", 0}, {"WWUIdentifier", 0}};

CString newValue(const MfgParam& p, const CString& old) {
    if (p.kind == 0) {
        char c[2] = {static_cast<char>((old.IsEmpty() ? 0 : old[0]) + 1), 0};
        return CString(c);
    }
    const bool set = std::strtoul(static_cast<const char*>(old), nullptr, 16) != 0;
    if (std::string(p.name) == "ForceMfgRebuild") return set ? "0x0000" : "0x0001";
    return set ? "0x00000000" : "0x00000001";
}

}  // namespace

// ---------------------------------------------------------------------------------------------

const InternalVrk2Morvale::SubTest<InternalVrk2Morvale> InternalVrk2Morvale::kRunOrder[9] = {
    &InternalVrk2Morvale::ReadBufferIds,  &InternalVrk2Morvale::InquiryPageFF,  &InternalVrk2Morvale::SendDiagPfBit,
    &InternalVrk2Morvale::SendDiagPage30, &InternalVrk2Morvale::SendDiagPage98, &InternalVrk2Morvale::SendDiagPage99,
    &InternalVrk2Morvale::ModeSelectPage3D, &InternalVrk2Morvale::ReadBufferId7, &InternalVrk2Morvale::ManufacturingSos,
};

i16 InternalVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 InternalVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 InternalVrk2Morvale::ReadBufferIds(ui16 n) {
    return Chained(n, kReadBufIds, [](Steps& s) { readRegions(s, kGen2Regions); });
}
i16 InternalVrk3Morvale::ReadBufferIds(ui16 n) {
    return Guarded(n, kReadBufIds, [](Steps& s) { readRegions(s, kGen3Regions); });
}
i16 InternalVrk2Morvale::InquiryPageFF(ui16 n) {
    return Chained(n, kPageFF, [](Steps& s) { pageFFBody(s, false); });
}
i16 InternalVrk3Morvale::InquiryPageFF(ui16 n) {
    return Guarded(n, kPageFF, [](Steps& s) { pageFFBody(s, true); });
}
i16 InternalVrk2Morvale::SendDiagPfBit(ui16 n) { return Chained(n, kPfBit, pfBitBody); }
i16 InternalVrk2Morvale::SendDiagPage30(ui16 n) { return Chained(n, kPage30, page30Body); }
i16 InternalVrk2Morvale::SendDiagPage99(ui16 n) { return Chained(n, kPage99, page99Body); }
i16 InternalVrk2Morvale::ReadBufferId7(ui16 n) { return Chained(n, kReadBufId7, readBufferId7Body); }
i16 InternalVrk2Morvale::ManufacturingSos(ui16 n) { return Chained(n, kSos, sosBody); }

void InternalVrk2Morvale::SetDiagPage98Param(ui32 index, ui8 width, ui32 value) {
    log_msg(" - Setting param index = 0x%08X", index);
    log_msg(" - Setting param width = 0x%02X", width);
    log_msg(" - Setting param value = 0x%08X", value);
    putPage({0x98, 0, 0x00, 0x0C, static_cast<ui8>(index >> 24), static_cast<ui8>(index >> 16),
             static_cast<ui8>(index >> 8), static_cast<ui8>(index), width, 0, 0, 0, static_cast<ui8>(value >> 24),
             static_cast<ui8>(value >> 16), static_cast<ui8>(value >> 8), static_cast<ui8>(value)});
    dmarst("A");
}

i16 InternalVrk2Morvale::SendDiagPage98(ui16 n) {
    return Chained(n, kPage98, [this](Steps& s) {
        s.options(kGood);
        auto send = [&] { return cdb6(0x1D, s.lun(0x10), 0, 0, 16, 0); };
        // The four value bytes of the page 0xFF field at `at` must be v.
        auto check = [&](ui32 at, ui32 v) {
            for (ui32 i = 0; i < 4; ++i) {
                const ui8 want = static_cast<ui8>(v >> (24 - 8 * i));
                const ui8 got = get_byte("R", at + i);
                if (got == want) continue;
                log_msg(" - Validating byte #%d = 0x%02X", at + i, want);
                log_msg(" - Drive is reporting = 0x%02X", got);
                s.fail();
            }
        };
        log_msg(" - Retrieve & remember orig. value");
        s.pass(inquiryFF(s));
        const ui32 old4 = get_long("R", 14);
        bool have8 = false;
        ui32 old8 = 0;
        try {
            for (ui32 v : {0x12345677u, 0x12345678u}) {
                SetDiagPage98Param(4, 4, v);
                s.pass(send());
                log_msg(" - Verify the value was successfully changed");
                s.pass(inquiryFF(s));
                check(14, v);
            }
            log_msg(" - Retrieve & remember orig. value");
            s.pass(inquiryFF(s));
            old8 = get_long("R", 18);
            have8 = true;
            for (ui32 v : {0x98765431u, 0x98765432u}) {
                SetDiagPage98Param(8, 4, v);
                s.pass(send());
                log_msg(" - Verfiy the value was successfully changed");
                s.pass(inquiryFF(s));
                check(18, v);
            }
        } catch (StepFailed&) {
            log_msg(" - Reset value back to orginal value");
            SetDiagPage98Param(4, 4, old4);
            send();
            if (have8) {
                SetDiagPage98Param(8, 4, old8);
                send();
            }
            throw;
        }
        log_msg(" - Reset value back to orginal value");
        SetDiagPage98Param(4, 4, old4);
        s.pass(send());
        SetDiagPage98Param(8, 4, old8);
        s.pass(send());
    });
}

i16 InternalVrk2Morvale::ModeSelectPage3D(ui16 n) {
    const bool gen3 = generation_ == 3;
    auto body = [this, gen3](Steps& s) {
        s.options(kGood);
        const std::vector<MfgParam>& params = gen3 ? kGen3Params : kGen2Params;
        // What the drive had, given back at the end whatever the checks found.
        std::vector<std::pair<const char*, CString>> changed;
        auto restore = [&] {
            for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
                log_msg(" - Set the param back to its value before the test = \"%s\"", it->second);
                SetManufacturingParam(it->first, it->second);
            }
        };
        try {
            bool first = true;
            for (const MfgParam& p : params) {
                if (gen3)
                    log_msg("----------------------------- %s -------------------------------------", p.name);
                log_msg(" - Testing %s parameter", p.name);
                log_msg(" - Retrieve all manufacturing params");
                s.pass(s.ctx.utils->GetModePage10(0x00, 0x3D, first ? (gen3 ? 0x90 : 108) : 0xFFFF));
                first = false;
                CString old;
                s.pass(GetManufacturingParam(p.name, &old, p.kind));
                const CString value = newValue(p, old);
                log_msg(" - Set the param's value = \"%s\"", value);
                changed.emplace_back(p.name, old);
                s.pass(SetManufacturingParam(p.name, value));
                log_msg(" - Verify we were able to change the param");
                s.pass(s.ctx.utils->GetModePage10(0x00, 0x3D, 0xFFFF));
                CString now;
                s.pass(GetManufacturingParam(p.name, &now, p.kind));
                if (now != value) {
                    log_msg(" - Error setting param = \"%s\"", value);
                    log_msg(" - Target is reporting = \"%s\"", now);
                    s.fail();
                }
            }
        } catch (...) {
            restore();
            throw;
        }
        restore();
    };
    return gen3 ? Guarded(n, kPage3D, body) : Chained(n, kPage3D, body);
}

i16 InternalVrk2Morvale::SetManufacturingParam(const char* name, const char* value) {
    const bool gen3 = generation_ == 3;
    try {
        log_msg(" - Xferring mode select page 3D to target");
        utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
        dmarst("A");
        log_msg(" - Retrieve all manufacturing params");
        if (utils->GetModePage10(0x00, 0x3D, 0xFFFF) != 0) throw StepFailed{};
        if (gen3) {
            const ui32 got = get_f_stats("BR");
            log_msg(" - Verify we got back an even number of bytes");
            if (got % 2 != 0) {
                log_msg(" - Receive odd # of bytes: %d, and expected an even amount", got);
                throw StepFailed{};
            }
            log_msg(" - Verify that the last padded byte is a NULL terminator");
            if (got > 0 && get_byte("R", got - 1) != 0)
                log_msg(" - The padded byte #%d (0x%04X) is not NULL terminator", got - 1, got - 1);
        }
        log_msg(" - Copy page data to the Z-Edaz write buffer");
        copybuf("RW", 0, 0xFFFF);
        const std::string n(name), v(value);
        const ui32 length = static_cast<ui32>(n.size() + v.size() + 2);
        put_byte("W", 0, 0);
        put_byte("W", 1, 0);
        put_byte("W", 16, 0x3D);
        put_byte("W", 17, length);
        log_msg(" - The parameter = \"%s\"", name);
        ui32 at = 18;
        for (char c : n) put_byte("W", at++, static_cast<ui8>(c));
        put_byte("W", at++, ' ');
        log_msg(" - Setting the parameter's value = \"%s\"", value);
        for (char c : v) put_byte("W", at++, static_cast<ui8>(c));
        put_byte("W", at++, 0);
        ui32 list = 18 + length;
        auto select = [&](ui32 len) {
            return cdb10(0x55, static_cast<ui8>(lunBits | 0x10), 0, 0, 0, 0, 0, static_cast<ui8>(len >> 8),
                         static_cast<ui8>(len), 0);
        };
        if (gen3) dmarst("A");
        if (!gen3 || list % 2 == 0) {
            if (select(list) != 0) throw StepFailed{};
            return 0;
        }
        log_msg(" - Alloc len = %d (0x%04X) is odd, should be rejected", list, list);
        utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kCheckCondition, 0);
        if (select(list) != 0) throw StepFailed{};
        utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
        if (senseCheck->FetchSense() != 0 || senseCheck->CheckSenseFields(0x05, 0x1A00, 0) != 0)
            throw StepFailed{};
        log_msg(" - Redo the operation by padding the page to achieve success");
        put_byte("W", 17, length + 1);
        put_byte("W", at, 0);
        dmarst("A");
        ++list;
        log_msg(" - Alloc len = %d (0x%04X) is padded, should be accepted", list, list);
        utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
        if (select(list) != 0) throw StepFailed{};
        return 0;
    } catch (CUserException* e) {
        if (!gen3) throw;
        e->Delete();
    } catch (StepFailed&) {
    }
    utils->DumpFailedTest();
    log_msg(" - Failed xferring mode select page 3D to target");
    return 1;
}

i16 InternalVrk2Morvale::GetManufacturingParam(const char* name, CString* value, int kind) {
    const bool gen3 = generation_ == 3;
    log_msg(" - Parsing mode sense page 3D");
    utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
    // The text of the whole page the drive returned, and never past it.
    const ui32 total = (static_cast<ui32>(get_byte("R", 0)) << 8 | get_byte("R", 1)) + 2;
    const ui32 end = std::min(total, get_f_stats("BR"));
    std::string text;
    for (ui32 i = 18; i < end; ++i)
        if (const ui8 c = get_byte("R", i)) text += static_cast<char>(c);
    log_msg(" - Seeking for parameter \"%s\"", name);
    const size_t at = text.find(name);
    const char* missing = nullptr;
    std::string found;
    if (at == std::string::npos) {
        missing = " - Parameter not found";
    } else {
        log_msg(" - Extract the parameter's value");
        const size_t open = kind == 0 ? text.find('"', at) : text.find('0', at);
        const size_t from = kind == 0 ? open + 1 : open;
        const size_t close = open == std::string::npos ? open : text.find(kind == 0 ? '"' : (gen3 ? ' ' : '\n'), from);
        if (close == std::string::npos) missing = " - Parameter's value not found";
        else found = text.substr(from, close - from);
    }
    if (missing) {
        log_msg("%s", missing);
        utils->DumpFailedTest();
        log_msg(" - Failed parsing of mode sense page 3D");
        return 1;
    }
    *value = found.c_str();
    log_msg(" - Parameter's value = \"%s\"", *value);
    log_msg(" - Passed parsing of mode sense page 3D");
    return 0;
}
