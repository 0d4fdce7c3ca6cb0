#include "tests/wexmoor/wxstack.h"

#include <algorithm>
#include <cstring>

#include "sim/identity.h"
#include "sim/profile.h"

namespace wxtest {

using namespace pf::win32::storage;

void addVpdPage(sim::Profile& p, uint8_t code, std::vector<uint8_t> page) {
    sim::IdentityData d = *p.ext<sim::IdentityData>();
    d.fixedPages[code] = std::move(page);
    if (std::find(d.vpdListed.begin(), d.vpdListed.end(), code) == d.vpdListed.end()) d.vpdListed.push_back(code);
    p.setExt(d);
}

void StackTest::SetUp() {
    WexmoorTest::SetUp();
    stack_ = Stack::create();
    pf::win32::storage::install(stack_);
}

void StackTest::TearDown() {
    pf::win32::storage::install(nullptr);
    stack_.reset();
    WexmoorTest::TearDown();
}

std::shared_ptr<sim::Drive> StackTest::makeDrive(const std::string& profile,
                                                 const std::function<void(sim::Profile&)>& tweak) {
    sim::Profile p;
    EXPECT_TRUE(sim::findProfile(profile, &p)) << profile;
    if (tweak) tweak(p);
    return std::make_shared<sim::Drive>(p);
}

int StackTest::addAdapter(AdapterSpec spec) { return stack_->addAdapter(spec); }

void StackTest::attach(int port, int target, std::shared_ptr<sim::Drive> d, bool claimed, int lun) {
    LunSpec s;
    s.target = static_cast<UCHAR>(target);
    s.lun = static_cast<UCHAR>(lun);
    s.backend = makeVirtualLun(std::move(d));
    s.claimed = claimed;
    ASSERT_EQ(0u, stack_->attachLun(port, s));
}

void StackTest::writeIni(const std::vector<std::string>& sections, const std::string& body) {
    std::string t = "[Wexmoor]\nmagic=0x5400\n";
    for (size_t i = 0; i < sections.size(); ++i) t += wx_format("devices%02d=%s\n", static_cast<int>(i), sections[i]);
    t += "devices99=EndOfDevices\n\n" + body;
    tmp().write("Wexmoor.ini", t);
}

int StackTest::run(std::vector<std::string> words, bool console) {
    if (!console) pf::win32::console::detach();
    words.insert(words.begin(), "wexmoor");
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (auto& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (console) return exitCode([&] { wexmoor_main(static_cast<int>(copy.size()), argv.data()); });
    testing::internal::CaptureStdout();
    int code = exitCode([&] { wexmoor_main(static_cast<int>(copy.size()), argv.data()); });
    out_ = testing::internal::GetCapturedStdout();
    return code;
}

std::string section(const std::string& name, const std::string& inquiryStd, const std::string& keys) {
    return "[" + name + "]\nInquiryStd=" + inquiryStd + "\n" + keys + "\n";
}

int countOpcode(sim::Drive& d, uint8_t opcode) {
    int n = 0;
    for (const auto& e : d.trace())
        if (e.opcode() == opcode) ++n;
    return n;
}

}  // namespace wxtest
