// Kestrelix connected to a virtual drive of a chosen profile, for the canned tests: the Canned
// Testing dialog chosen from the menu as a user does, or a test object run directly on the
// connected device with a context of the test's own (level, verbosity).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canned/test_obj.h"
#include "tests/shell/shell_fixture.h"

namespace cannedtest {

class CannedFixture : public shelltest::ShellFixture {
protected:
    CannedFixture() { keepDataOut_ = true; }  // the tests look at the data sent
    // A drive of the profile, the application started and connected, the splash screen gone.
    void start(const std::string& profile = "VRK-M2", const std::function<void(sim::Profile&)>& tweak = {});

    // A blank cartridge of `capacityBytes` in place of the one loaded (ready at once, no unit
    // attention): the tests that write a gigabyte or two need it.
    void loadCartridge(uint64_t capacityBytes);

    // Canned Testing with these names chosen (indexes into the available list, added in order, one
    // Add each), then Execute; waits until the worker has ended. Returns the log since the menu.
    std::string runDialog(const std::vector<int>& available);
    // The same with a script of the test's own for the dialog.
    std::string runScripted(const std::function<void(afx::ui::DialogScript&)>& script);

    // Runs a test object on the worker's terms, on a thread of its own (the clock's rules hold as
    // on the canned-testing worker); returns Run's result. The log since the call is in lastLog_.
    int runObject(CTestObj& test, int level = 0, int verbosity = 0);

    // The drive's model answers every command; commands of `opcode` then go through `edit`, which
    // may change the reply (nth counts them from 1).
    using Edit = std::function<void(const sim::ScsiRequest&, sim::ScsiResult&, int nth)>;
    void editReplies(uint8_t opcode, Edit edit);
    // The same for every command (the hook sees the request, its data and the model's reply).
    using Watch = std::function<void(const sim::ScsiRequest&, sim::ScsiResult&)>;
    void watchReplies(Watch watch);
    // The CDBs the drive received since the last clear, as hexadecimal text.
    std::vector<std::string> cdbs() const;

    // Waits until every worker has ended and its notices are handled.
    void awaitWorkers();
    // The log lines written since the mark, time stamps as "<TS>".
    std::string logSince(int mark) const;
    int mark() const;

    std::string lastLog_;
    CTestBuffer buffer_;
    CTestLog log_;
};

// The names of the available list.
int IndexOf(const char* name);

bool Has(const std::string& log, const std::string& text);
// The CDBs (hexadecimal text) that start with the prefix.
size_t Count(const std::vector<std::string>& cdbs, const std::string& prefix);
// The tags of the variable WRITE(6)s (bytes 0-3 of their data) in the order sent.
std::vector<uint32_t> WriteTags(const std::vector<devicetest::Received>& got);

}  // namespace cannedtest
