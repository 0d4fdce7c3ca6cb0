// WRITE BUFFER: WritebufVrk2Morvale (generation 2) and WritebufVrk3Morvale (generation 3), twelve
// sub-tests each. The generic sub-tests, the mode field, the buffer offset, the parameter list
// length, the header of the combined header and data mode, a zero-length data write, the echo
// buffer and the service tag, against a device buffer of 8,192 bytes.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class WritebufVrk2Morvale : public NativeTest {
public:
    WritebufVrk2Morvale() : WritebufVrk2Morvale(0) {}
    explicit WritebufVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("writebufVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "writebufVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 12 in both generations).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 ModeBits(ui16 n);
    virtual i16 BufferOffset(ui16 n);
    virtual i16 ParamListLength(ui16 n);
    virtual i16 HeaderAndData(ui16 n);
    virtual i16 DataMode(ui16 n);
    virtual i16 EchoBuffer(ui16 n);
    virtual i16 ServiceTag(ui16 n);

protected:
    static const SubTest<WritebufVrk2Morvale> kRunOrder[12];
};

class WritebufVrk3Morvale : public WritebufVrk2Morvale {
public:
    WritebufVrk3Morvale() : WritebufVrk2Morvale(0) {}
    explicit WritebufVrk3Morvale(ui8 lunBits) : WritebufVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Writebuf"); }
    CString PrintHeader() override { return NativeHeader("writebufVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "writebufVrk3Morvale.val"; }

    // Guarded, with odd lengths of the combined header and data mode as well.
    i16 ParamListLength(ui16 n) override;
};
