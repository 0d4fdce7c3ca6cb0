// READ BUFFER: ReadbufVrk2Morvale (generation 2, 13 sub-tests) and ReadbufVrk3Morvale (generation 3,
// 14). Five generic sub-tests, then the mode field, the buffer offset and allocation length rules of
// buffer 0, the header-and-data, data and descriptor modes, the echo buffer and its descriptor, and
// (generation 3) a serial-over-SCSI exchange.
//
// Run numbers and slots differ: the descriptor mode test (run 11) has the slot before the data mode
// test (run 10); the run tables list the members by run number.
#pragma once

#include "compliance/tests/native_a/native_test.h"

// The echo buffer mode test: the word pattern written and read back under ignored offsets and
// buffer ids, every allocation length up to the capacity, and after a reset the refused first read.
// The pattern starts at the present initiator number, or at patternStart (fixedPattern); generation
// 3 adds its section lines and the repeated reads; skipOne leaves the length 1 out; evenTransfers
// (a bridge that moves even counts) expects an odd length one byte short and reads no count over
// SATA.
struct EchoForm {
    bool gen3 = false;
    bool fixedPattern = false;
    ui32 patternStart = 0;
    bool skipOne = false;
    bool evenTransfers = false;
};
void EchoBufferModeBody(Steps& s, const EchoForm& form, ui32& initiator);
// The echo buffer descriptor: its offset bytes reserved, the lengths 0 to 4 (skipOne: without 1)
// and the descriptor 01 00 01 00.
void EchoDescriptorModeBody(Steps& s, bool skipOne);
// Offsets into buffer 0: multiples of 4 taken, others refused at byte 3 bit 7, the data at them,
// the counts of reads past the end (not read over SATA unless countsOverSata) and (gen3) offsets
// past the buffer refused.
void BufferOffsetBody(Steps& s, bool gen3, bool countsOverSata);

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
