// LOG SENSE: every object run of both generations, the faults its sub-tests catch, and the transfer
// mode a failed compared read gives back.
#include <memory>
#include <vector>

#include "compliance/tests/native_pages/logsense.h"
#include "sim/log_pages.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

// The compression statistics and the streaming run write some 600 MB.
void oneGiB(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(1) << 30; }

// The drive's log pages changed as profile data.
template <class Change>
std::function<void(sim::Profile&)> logPages(Change change) {
    return [change](sim::Profile& p) {
        sim::LogPageSet set = sim::logPagesOf(p);
        change(set);
        p.setExt(std::move(set));
    };
}

sim::LogPageDef& pageOf(sim::LogPageSet& set, uint8_t code) {
    for (sim::LogPageDef& d : set.pages)
        if (d.code == code) return d;
    throw std::logic_error("no such log page");
}

// A ninth page (0x3C, shaped as the wellness page) listed before the device status page.
const auto kNinthPage = logPages([](sim::LogPageSet& set) {
    sim::LogPageDef usage = pageOf(set, 0x33);
    usage.code = 0x3C;
    set.pages.insert(set.pages.end() - 1, usage);
});
// The compression page's parameters with LP set.
const auto kCompressionLp = logPages([](sim::LogPageSet& set) {
    for (sim::LogParamDef& p : pageOf(set, 0x32).params) p.control = 0x61;
});
// A pointer past the write error counters' highest code taken.
const auto kPointer7Taken = logPages([](sim::LogPageSet& set) { pageOf(set, 0x02).maxPointer = 7; });

// A TapeAlert page whose flags stay set once a read has reported them.
RecordingDrive::Answer flagsKept(RecordingDrive& d) {
    auto reported = std::make_shared<std::vector<uint8_t>>();
    return [&d, reported](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdbLength != 10 || r.cdb[0] != 0x4D || (r.cdb[2] & 0x3F) != 0x2E) return false;
        res = d.sim::Drive::execute(r);
        for (size_t i = 8; i < res.transferred && i < reported->size(); i += 5) r.data[i] |= (*reported)[i];
        reported->assign(r.data, r.data + res.transferred);
        return true;
    };
}

