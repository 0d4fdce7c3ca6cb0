// The vendor-unique ("internal") features: InternalVrk2Morvale and InternalVrk3Morvale. Firmware
// memory through READ BUFFER, the vendor inquiry page 0xFF after the console set the serial
// numbers, SEND DIAGNOSTIC with PF and the vendor pages 0x30, 0x98 and 0x99, the manufacturing
// parameters of mode page 0x3D, and a console stress.
//
// What these sub-tests change on the drive they set back, pass or fail: parameters 4 and 8 of page
// 0x98, the serial numbers and the manufacturing parameters (a drive must not be left with another
// world-wide identifier or in manufacturing mode by a test run).
#pragma once

#include "compliance/tests/native_a/native_test.h"

// SEND DIAGNOSTIC with PF: the list length 0 taken, then every length from `first` to 20 refused
// (CHECK CONDITION, the sense not read), with the not-supported line before each where asked.
void SendDiagPfBitBody(Steps& s, ui8 first, bool notSupportedLine);

class InternalVrk2Morvale : public NativeTest {
public:
    InternalVrk2Morvale() : InternalVrk2Morvale(0) {}
    explicit InternalVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("internalVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "internalVrk2Morvale.val"; }

    // Sub-tests, number = slot.
    virtual i16 ReadBufferIds(ui16 n);
    virtual i16 InquiryPageFF(ui16 n);
    virtual i16 SendDiagPfBit(ui16 n);
    virtual i16 SendDiagPage30(ui16 n);
    virtual i16 SendDiagPage98(ui16 n);
    virtual i16 SendDiagPage99(ui16 n);
    virtual i16 ModeSelectPage3D(ui16 n);
    virtual i16 ReadBufferId7(ui16 n);
    virtual i16 ManufacturingSos(ui16 n);

    // Page 0x98 in the write buffer (nothing sent).
    void SetDiagPage98Param(ui32 index, ui8 width, ui32 value);
    // One manufacturing parameter of page 0x3D written back alone. 0 set, 1 not.
    virtual i16 SetManufacturingParam(const char* name, const char* value);
    // A parameter's value in the page 0x3D text the last MODE SENSE left in "R"; kind 0 a quoted
    // string, 1 a number. 0 found, 1 not.
    virtual i16 GetManufacturingParam(const char* name, CString* value, int kind);

protected:
    static const SubTest<InternalVrk2Morvale> kRunOrder[9];
    // What differs between the generations' workers: the end of a number (line feed or blank) and
    // the even-length rules of generation 3.
    int generation_ = 2;
};

class InternalVrk3Morvale : public InternalVrk2Morvale {
public:
    InternalVrk3Morvale() : InternalVrk3Morvale(0) {}
    explicit InternalVrk3Morvale(ui8 lunBits) : InternalVrk2Morvale(lunBits) { generation_ = 3; }

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Internal"); }
    CString PrintHeader() override { return NativeHeader("internalVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "internalVrk3Morvale.val"; }

    i16 ReadBufferIds(ui16 n) override;
    i16 InquiryPageFF(ui16 n) override;
    // The mode select page 3D test and the two workers take their generation-3 forms through
    // generation_ (the three quoted parameters, guarded; even list lengths).
};
