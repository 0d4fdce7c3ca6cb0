// The tools fixture for the code-update tools: firmware images of the build (build/data/firmware/)
// and of the tests' own making in the folder drive C: maps to, the Firmware dialog run as a person
// runs it, its worker run with a parameter block the dialog cannot make, and the Device Reporter's
// menu command.
#pragma once

#include <string>
#include <vector>

#include "sim/firmware_image.h"
#include "tests/tools/tools_fixture.h"
#include "tools/resource_update.h"

namespace toolstest {

class UpdateFixture : public ToolsFixture {
protected:
    // An image of the build copied to C:\<name>; its Windows path.
    std::string buildImage(const std::string& name);
    // An image of a spec written to C:\<name>.
    std::string madeImage(const std::string& name, const sim::FirmwareImageSpec& spec);
    // The bytes of C:\<name>.
    Bytes fileBytes(const std::string& name);

    // Firmware... from its menu command: the class radio clicked when it is HVRK, Browse answered
    // with the path, Execute.
    afx::ui::ScriptedDriver::DialogRecord firmware(const std::string& path, bool hvrk = false);
    // FirmwareUpdateThread on a worker of the program with this block; its exit code. The frame's
    // private messages it posted, in order, are in frameMessages().
    UINT firmwareWorker(const CString& path, int reflash, int override, int productClass);
    const std::vector<UINT>& frameMessages() const { return messages_; }
    // Device Reporter from its menu command (it has no dialog), until its worker ended.
    void report();

    // The drive's revision as INQUIRY reports it now.
    std::string driveRevision();
    // The device record's revision and product, and what the dialog bar's caption shows.
    static std::string recordRevision();
    static std::string recordProduct();
    std::string caption() const;

    // The WRITE BUFFER commands of a download (mode 4 or 5) since the last run: "mode id offset
    // length" a line, in hexadecimal.
    std::string downloads() const;
    // TEST UNIT READY commands since the last run.
    size_t readyPolls() const { return sentOf(0x00).size(); }

    std::vector<UINT> messages_;
};

// Whether the harness holds its code-download module, which the second-generation road needs.
bool HarnessDownloadsCode();

}  // namespace toolstest
