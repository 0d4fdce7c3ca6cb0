// MODE SELECT: ModeselVrk2Morvale (generation 2, 32 sub-tests) and ModeselVrk3Morvale (generation 3,
// 34), and the process-wide table of the TapeAlert flags the drive is expected to support.
//
// Sub-tests 1 to 13 vary the CDB (the generic kinds, PF and SP, the parameter list length), 14 to
// 17 the header and the block descriptor (every density code, with the compression each implies),
// 18 to 27 one mode page each (the order of the pages, every field of the recovery, disconnect,
// control, compression, configuration, partition and informational exceptions pages), 28 to 30 the
// TapeAlert test flags (modesel_tape_alert.cpp), 31 and 32 are not supported, and generation 3 adds
// the vendor text page (33) and the data security page (34). The page tests are in
// modesel_pages.cpp. Generation 3 overrides the sub-tests that check block descriptors or page codes
// with its own forms in the guarded frame.
//
// The mode parameter data checks are the MODE SENSE class's (modesense.h), under the same names.
#pragma once

#include <array>

#include "compliance/tests/native_a/native_test.h"
#include "compliance/tests/native_pages/modesense.h"

// Entry n (flag numbers 0 to 64) is 1 when the drive must accept the test flag number n and report
// the flag; a negative number -n is looked up at n. Entry 0 names no flag and is accepted. Every
// MODE SELECT test of the process reads the one table; the generation-3 constructors add their
// flags and nothing takes any away.
constexpr int kTapeAlertEntries = 65;
extern std::array<ui8, kTapeAlertEntries> g_tapeAlertSupported;

