// MODE SENSE/SELECT and LOG SENSE/SELECT against the virtual drive, as the compliance tests send
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/bytes.h"
#include "tests/sim/sim_fixture.h"

namespace simtest {

struct Reply {
    sim::ScsiResult result;
    std::vector<uint8_t> data;  // the bytes moved
};

class PagesTest : public SimTest {
protected:
    // MODE SENSE with page control (0..3) and page code; `dbd` disables block descriptors.
    Reply modeSense(bool ten, uint8_t pc, uint8_t page, uint16_t allocation = 0xFF, bool dbd = false);
    sim::ScsiResult modeSelect(bool ten, const std::vector<uint8_t>& list, bool pf = true, bool sp = false,
                               uint32_t initiator = 0);
    sim::ScsiResult modeSelectLength(bool ten, const std::vector<uint8_t>& list, size_t length);
    // The current values of a page as a MODE SELECT list: the mode data length cleared.
    std::vector<uint8_t> selectList(bool ten, uint8_t page, bool dbd = false);

    Reply logSense(uint8_t pc, uint8_t page, uint16_t pointer = 0, uint16_t allocation = 0x1E04, bool ppc = false,
                   bool sp = false);
    sim::ScsiResult logSelect(bool pcr, bool sp, uint8_t pc, const std::vector<uint8_t>& list, size_t length);
    sim::ScsiResult logSelect(bool pcr, bool sp, uint8_t pc, const std::vector<uint8_t>& list) {
        return logSelect(pcr, sp, pc, list, list.size());
    }
    sim::ScsiResult logReset() { return logSelect(true, false, 0, {}, 0); }

    // The 64-byte error counter block and the 80-byte compression block of the compliance tests
    // (BuildLogParam): value of code k = base << k.
    static std::vector<uint8_t> errorBlock(uint8_t page, uint32_t base, uint8_t control = 0xFC);
    static std::vector<uint8_t> compressionBlock(uint32_t base, uint8_t control = 0x60);

    // The informational exceptions page with DEXCPT, TEST, MRIE and a test flag number, sent with
    // MODE SELECT(6) after setting or clearing PER (the framework's ChangeTapeAlertFlag).
    sim::ScsiResult changeTapeAlertFlag(bool per, bool dexcpt, bool test, uint8_t mrie, int32_t flag);
};

// The value of parameter `code` of a log page reply, or -1 when the page does not hold it.
int64_t paramValue(const std::vector<uint8_t>& page, uint16_t code);
std::vector<uint16_t> paramCodes(const std::vector<uint8_t>& page);

// Sense-key specific bytes: SKSV, C/D, BPV and bit pointer, field pointer.
::testing::AssertionResult HasPointer(const sim::ScsiResult& r, bool cdb, int bit, uint16_t field);

}  // namespace simtest
