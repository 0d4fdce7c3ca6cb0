// The attribute sub-tests of the VRK-M2 native layers: the SATA attribute classes' runs of all,
// each sub-test alone (over SATA, and with the SCSI interface's count checks), the walks' command
// counts, and the faults they catch.
#include "compliance/tests/m2native/readattrib.h"
#include "compliance/tests/m2native/vscc.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

// Builds a run of one index that is expected to pass. The sata flag picks only the drive's
// profile, while the class under test comes from make, so the two must agree; the macros below
// pair them.
ObjectRun Row(std::string name, std::function<ComplianceTest*()> make, ui16 index, bool sata,
              std::vector<std::string> lines = {}) {
    // The single step is what lets Faulty change steps[0] without a check. Index 0 gives the run
    // of all, as the first three rows of the table use it.
    ObjectRun row{.name = std::move(name), .make = std::move(make), .steps = {{index, Verdict::Pass}},
                  .exclusions = Exclusions::Shipped, .expectLines = std::move(lines)};
    // With sata false the profile keeps the default of ObjectRun.
    if (sata) row.profile = kSata;
    return row;
}

// The row with the byte counts read: ResetTester's interface 0 on the SATA drive.
ObjectRun Counted(ObjectRun row) {
    // The suffix keeps this row's name apart from the plain row of the same index, since the table
    // holds both for Writeattrib 11, Vscd 8 and Vscc 12.
    row.name += "_counted";
    row.hostInterface = 0;
    return row;
}

// Turns a passing row into one that must fail, keeping its class, index, profile and interface, so
// that only the drive's answers differ from the good run. The row is taken by value, and it must
// already have a step.
ObjectRun Faulty(ObjectRun row, std::string name, std::function<RecordingDrive::Answer(RecordingDrive&)> answer,
                 std::vector<std::string> lines) {
    // The whole name is replaced, so a "_counted" suffix added earlier is lost.
    row.name = std::move(name);
    row.answer = std::move(answer);
    row.steps[0].verdict = Verdict::Fail;
    // These lines replace the passing row's lines rather than add to them, because a failed run
    // does not end with the "Passed" line.
    row.expectLines = std::move(lines);
    return row;
}

// The row with lines its log must not hold.
ObjectRun Without(ObjectRun row, std::vector<std::string> absent) {
    // The expected lines stay as they are, so a row can ask for some lines and rule out others.
    row.absentLines = std::move(absent);
    return row;
}

// The index is pasted into the name as written, so it has to be a plain number: Writeattrib with 8
// becomes "WriteattribM2ScsiMorvale_8". The variadic part puts a braced list back together after
// the preprocessor has split it at its commas, and the ## drops the comma before it when no lines
// are given, as in the rows passed to Faulty.
#define VRK_SCSI(Stem, index, ...) Row(#Stem "M2ScsiMorvale_" #index, Make<Stem##M2ScsiMorvale>, index, false, ##__VA_ARGS__)
#define VRK_SATA(Stem, index, ...) Row(#Stem "M2SataMorvale_" #index, Make<Stem##M2SataMorvale>, index, true, ##__VA_ARGS__)

// Has to stand above the table, which copies it during static initialization; objects in one
// source file are initialized in the order of their definitions.
const std::string kNoSksv = " - Vendor specific commands implies no SKSV bit support";