// The mode parameter data checks are members (generation-2 density codes).
class ModeselVrk2Morvale : public NativeTest, public modedata::Members<ModeselVrk2Morvale> {
public:
    ModeselVrk2Morvale() : ModeselVrk2Morvale(0) {}
    explicit ModeselVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("modeselVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "modeselVrk2Morvale.val"; }

    // Sub-tests in slot order (= run order).
    virtual i16 ProperLun6(ui16 n);            // 1
    virtual i16 ProperLun10(ui16 n);           // 2
    virtual i16 ReservedFields6(ui16 n);       // 3
    virtual i16 ReservedFields10(ui16 n);      // 4
    virtual i16 UnusedBits6(ui16 n);           // 5
    virtual i16 UnusedBits10(ui16 n);          // 6
    virtual i16 FlagLink6(ui16 n);             // 7
    virtual i16 FlagLink10(ui16 n);            // 8
    virtual i16 FlushData(ui16 n);             // 9
    virtual i16 PfSpBits6(ui16 n);             // 10
    virtual i16 PfSpBits10(ui16 n);            // 11
    virtual i16 ListLength6(ui16 n);           // 12
    virtual i16 ListLength10(ui16 n);          // 13
    virtual i16 HeaderFields6(ui16 n);         // 14
    virtual i16 HeaderFields10(ui16 n);        // 15
    virtual i16 BlockDescriptor6(ui16 n);      // 16
    virtual i16 BlockDescriptor10(ui16 n);     // 17
    virtual i16 AllPageOrdering(ui16 n);       // 18
    virtual i16 ReadWriteRecovery(ui16 n);     // 19
    virtual i16 DisconnectReconnect(ui16 n);   // 20
    virtual i16 ControlPage(ui16 n);           // 21
    virtual i16 RlecComparison(ui16 n);        // 22
    virtual i16 RlecMaxValue(ui16 n);          // 23
    virtual i16 DataCompression(ui16 n);       // 24
    virtual i16 DeviceConfiguration(ui16 n);   // 25
    virtual i16 MediumPartition(ui16 n);       // 26
    virtual i16 TapeAlertParams(ui16 n);       // 27
    // The tape alert flag sub-tests: the test flag numbers of the informational exceptions page
    // under each DEXCPT, TEST, MRIE and PER, and the flags and reports they leave.
    virtual i16 TapeAlertTestBit(ui16 n);      // 28
    virtual i16 TapeAlertMrie(ui16 n);         // 29
    virtual i16 TapeAlertOddEnds(ui16 n);      // 30
    virtual i16 Zunt(ui16 n);                  // 31
    virtual i16 PeripheralDevice(ui16 n);      // 32

    // MODE SELECT(6) of the 24 saved bytes of the informational exceptions page (header, block
    // descriptor, page) with DEXCPT, TEST, MRIE and the test flag number given, under the expected
    // status; the PER bit stays as it is. 0 changed, 1 failed (after its own line).
    ui16 ChangeTapeAlertFlag(int dexcpt, int test, unsigned mrie, int flag, int expectedStatus, const ui8* saved);
    // The TapeAlert log page read (with the test event reported when `event` is set) and its flags
    // compared: which 0x7FFF every supported flag set, 0 none, n flag n alone. 0 as expected, 1 not.
    ui16 CheckTapeAlertFlags(ui16 which, int event);

protected:
    static const SubTest<ModeselVrk2Morvale> kRunOrder[32];
};

class ModeselVrk3Morvale : public ModeselVrk2Morvale {
public:
    // Both mark the generation-3 TapeAlert flags as supported.
    ModeselVrk3Morvale();
    explicit ModeselVrk3Morvale(ui8 lunBits);

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Modesel"); }
    CString PrintHeader() override { return NativeHeader("modeselVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "modeselVrk3Morvale.val"; }

    // Hides the generation-2 check: the generation-3 density codes.
    ui16 ValidateBlockDescriptor(int header10) {
        return modedata::ValidateBlockDescriptor(utils, header10, modedata::Densities::Gen3);
    }

    // Guarded rewrites: the generation-3 density codes, buffered-mode bits and page codes.
    i16 FlagLink6(ui16 n) override;
    i16 FlagLink10(ui16 n) override;
    i16 HeaderFields6(ui16 n) override;
    i16 HeaderFields10(ui16 n) override;
    i16 BlockDescriptor6(ui16 n) override;
    i16 BlockDescriptor10(ui16 n) override;
    i16 AllPageOrdering(ui16 n) override;
    i16 ReadWriteRecovery(ui16 n) override;
    i16 DisconnectReconnect(ui16 n) override;
    i16 ControlPage(ui16 n) override;
    i16 RlecComparison(ui16 n) override;
    i16 DataCompression(ui16 n) override;
    i16 DeviceConfiguration(ui16 n) override;
    i16 MediumPartition(ui16 n) override;
    i16 TapeAlertParams(ui16 n) override;
    // 28 and 29 add the negative test flag numbers.
    i16 TapeAlertTestBit(ui16 n) override;
    i16 TapeAlertMrie(ui16 n) override;
    i16 TapeAlertOddEnds(ui16 n) override;
    // Added: the vendor text page and the data security page.
    virtual i16 EepromPage(ui16 n);            // 33
    virtual i16 DataSecurity(ui16 n);          // 34

protected:
    static const SubTest<ModeselVrk3Morvale> kRunOrder3[34];

private:
    static void AddGen3TapeAlertFlags();
};

// The MODE SELECT bodies over the pages of a personality's drive (the page codes it implements,
// the pages its walks take, its own rules), for the layers whose drives keep other pages.
namespace modesel {
// 12 and 13: every parameter list length of each page's current values, those ending on a
// structure boundary accepted; the length 1 only with `lengthOne`.
void ListLengthBody(Steps& s, bool ten, const modesteps::Pages& pages, bool lengthOne = true);
enum class PageTest { Recovery, Disconnect, Control, RlecMax, Compression, Configuration, Partition, TapeAlert, Eeprom };
const SubTestLines& Lines(PageTest which);
// 19 to 21, 23 to 27: a page's fields probed with MODE SELECT(10) (23: up to its initiator switch).
void PageTestBody(Steps& s, PageTest which, const modesteps::Pages& pages);
// 33: the vendor text page at its page code, 45 bytes refused, 46 taken.
void EepromBody(Steps& s, ModeselVrk3Morvale& t, ui8 pageCode);
// 22 and 23 as a layer whose tester acts as one initiator runs them: the test's own initiator alone
// is asked after each change, and must report nothing of it. Comparison: the thresholds and
// cumulative values of pages 0x02 and 0x03 set so that a not-equal and a greater-than comparison
// are met, RLEC set, a LOG SENSE of the cumulative values, then the unit attention of the met
// threshold. Maximum value: parameter 5 at its maximum, and the LOG SENSE itself reports the
// counter at its maximum. `pageLength`: the bytes read, copied and sent of each error counter page
// (the parameters tested lie in its first 64). `firstIssuerLine`: the maximum value test logs the
// line of its unit attention checks in its first pass too.
void OwnInitiatorRlecComparisonWith(Steps& s, ui16 pageLength);
void OwnInitiatorRlecMaxValueWith(Steps& s, ui16 pageLength, bool firstIssuerLine);
inline void OwnInitiatorRlecComparisonBody(Steps& s) { OwnInitiatorRlecComparisonWith(s, 64); }
inline void OwnInitiatorRlecMaxValueBody(Steps& s) { OwnInitiatorRlecMaxValueWith(s, 64, true); }
}  // namespace modesel
