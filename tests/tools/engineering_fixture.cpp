#include "tests/tools/engineering_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace toolstest {

void EngineeringFixture::SetUp() {
    startFolder_ = currentFolder();
    ToolsFixture::SetUp();
}

void EngineeringFixture::TearDown() {
    ToolsFixture::TearDown();
    EXPECT_EQ(::chdir(startFolder_.c_str()), 0);
}

void EngineeringFixture::makeFolder(const std::string& name) { std::filesystem::create_directories(tmp().file(name)); }

std::string EngineeringFixture::writeText(const std::string& name, const std::string& text) {
    const auto parent = std::filesystem::path(tmp().file(name)).parent_path();
    std::filesystem::create_directories(parent);
    tmp().write(name, text);
    return windowsPath(name);
}

Bytes EngineeringFixture::readFile(const std::string& name) { return asBytes(tmp().read(name)); }

bool EngineeringFixture::exists(const std::string& name) { return std::filesystem::exists(tmp().file(name)); }

std::string EngineeringFixture::lastCommandTexts() {
    std::string s;
    const devicetest::CommandTexts last = devicetest::lastCommandTexts(*g_pCurrentDevice);
    for (const CString& t : {last.request, last.result})
        if (!t.IsEmpty()) s += "<TS>" + std::string(t.GetString());
    return devicetest::stamps(s);
}

std::string EngineeringFixture::currentFolder() { return std::filesystem::current_path().string(); }

std::string asText(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes asBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string sourceFile(const std::string& relative) {
    std::ifstream in(vrktest::sourceRoot() + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace toolstest
