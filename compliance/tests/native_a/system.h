// The system test: SystemVrk2Morvale (generation 2, 14 sub-tests) and SystemVrk3Morvale
// (generation 3, 17). Whole tapes rather than CDB fields: writing and reading to the logical and
// the physical end of tape with large blocks, what space, locate, write filemarks, read position
// and request sense report on a fully written tape, the long erase, appended variable blocks, the
// command permutations and (generation 3) the drive test of about fifteen minutes.
#pragma once

#include <functional>

#include "compliance/tests/native_a/native_test.h"

// The generation-3 large-block forms that later layers run with their block sizes: the tape written
// to the logical end, the fixed-block step there (fixedAtLeot, which increments the block counter),
// then to the physical end in variable and fixed blocks, with at least 1.0 MB between the two ends;
// the tape read back compared to the end of data.
void WriteTapeBody(Steps& s, ui32 size, const std::function<i16(ui32&)>& fixedAtLeot);
void ReadTapeBody(Steps& s, ui32 size);
// The fixed-block step at the logical end: `blocks` fixed blocks of `size` bytes written under
// CHECK CONDITION, early warning reported with EOM and the information field `info`.
void FixedBlocksAtLeotBody(Steps& s, ui32 size, ui32 blocks, ui32 info, ui32& counter);

class SystemVrk2Morvale : public NativeTest {
public:
    SystemVrk2Morvale() : SystemVrk2Morvale(0) {}
    explicit SystemVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("systemVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "systemVrk2Morvale.val"; }

    // Sub-tests in slot order (generation 2 runs slots 1 to 14 as numbers 1 to 14).
    virtual i16 WriteTape64K(ui16 n);
    virtual i16 ReadTape64K(ui16 n);
    virtual i16 SenseEomBit(ui16 n);
    virtual i16 SpacePastEop(ui16 n);
    virtual i16 LocatePastEop(ui16 n);
    virtual i16 FilemarksPastEop(ui16 n);
    virtual i16 ReadPositionEopBit(ui16 n);
    virtual i16 EraseLongBit(ui16 n);
    virtual i16 ReadPermutations(ui16 n);
    virtual i16 WritePermutations(ui16 n);
    virtual i16 WriteflmrkPermutations(ui16 n);
    virtual i16 LocatePermutations(ui16 n);
    virtual i16 SpacePermutations(ui16 n);
    virtual i16 VarBlockAppends(ui16 n);

    // The fixed-block step at the logical end of tape (65,536-byte blocks); increments the counter.
    i16 WriteFixedBlocksAtLeot(ui32& counter);

    // The workers of the permutation sub-tests and of the drive test: 0 success, 1 failure (after
    // their own lines; none dumps the failed command).
    i16 WriteIncrementingPattern(ui32 count, ui32 size);
    i16 ReadIncrementingPattern(ui32 count, ui32 first, ui32 size, ui32 start);
    i16 SpaceBackAndVerifyBlock(ui32 pattern, ui32 size, ui32 end);
    i16 SpaceFilemarksBackAndForth(ui32 count, ui32 expected);
    i16 LocateToMidpointAndVerify(ui32 offset, ui32 size, ui32 begin, ui32 end);
    i16 SpaceToMidpointAndVerify(ui32 offset, ui32 size, ui32 begin, ui32 end);
    i16 LocateToMidpoint(ui32 begin, ui32 end);
    i16 SpaceFilemarksToMidpoint(ui32 begin, ui32 end);
    i16 RunReadPermutations(ui32 n1, ui32 n2, ui32 size);
    i16 RunWritePermutations(ui32 n1, ui32 n2, ui32 size);
    i16 RunWriteflmrkPermutations(ui32 n1, ui32 n2, ui32 size);
    i16 RunLocatePermutations(ui32 n1, ui32 n2, ui32 size);
    i16 RunSpacePermutations(ui32 n1, ui32 n2, ui32 size);

protected:
    static const SubTest<SystemVrk2Morvale> kRunOrder[14];
};

class SystemVrk3Morvale : public SystemVrk2Morvale {
public:
    SystemVrk3Morvale() : SystemVrk2Morvale(0) {}
    explicit SystemVrk3Morvale(ui8 lunBits) : SystemVrk2Morvale(lunBits) {}

    // The media wait asks for any medium when the drive test (17) runs alone.
    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("System"); }
    CString PrintHeader() override { return NativeHeader("systemVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "systemVrk3Morvale.val"; }

    // Guarded, and without I/O: the large-block tests of slots 15 and 16 replace them.
    i16 WriteTape64K(ui16 n) override;
    i16 ReadTape64K(ui16 n) override;
    // Guarded, with the information field checked.
    i16 SpacePastEop(ui16 n) override;
    // Slots 15 to 17.
    virtual i16 WriteTape256K(ui16 n);
    virtual i16 ReadTape256K(ui16 n);
    virtual i16 DriveTest(ui16 n);

    // The fixed-block step at the logical end of tape with 262,144-byte blocks.
    i16 WriteFixedBlocksAtLeot(ui32& counter);

protected:
    static const SubTest<SystemVrk3Morvale> kRunOrder3[17];
};
