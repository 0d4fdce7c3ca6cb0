// The fixture of the locate, dump, identification, tape-command, compliance, log and odd-transfer
// modules: the data modules' drive and tester, an adapter that carries 16 MiB, the test's folder
// as the current folder (dumps go there) and as the temporary folder, and whole HarnessMain runs
// of a suite made of module sections.
#pragma once

#include <string>
#include <vector>

#include "tests/zedaz/data_modules_fixture.h"

namespace vrktest {

class ChainModuleFixture : public DataModuleFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr DWORD AdapterBytes = 16u << 20;

    // One module of a suite: its name, subtest count, the subtests to run and its parameter lines.
    struct Module {
        Module(std::string n, int c, std::vector<int> e, std::string p = "")
            : name(std::move(n)), count(c), enabled(std::move(e)), parameters(std::move(p)) {}
        std::string name;
        int count = 1;
        std::vector<int> enabled;
        std::string parameters;  // whole sections, "[...]\r\n" lines
    };
    // The ini text of a suite: logs without time stamps, no tape prompt, halt on error.
    static std::string suite(const std::vector<Module>& modules, const std::string& common = "");
    // HarnessMain on the suite at a drive of the profile (with its cartridge of `capacity`).
    int runSuite(const std::string& profile, const std::string& ini, uint64_t capacity = uint64_t(64) << 20,
                 const std::function<void(sim::Profile&)>& tweak = {});
    // The start() of the data modules with this fixture's adapter.
    Drive drive(const std::string& profile, uint64_t capacity = uint64_t(64) << 20);

    // Files of the current folder whose names end in the suffix.
    std::vector<std::string> filesEnding(const std::string& suffix) const;

private:
    std::string cwd_;
};

}  // namespace vrktest
