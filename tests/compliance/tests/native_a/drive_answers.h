// Drive-side answers and faults of the fault rows: a drive that differs from a good one in one
// respect, made for the row's drive.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/compliance/framework/object_run_fixture.h"

namespace vrktest {

using AnswerMaker = std::function<RecordingDrive::Answer(RecordingDrive&)>;
using FaultMaker = std::function<std::vector<sim::FaultScope>(RecordingDrive&)>;

// True when the CDB begins with the prefix.
bool Matches(const sim::ScsiRequest& r, const std::vector<uint8_t>& prefix);

// A command that begins with the prefix ends GOOD without being carried out (a drive that takes a
// field it should refuse).
AnswerMaker Accepts(std::vector<uint8_t> prefix);
// Before every command with the opcode the drive writes its buffered data to the medium.
AnswerMaker FlushesOn(uint8_t opcode);
// The information field (bytes 3-6) of a CHECK CONDITION answered to the prefix.
AnswerMaker Information(std::vector<uint8_t> prefix, uint32_t value);
// Sense byte `index` of a CHECK CONDITION answered to the prefix: (byte & keep) | set.
AnswerMaker SenseByte(std::vector<uint8_t> prefix, int index, uint8_t keep, uint8_t set);
// The model's answer to the prefix, then `patch` changes the data the command brought in.
AnswerMaker PatchedData(std::vector<uint8_t> prefix, std::function<void(uint8_t* data, uint32_t length)> patch);

// The n-th command with the opcode (1 = the next) ends in CHECK CONDITION, HARDWARE ERROR.
FaultMaker Refuses(uint8_t opcode, uint32_t nth = 1);
// Byte `offset` of the data-in of the n-th command with the opcode is flipped.
FaultMaker Corrupts(uint8_t opcode, size_t offset = 0, uint32_t nth = 1);

}  // namespace vrktest
