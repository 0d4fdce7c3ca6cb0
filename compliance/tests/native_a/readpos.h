// READ POSITION: ReadposVrk2Morvale (generation 2, sixteen sub-tests) and ReadposVrk3Morvale
// (generation 3, seventeen). The generic sub-tests, the BT, TCLP and LONG bits, and the short
// (20-byte) and long (32-byte) position data at known places of the tape: at BOT, with data in the
// drive's buffer, flushed at end-of-data and part way through written data. Generation 3 checks
// more flag bits, the BOP bit on both sides of BOT, the buffered and unbuffered modes, and the EOP
// bit at end-of-data.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class ReadposVrk2Morvale : public NativeTest {
public:
    ReadposVrk2Morvale() : ReadposVrk2Morvale(0) {}
    explicit ReadposVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("readposVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "readposVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 16).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 BtBit(ui16 n);
    virtual i16 ShortReservedField(ui16 n);
    virtual i16 ShortBop(ui16 n);
    virtual i16 ShortPartition(ui16 n);
    virtual i16 ShortBlockFields(ui16 n);
    virtual i16 LongReservedField(ui16 n);
    virtual i16 LongBop(ui16 n);
    virtual i16 LongPartition(ui16 n);
    virtual i16 LongBlockNumber(ui16 n);
    virtual i16 LongFilemarkNumber(ui16 n);
    virtual i16 LongSetmarkNumber(ui16 n);

    // The long-form data in the read buffer: 0 when no reserved bit is set (byte 0 outside BOP,
    // EOP and MPU, bytes 1 to 3), else 1 after naming the first byte that has one.
    i16 CheckLongReserved();

protected:
    static const SubTest<ReadposVrk2Morvale> kRunOrder[16];
};

class ReadposVrk3Morvale : public ReadposVrk2Morvale {
public:
    ReadposVrk3Morvale() : ReadposVrk2Morvale(0) {}
    explicit ReadposVrk3Morvale(ui8 lunBits) : ReadposVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Readpos"); }
    CString PrintHeader() override { return NativeHeader("readposVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "readposVrk3Morvale.val"; }

    // Guarded, with the flag checks and more positions.
    i16 ShortBop(ui16 n) override;
    i16 ShortBlockFields(ui16 n) override;
    i16 LongBop(ui16 n) override;
    i16 LongBlockNumber(ui16 n) override;
    i16 LongFilemarkNumber(ui16 n) override;
    // Slot 17.
    virtual i16 EopBit(ui16 n);

protected:
    static const SubTest<ReadposVrk3Morvale> kRunOrder3[17];
};
