// A virtual drive on the fixture's virtual clock, and helpers to send it CDBs.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/drive.h"
#include "sim/sense.h"
#include "tests/support/fixtures.h"

namespace simtest {

// A tape described as text: "3*B80,2*F,B65536" is three 80-byte blocks, two filemarks and one
// 65,536-byte block. Block i of the layout begins with its index as a 32-bit big-endian number.
struct Layout {
    explicit Layout(const std::string& text);
    struct Item {
        bool filemark;
        uint32_t length;
    };
    std::vector<Item> items;
};

std::vector<uint8_t> patternBlock(uint32_t length, uint32_t tag);
// Bytes written as hexadecimal pairs separated by blanks: "01 80 02".
std::vector<uint8_t> hex(const std::string& text);
// Text as bytes, blank padded (or cut) to n.
std::vector<uint8_t> padded(const std::string& text, size_t n);

class SimTest : public vrktest::PlatformFixture {
protected:
    void TearDown() override;

    // A drive of the profile, without the power-on unit attention unless asked.
    sim::Drive& makeDrive(const std::string& profile = "VRK-M2", sim::DriveOptions options = {},
                          bool powerOnAttention = false);
    sim::Drive& makeDrive(const sim::Profile& profile, sim::DriveOptions options = {}, bool powerOnAttention = false);
    sim::Drive& drive() { return *drive_; }

    sim::ScsiResult send(std::vector<uint8_t> cdb, sim::DataDirection dir = sim::DataDirection::None,
                         void* data = nullptr, uint32_t length = 0, uint32_t timeoutSeconds = 600,
                         uint32_t initiator = 0);
    sim::ScsiResult sendTo(sim::Drive& d, std::vector<uint8_t> cdb, sim::DataDirection dir, void* data,
                           uint32_t length, uint32_t timeoutSeconds = 600, uint32_t initiator = 0);
    // Common commands.
    sim::ScsiResult tur(uint32_t initiator = 0) { return send({0x00, 0, 0, 0, 0, 0}, sim::DataDirection::None, nullptr, 0, 600, initiator); }
    sim::ScsiResult rewind(bool immed = false) { return send({0x01, uint8_t(immed ? 1 : 0), 0, 0, 0, 0}); }
    sim::ScsiResult writeVariable(const std::vector<uint8_t>& data);
    sim::ScsiResult writeVariable(uint32_t length, uint32_t tag = 0) { return writeVariable(patternBlock(length, tag)); }
    sim::ScsiResult writeFilemarks(uint32_t n, bool immed = false);
    sim::ScsiResult readVariable(std::vector<uint8_t>& out, uint32_t length, bool sili = false);
    sim::ScsiResult space(uint8_t code, int32_t count);
    sim::ScsiResult locate(uint32_t block);
    sim::ScsiResult readPosition(std::vector<uint8_t>& out, bool longForm = false);
    sim::ScsiResult requestSense(std::vector<uint8_t>& out, uint8_t allocation = 255, uint32_t initiator = 0);
    // A data-in command into a buffer of `room` bytes; `out` keeps the bytes moved.
    sim::ScsiResult readData(std::vector<uint8_t> cdb, std::vector<uint8_t>& out, uint32_t room = 0x10000,
                             uint32_t initiator = 0);
    // A data-out command with `data` as the whole host buffer.
    sim::ScsiResult writeData(std::vector<uint8_t> cdb, const std::vector<uint8_t>& data, uint32_t initiator = 0);
    // Writes a layout from BOP and flushes it; the tape ends at EOD.
    void writeLayout(const Layout& l);

    static sim::SenseView sense(const sim::ScsiResult& r) { return sim::SenseView::parse(r.sense.data(), r.senseLength); }
    uint64_t pos() { return drive_->position().object; }
    pf::Ns now() { return clock().now(); }

private:
    std::unique_ptr<sim::Drive> drive_;
};

// "CHECK CONDITION with sense key k and code c" as one readable assertion.
::testing::AssertionResult IsCheck(const sim::ScsiResult& r, uint8_t senseKey, sim::AscQ code);
::testing::AssertionResult IsGood(const sim::ScsiResult& r);
// CHECK CONDITION with this sense and sense-key-specific byte 15 (0 = SKSV clear) and field pointer.
::testing::AssertionResult IsCheckAt(const sim::ScsiResult& r, uint8_t senseKey, sim::AscQ code, uint8_t byte15,
                                     uint16_t field = 0);
::testing::AssertionResult IsConflict(const sim::ScsiResult& r);

}  // namespace simtest
