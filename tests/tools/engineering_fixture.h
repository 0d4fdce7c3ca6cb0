// The tools fixture for the engineering tools: the process's current folder is put back after each
// test (the CAM tools leave it at their folder), and files of the folder drive C: maps to are read
// and listed.
#pragma once

#include <string>
#include <vector>

#include "tests/tools/tools_fixture.h"
#include "tools/resource_engineering.h"

namespace toolstest {

std::string asText(const Bytes& b);

class EngineeringFixture : public ToolsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A folder and a file under the folder drive C: maps to (folders made as needed).
    void makeFolder(const std::string& name);
    std::string writeText(const std::string& name, const std::string& text);
    std::string writeData(const std::string& name, const Bytes& bytes) { return writeText(name, asText(bytes)); }
    Bytes readFile(const std::string& name);
    bool exists(const std::string& name);
    // What AppendLastCommandTexts logs: the device's request and result texts, each a time-stamped
    // line when it is not empty.
    static std::string lastCommandTexts();
    // The process's current folder (a host path).
    static std::string currentFolder();

private:
    std::string startFolder_;
};

// A file of the source tree, byte for byte ("tests/tools/data/x").
std::string sourceFile(const std::string& relative);
Bytes asBytes(const std::string& s);

}  // namespace toolstest