const ObjectRun kLogsenseRuns[] = {
    // Generation 3 on its drive: a run of all passes with sub-tests 1, 4 and 16 excluded; each of them
    // alone ends the run at its identify message, linked command or bus message.
    {.name = "LogsenseVrk3Morvale_all", .make = Make<LogsenseVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .cartridge = oneGiB,
     .expectLines = {"Test:   logsenseVrk3.exe,     v/1.2", "...skipping test Logsense index = 16",
                     " - Param code 0x9005 is supported by this page code",
                     " - Param code 0x9069 is not supported by this page code",
                     " - Calculated total alloc. length should be = 0x0144", " - Issue cmd with param ptr = 0x8015",
                     " - Total bytes received from target = 0x0304", " - Verify parameter #36864 > 0x00000000",
                     " - Write data to tape, blk size = 1048641536(0x3E810000)",
                     " - Passed validation of peculier behavior test"},
     .absentLines = {"***************** SUB-TEST (16) *****************"}},
    {.name = "LogsenseVrk3Morvale_1", .make = Make<LogsenseVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be ignored", "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""}},
    {.name = "LogsenseVrk3Morvale_4", .make = Make<LogsenseVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    // The tape alert test passes its first four phases: the fifth sends a bus message.
    {.name = "LogsenseVrk3Morvale_16", .make = Make<LogsenseVrk3Morvale>, .steps = {{16, Verdict::Escape}},
     .expectLines = {" First get flags causes check cond.", " - Get flag 2nd time, should all be reset",
                     " - Issue a bus device reset SCSI message"},
     .absentLines = {" - Failed validation of tape alert params test"}},
    // Generation 2 on a TQ-160 drive, index by index: three device status parameters, no event
    // headers, the generation-2 lines of the length walk.
    {.name = "LogsenseVrk2Morvale", .make = Make<LogsenseVrk2Morvale>, .steps = InOrder("EPPEPPPPPPPPPPPEPPPPPP"),
     .profile = "VRK TQ160", .cartridge = oneGiB,
     .expectLines = {"Test:   logsenseVrk2.exe,     v/1.2", " - Param code 0x101 is not supported by this page code",
                     " - Verify byte #3 = 0x18", " - Passed validation of device status test",
                     " - Passed validation of peculier behavior test"},
     .absentLines = {" - Total bytes received from target", " - Supply command allocation length of",
                     " - Param code 0x9005 is supported by this page code"}},

    // Faults: a ninth supported page, LP set on the compression page, a pointer past the highest code
    // taken, TapeAlert flags that a read does not clear.
    {.name = "LogsenseVrk3Morvale_ninthPage", .make = Make<LogsenseVrk3Morvale>, .steps = {{12, Verdict::Fail}},
     .tweak = kNinthPage,
     .expectLines = {" - Verify byte #3 = 0x08", " - Byte #3 = 0x09, instead of 0x08",
                     " - Failed validation of supported pages test"}},
    {.name = "LogsenseVrk3Morvale_compressionLp", .make = Make<LogsenseVrk3Morvale>, .steps = {{17, Verdict::Fail}},
     .tweak = kCompressionLp,
     .expectLines = {" - Verify byte #6", " - Byte #6 is setting the LP bit", " - Failed validation of R/W comp. ratio test"}},
    {.name = "LogsenseVrk3Morvale_pointer7Taken", .make = Make<LogsenseVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .tweak = kPointer7Taken,
     .expectLines = {" - Param code 0x07 is not supported by this page code",
                     " - Failed validation of parameter pointer test"}},
    {.name = "LogsenseVrk3Morvale_flagsKept", .make = Make<LogsenseVrk3Morvale>, .steps = {{16, Verdict::Fail}},
     .answer = flagsKept,
     .expectLines = {" - Get flag 2nd time, should all be reset", " - Byte #18 = 0x01, instead of 0x00",
                     " - Failed validation of tape alert params test"},
     .absentLines = {" - Issue a bus device reset SCSI message"}},
};

VRK_OBJECT_RUNS(Logsense, kLogsenseRuns);

class LogsenseMends : public vrktest::ObjectRunFixture {};

// A read that fails under the hardware compare hands the tester back its own transfer mode.
TEST_F(LogsenseMends, AFailedComparedReadRestoresTheTransferMode) {
    const ObjectRun row{.name = "comparedReadFails", .make = Make<LogsenseVrk3Morvale>, .steps = {{8, Verdict::Fail}},
                        .faults = [](RecordingDrive& d) {
                            std::vector<sim::FaultScope> v;
                            v.push_back(d.faults().failCommand(
                                sim::status::kCheckCondition,
                                sim::Sense::fixed(sim::key::kHardwareError, sim::asc::kInternalTargetFailure),
                                {.opcode = 0x4D}));
                            return v;
                        },
                        .expectLines = {" - Execute hardware compare upon re-created values",
                                        " - Failed validation of PC field test"}};
    runRow(row);
    EXPECT_FALSE(sim_state().compare_mode);
}

// Generation 3 walks the device status page with one LOG SENSE per pointer, 0 to 0x9069, in order.
TEST_F(LogsenseMends, TheGenerationThreePointerWalkReadsEveryPointerOfTheDeviceStatusPage) {
    const ObjectRun row{.name = "statusPointers", .make = Make<LogsenseVrk3Morvale>, .steps = {{10, Verdict::Pass}}};
    runRow(row);
    std::vector<uint32_t> pointers;
    for (const devicetest::Received& r : drive()->received())
        if (r.cdb.size() == 10 && r.cdb[0] == 0x4D && r.cdb[2] == 0x3E) pointers.push_back(uint32_t(r.cdb[5]) << 8 | r.cdb[6]);
    ASSERT_EQ(36970u, pointers.size());
    for (uint32_t p = 0; p < pointers.size(); ++p) ASSERT_EQ(p, pointers[p]);
}

}  // namespace
