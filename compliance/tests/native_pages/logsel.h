// LOG SELECT: LogselVrk2Morvale (generation 2) and LogselVrk3Morvale (generation 3), 18 sub-tests
// each (generation 3 inherits them all). Five generic sub-tests, then the PCR and SP bits, the page
// control field, a hard reset and the parameter list length, then the parameter blocks of the three
// pages LOG SELECT writes (0x02, 0x03, 0x32): reserved fields, page code, page length, parameter
// codes, the control byte's bits, parameter lengths, values and the order of the codes.
//
// Run numbers and slots differ: the hard reset test (run 9) has the last slot, the runs 10 to 18 the
// slots after run 8; the run table lists the members by run number.
#pragma once

#include "compliance/tests/native_a/native_test.h"
#include "compliance/tests/native_pages/log_blocks.h"

// The LOG SELECT sub-tests' bodies over the pages a personality's drive keeps, for the layers whose
// error counter pages hold more parameters (VQ).
namespace logsel {
// What the tests write: the error counter pages' layout and the operation that sets every page
// control's parameters away from their defaults.
struct Pages {
    const logblocks::ErrorLayout* errors;
    i16 (*setNonDefault)(utilities& u);
};
extern const Pages kNativePages;  // the framework's SetAllPcsNonDefault, seven parameters

extern const SubTestLines kPcrBit, kSpBit, kPcField, kHardReset, kListLength, kBlockReserved, kBlockPageCode,
    kBlockPageLength, kBlockParamCode, kBlockBitField, kBlockParamLength, kBlockParamValue, kBlockAscending;

// 6, 8 and 9: up to the sweep over the other initiators (a tester card's), and on from there.
void PcrBitBody(Steps& s, const Pages& pages);
void PcFieldBody(Steps& s, const Pages& pages);
void HardResetBody(Steps& s, const Pages& pages);
// 10 to 18.
void ListLengthBody(Steps& s, const logblocks::ErrorLayout& errors);
void BlockReservedBody(Steps& s, const logblocks::ErrorLayout& errors);
void BlockPageCodeBody(Steps& s, const logblocks::ErrorLayout& errors);
void BlockPageLengthBody(Steps& s, const logblocks::ErrorLayout& errors);
void BlockParameterCodeBody(Steps& s, const logblocks::ErrorLayout& errors);
void BlockBitFieldBody(Steps& s, const logblocks::ErrorLayout& errors);
void BlockParameterLengthBody(Steps& s, const logblocks::ErrorLayout& errors);
void BlockParameterValueBody(Steps& s, const logblocks::ErrorLayout& errors);
void BlockAscendingBody(Steps& s, const logblocks::ErrorLayout& errors);
}  // namespace logsel

class LogselVrk2Morvale : public NativeTest {
public:
    LogselVrk2Morvale() : LogselVrk2Morvale(0) {}
    explicit LogselVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("logselVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "logselVrk2Morvale.val"; }

    // Sub-tests in slot order.
    virtual i16 ProperLun(ui16 n);              // 1
    virtual i16 ReservedFields(ui16 n);         // 2
    virtual i16 UnusedBits(ui16 n);             // 3
    virtual i16 FlagLink(ui16 n);               // 4
    virtual i16 FlushData(ui16 n);              // 5
    virtual i16 PcrBit(ui16 n);                 // 6
    virtual i16 SpBit(ui16 n);                  // 7
    virtual i16 PcField(ui16 n);                // 8
    virtual i16 ListLength(ui16 n);             // 10
    virtual i16 BlockReservedFields(ui16 n);    // 11
    virtual i16 BlockPageCode(ui16 n);          // 12
    virtual i16 BlockPageLength(ui16 n);        // 13
    virtual i16 BlockParameterCode(ui16 n);     // 14
    virtual i16 BlockBitField(ui16 n);          // 15
    virtual i16 BlockParameterLength(ui16 n);   // 16
    virtual i16 BlockParameterValue(ui16 n);    // 17
    virtual i16 BlockAscendingOrder(ui16 n);    // 18
    virtual i16 HardReset(ui16 n);              // 9

protected:
    static const SubTest<LogselVrk2Morvale> kRunOrder[18];
};

class LogselVrk3Morvale : public LogselVrk2Morvale {
public:
    LogselVrk3Morvale() : LogselVrk2Morvale(0) {}
    explicit LogselVrk3Morvale(ui8 lunBits) : LogselVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Logsel"); }
    CString PrintHeader() override { return NativeHeader("logselVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "logselVrk3Morvale.val"; }
};
