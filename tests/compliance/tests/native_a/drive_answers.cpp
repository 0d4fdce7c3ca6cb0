#include "tests/compliance/tests/native_a/drive_answers.h"

#include <algorithm>

namespace vrktest {

bool Matches(const sim::ScsiRequest& r, const std::vector<uint8_t>& prefix) {
    return r.cdbLength >= prefix.size() && std::equal(prefix.begin(), prefix.end(), r.cdb);
}

AnswerMaker Accepts(std::vector<uint8_t> prefix) {
    return [prefix = std::move(prefix)](RecordingDrive&) -> RecordingDrive::Answer {
        return [prefix](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (!Matches(r, prefix)) return false;
            res = sim::ScsiResult{};
            res.transferred = r.transferLength;
            return true;
        };
    };
}

AnswerMaker FlushesOn(uint8_t opcode) {
    return [opcode](RecordingDrive& d) -> RecordingDrive::Answer {
        return [&d, opcode](const sim::ScsiRequest& r, sim::ScsiResult&) {
            if (r.cdb[0] == opcode) d.withCore([](sim::DriveCore& c) {
                sim::Ns cost{0};
                c.flush(&cost);
            });
            return false;
        };
    };
}

AnswerMaker Information(std::vector<uint8_t> prefix, uint32_t value) {
    return PatchedAnswer(std::move(prefix), [value](sim::ScsiResult& res) {
        if (res.status != sim::status::kCheckCondition) return;
        for (int i = 0; i < 4; ++i) res.sense[3 + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    });
}

AnswerMaker SenseByte(std::vector<uint8_t> prefix, int index, uint8_t keep, uint8_t set) {
    return PatchedAnswer(std::move(prefix), [=](sim::ScsiResult& res) {
        if (res.status != sim::status::kCheckCondition) return;
        res.sense[index] = static_cast<uint8_t>((res.sense[index] & keep) | set);
    });
}

AnswerMaker PatchedData(std::vector<uint8_t> prefix, std::function<void(uint8_t*, uint32_t)> patch) {
    return [prefix = std::move(prefix), patch = std::move(patch)](RecordingDrive& d) -> RecordingDrive::Answer {
        return [&d, prefix, patch](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (!Matches(r, prefix)) return false;
            res = d.sim::Drive::execute(r);
            if (res.transferred > 0) patch(r.data, res.transferred);
            return true;
        };
    };
}

FaultMaker Refuses(uint8_t opcode, uint32_t nth) {
    return [=](RecordingDrive& d) {
        std::vector<sim::FaultScope> v;
        v.push_back(d.faults().failCommand(sim::status::kCheckCondition,
                                           sim::Sense::fixed(sim::key::kHardwareError, sim::AscQ{0x44, 0x00}),
                                           {.opcode = opcode, .nth = nth}));
        return v;
    };
}

FaultMaker Corrupts(uint8_t opcode, size_t offset, uint32_t nth) {
    return [=](RecordingDrive& d) {
        std::vector<sim::FaultScope> v;
        v.push_back(d.faults().corruptData(offset, 0xFF, {.opcode = opcode, .nth = nth}));
        return v;
    };
}

}  // namespace vrktest