const ObjectRun kAttributeRuns[] = {
    Row("WriteattribM2SataMorvale_all", Make<WriteattribM2SataMorvale>, 0, true),
    Row("VscdM2SataMorvale_all", Make<VscdM2SataMorvale>, 0, true),
    Row("ReadattribM2SataMorvale_all", Make<ReadattribM2SataMorvale>, 0, true),

    // The list lengths from 2 to one byte short of the 0x0408 list.
    VRK_SCSI(Writeattrib, 8, {" - Param. list length = 0x00000002 truncates", " - Param. list length = 0x00000009 truncates",
                              " - Passed validation param. list length test"}),
    VRK_SCSI(Vscd, 8, {" - Param. list length = 0x00000002 truncates", kNoSksv, " - Passed validation param. list length test"}),
    VRK_SATA(Writeattrib, 6, {" - Testing volume number 255(0xFF)", kNoSksv, " - Passed validation of volume number test"}),
    // The partition sweeps log no line for each number.
    Without(VRK_SATA(Writeattrib, 7, {" - Test legal values elsewhere", " - Passed validation of partition number test"}),
            {" - Testing volume number", " - Testing partition number"}),
    VRK_SATA(Writeattrib, 8, {" - Param. list length = 0x00000009 truncates", kNoSksv,
                              " - Passed validation param. list length test"}),
    VRK_SATA(Writeattrib, 11, {" ---------------------- No Round -------------------------",
                               " ---------------------- Round Up -------------------------",
                               " - Passed validation read only attributes test"}),
    Counted(VRK_SATA(Writeattrib, 11, {" - Device is force to round alloc. length",
                                       " - Passed validation read only attributes test"})),
    VRK_SATA(Vscd, 8, {" - Param. list length = 0x00000009 truncates", " - Passed validation param. list length test"}),
    Counted(VRK_SATA(Vscd, 8, {" - Param. list length = 0x00000003 truncates", kNoSksv,
                               " - Passed validation param. list length test"})),
    VRK_SATA(Vscd, 11, {" - Attribute 1033(0x0409) is read only, but lets try to write",
                        " - Passed validation read only attributes test"}),
    VRK_SATA(Vscc, 12, {" - Expecting attribute ID 0x0409 to be first", " - Passed validation serv. action attribute value test"}),
    Counted(VRK_SATA(Vscc, 12, {" - Verify that the alloc. length was rounded down",
                                " - Verify that the last padded byte is a NULL terminator",
                                " - Passed validation serv. action attribute value test"})),
    VRK_SATA(Readattrib, 6, {" - Testing service action 30(0x1E)", kNoSksv, " - Passed validation of service action test"}),
    VRK_SATA(Readattrib, 7, {" - Testing volume number 255(0xFF)", " - Passed validation of volume number test"}),
    Without(VRK_SATA(Readattrib, 8, {" - Test legal values elsewhere", " - Passed validation of partition number test"}),
            {" - Testing volume number", " - Testing partition number"}),
    VRK_SATA(Readattrib, 10, {" - Verify volume # is NOT ignored, testing 254(0xFE)",
                              " - Verify 1st attrib. ID # is ignored, testing 32768(0x8000)",
                              " - Passed validation serv. action parition list test"}),
    VRK_SATA(Readattrib, 12, {" - Passed validation serv. action attribute value test"}),
    VRK_SATA(Readattrib, 14, {" - 1st attribute ID = 25 (0x0019)", " - Passed validation unsupported attribute test"}),

    // SKSV set on a refusal over SATA.
    Faulty(VRK_SATA(Readattrib, 6), "ReadattribM2SataMorvale_sksvSet",
           PatchedReply({0x8C}, SenseKeySpecific(0xCC, 0x0001)),
           {" - Testing service action 4(0x04)", " - The SKSV bit is set, these bytes should not be supported",
            " - Failed validation of service action test"}),
    Faulty(VRK_SATA(Writeattrib, 10), "WriteattribM2SataMorvale_sksvSet",
           PatchedReply({0x8D}, SenseKeySpecific(0x8F, 0x0004)),
           {" - The SKSV bit is set, these bytes should not be supported", " - Failed validation unsupported attributes test"}),
    // A bridge that moves an odd attribute list whole.
    Faulty(Counted(VRK_SATA(Writeattrib, 11)), "WriteattribM2SataMorvale_oddMovedWhole",
           PatchedReply({0x8C}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
               // The allocation length, high byte first, from bytes 10 to 13 of the command: 00 00
               // 00 11 gives 17. The first byte is widened before its shift, as a shift by 24
               // could reach the sign bit of an int.
               const uint32_t n = uint32_t(r.cdb[10]) << 24 | r.cdb[11] << 16 | r.cdb[12] << 8 | r.cdb[13];
               // Acts only where the drive rounded an odd length down by one: for n = 17 and 16
               // bytes moved the count becomes 17, which gives the "Receive 17 bytes" line below.
               // Even lengths, shorter replies and refusals pass through unchanged, and no data
               // byte is touched.
               if (res.status == sim::status::kGood && (n & 1) && res.transferred == n - 1) res.transferred = n;
           }),
           {" ---------------------- No Round -------------------------", " - Receive 17 bytes, and expected 16 bytes",
            " - Failed validation read only attributes test"}),
};

#undef VRK_SCSI
#undef VRK_SATA

VRK_OBJECT_RUNS(M2Attributes, kAttributeRuns);

// Checks how many commands reached the drive, which a verdict and a closing log line do not show.
class M2AttributeWalks : public ObjectRunFixture {
protected:
    // Counts by the operation code alone, over everything the current drive has recorded, so each
    // walk needs a drive of its own.
    size_t count(ui8 opcode) {
        size_t n = 0;
        for (const auto& r : drive()->received()) n += r.cdb[0] == opcode;
        return n;
    }
};

// Every even identifier but the 14 known ones is written (32,754), every 25th identifier that is
// not known is read (2,619).
TEST_F(M2AttributeWalks, UnsupportedWritesAndReads) {
    {
        ObjectRun row = Row("w", Make<WriteattribM2SataMorvale>, 10, true);
        start(row);
        EXPECT_EQ(Verdict::Pass, runIndex(row, 10).verdict);
        // Half of the 65,536 identifiers are even, 32,768, and taking off the 14 known ones leaves
        // 32,754 writes. The count must be taken before TearDown, while this walk's drive is still
        // there.
        EXPECT_EQ(32754u, count(0x8D));
        // GoogleTest calls these two only around the whole test body, so the fixture is renewed by
        // hand here; otherwise the second walk would start on the state left by the first.
        TearDown();
        SetUp();
    }
    ObjectRun row = Row("r", Make<ReadattribM2SataMorvale>, 14, true);
    start(row);
    EXPECT_EQ(Verdict::Pass, runIndex(row, 14).verdict);
    // There are 2,622 multiples of 25 from 0 to 65,525, so 2,619 reads leave three of them out. A
    // change to the step or to the known identifiers changes this number.
    EXPECT_EQ(2619u, count(0x8C));
}

}  // namespace
