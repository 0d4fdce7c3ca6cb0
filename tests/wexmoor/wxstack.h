// Wexmoor tests on a storage stack with virtual drives: the stack installed into the test's
// context, drives of chosen profiles attached to adapters, the shipped message file, an ini file
// written for the test, and the program's verbs run in-process.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/storage/stack.h"
#include "platform/win32/storage/storage.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "sim/drive.h"
#include "tests/wexmoor/wxtest.h"

namespace wxtest {

// Adds a vital product data page to a profile: listed on page 0x00 and answered with these bytes.
void addVpdPage(sim::Profile& p, uint8_t code, std::vector<uint8_t> page);

class StackTest : public WexmoorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A virtual drive of a built-in profile, changed by `tweak` before it is built.
    std::shared_ptr<sim::Drive> makeDrive(const std::string& profile = "VRK-M2",
                                          const std::function<void(sim::Profile&)>& tweak = {});
    int addAdapter(pf::win32::storage::AdapterSpec spec = {});
    void attach(int port, int target, std::shared_ptr<sim::Drive> d, bool claimed = true, int lun = 0);

    // Writes Wexmoor.ini into the test folder (the header section first, then `body`).
    void writeIni(const std::vector<std::string>& sections, const std::string& body);
    std::string iniPath() { return tmp().file("Wexmoor.ini"); }

    // Runs the program with these words after the program name; the exit code. Without `console`
    // there is no console and standard output is captured into out(); with it the console model of
    // the test is the program's console.
    int run(std::vector<std::string> words, bool console = false);
    const std::string& out() const { return out_; }

    std::shared_ptr<pf::win32::storage::Stack> stack_;

private:
    std::string out_;
};

// An ini section for a drive product: InquiryStd of MORVALE and the product, and the keys given.
std::string section(const std::string& name, const std::string& inquiryStd, const std::string& keys);

// Counts the CDBs of an opcode in a drive's trace.
int countOpcode(sim::Drive& d, uint8_t opcode);

}  // namespace wxtest
