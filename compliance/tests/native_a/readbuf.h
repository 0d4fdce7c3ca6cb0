// READ BUFFER: ReadbufVrk2Morvale (generation 2, 13 sub-tests) and ReadbufVrk3Morvale (generation 3,
// 14). Five generic sub-tests, then the mode field, the buffer offset and allocation length rules of
// buffer 0, the header-and-data, data and descriptor modes, the echo buffer and its descriptor, and
// (generation 3) a serial-over-SCSI exchange.
//
// Run numbers and slots differ: the descriptor mode test (run 11) has the slot before the data mode
// test (run 10); the run tables list the members by run number.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class ReadbufVrk2Morvale : public NativeTest {
public:
    ReadbufVrk2Morvale() : ReadbufVrk2Morvale(0) {}
    explicit ReadbufVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("readbufVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "readbufVrk2Morvale.val"; }

    // Sub-tests in slot order.
    virtual i16 ProperLun(ui16 n);           // 1
    virtual i16 ReservedFields(ui16 n);      // 2
    virtual i16 UnusedBits(ui16 n);          // 3
    virtual i16 FlagLink(ui16 n);            // 4
    virtual i16 FlushData(ui16 n);           // 5
    virtual i16 ModeBits(ui16 n);            // 6
    virtual i16 BufferOffset(ui16 n);        // 7
    virtual i16 AllocationLength(ui16 n);    // 8
    virtual i16 HeaderDataMode(ui16 n);      // 9
    virtual i16 DescriptorMode(ui16 n);      // 11
    virtual i16 DataMode(ui16 n);            // 10
    virtual i16 EchoBufferMode(ui16 n);      // 12
    virtual i16 EchoDescriptorMode(ui16 n);  // 13

protected:
    static const SubTest<ReadbufVrk2Morvale> kRunOrder[13];
};

class ReadbufVrk3Morvale : public ReadbufVrk2Morvale {
public:
    ReadbufVrk3Morvale() : ReadbufVrk2Morvale(0) {}
    explicit ReadbufVrk3Morvale(ui8 lunBits) : ReadbufVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Readbuf"); }
    CString PrintHeader() override { return NativeHeader("readbufVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "readbufVrk3Morvale.val"; }

    // Guarded, each with more phases.
    i16 BufferOffset(ui16 n) override;
    i16 DescriptorMode(ui16 n) override;
    i16 EchoBufferMode(ui16 n) override;
    virtual i16 Sos(ui16 n);  // 14

protected:
    static const SubTest<ReadbufVrk3Morvale> kRunOrder3[14];
};
