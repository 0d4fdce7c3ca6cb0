// The functional tests 18 to 38 on a virtual drive: a cartridge of the size the test needs, and a
// compact trace of what the drive received and answered (the CDB, the length, the identifiers the
// data carried, the status and sense byte 2), light enough for runs of half a million commands.
// A test may edit the drive's answers on the way back (fault injection by reply).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/canned/canned_fixture.h"

namespace cannedtest {

// One command as the drive took and answered it.
struct Sent {
    std::array<uint8_t, 10> cdb{};
    uint32_t length = 0;
    // The identifiers in the data: for a WRITE(6) the first four bytes of every block (one for a
    // variable record), for a READ(6) the first four bytes read.
    std::vector<uint32_t> ids;
    std::vector<uint8_t> list;  // the parameter list of a MODE SELECT(6)
    uint8_t status = 0;
    uint8_t senseByte2 = 0;
    uint8_t op() const { return cdb[0]; }
    // Bytes 2-4 of a six-byte CDB, and as a signed count.
    uint32_t count24() const { return (uint32_t(cdb[2]) << 16) | (uint32_t(cdb[3]) << 8) | cdb[4]; }
    int32_t signed24() const { return int32_t(count24() << 8) >> 8; }
};

class FunctionalFixture : public CannedFixture {
public:
    // What the checks of a run read (from helpers outside the test body).
    std::vector<Sent> sent() const;
    // The commands of the opcode, in order.
    std::vector<Sent> sentOf(uint8_t opcode) const;
    size_t countOf(uint8_t opcode) const;
    // The identifiers of every WRITE(6), in order.
    std::vector<uint32_t> writeIds() const;
    // The log of the last run.
    const std::string& runLog() const { return lastLog_; }

    // Called with every answer before it goes back (and before it is traced); nth counts the
    // commands of the answer's opcode from 1.
    using Edit = std::function<void(const sim::ScsiRequest&, sim::ScsiResult&, int nth)>;
    void editAnswers(Edit edit);
    sim::FaultInjector& faults() { return drive_->faults(); }

protected:
    // The drive of the profile with a cartridge of `megabytes` whose early warning lies
    // `marginMb` before its end; the trace installed. With `keep` false only the commands of each
    // opcode are counted (for runs of millions of commands).
    void startWith(const std::string& profile, uint64_t megabytes, uint64_t marginMb = 2, bool keep = true);

    void clearSent();

    int64_t nowMs() { return drive_->clock().nowMs(); }

private:
    struct Trace;
    std::shared_ptr<Trace> trace_;
};

// The report of a failed step as the frame logs it (time stamps as "<TS>"): the separator, the
// step line, the loop line when there is one, and the step text.
std::string FailedStep(int step, const std::string& loopLine, const std::string& stepText);
// The text SendStep leaves for a command the drive refused.
std::string FailedSend(const std::string& name);

}  // namespace cannedtest
