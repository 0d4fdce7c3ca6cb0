#include "tests/wexmoor/wxstack.h"

#include <algorithm>
#include <cstring>

#include "sim/profile.h"

namespace wxtest {

using namespace pf::win32::storage;

namespace {

void putText(std::vector<uint8_t>& v, size_t at, size_t width, const std::string& text) {
    for (size_t i = 0; i < width; ++i) v[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

class ProfileInquiry : public LunBackend {
public:
    ProfileInquiry(std::shared_ptr<sim::Drive> drive, UnitPages pages)
        : drive_(drive), inner_(makeVirtualLun(drive)), pages_(std::move(pages)) {}

    ScsiOutcome execute(const ScsiCommand& c) override {
        ScsiOutcome o = inner_->execute(c);
        if (c.cdb[0] != 0x12 || o.error || o.status == 0) return o;
        int key = o.senseLength > 2 ? (o.sense[2] & 0x0F) : 0;
        int asc = o.senseLength > 12 ? o.sense[12] : 0;
        // A drive without its own INQUIRY refuses the opcode; INQUIRY is not held up by a unit attention.
        if (!((key == 5 && asc == 0x20) || key == 6)) return o;
        return answer(c);
    }

    std::string describe() const override { return inner_->describe(); }
    std::optional<UnitIdentity> knownIdentity() const override { return inner_->knownIdentity(); }

private:
    std::vector<uint8_t> standard() const {
        const sim::Profile& p = drive_->profile();
        std::vector<uint8_t> v(static_cast<size_t>(std::max(36, pages_.standardLength)), 0);
        v[0] = p.deviceType;
        v[1] = 0x80;
        v[2] = 0x05;
        v[3] = 0x02;
        v[4] = static_cast<uint8_t>(v.size() - 5);
        putText(v, 8, 8, p.identity.vendor);
        putText(v, 16, 16, p.identity.product);
        putText(v, 32, 4, p.identity.revision);
        return v;
    }

    std::vector<uint8_t> page(int code, bool* found) const {
        const sim::Profile& p = drive_->profile();
        *found = true;
        auto it = pages_.vpd.find(code);
        if (it != pages_.vpd.end()) return it->second;
        std::vector<uint8_t> v{p.deviceType, static_cast<uint8_t>(code), 0, 0};
        if (code == 0x00) {
            std::vector<int> codes{0x00, 0x80, 0x83};
            for (auto& e : pages_.vpd) codes.push_back(e.first);
            std::sort(codes.begin(), codes.end());
            codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
            for (int k : codes) v.push_back(static_cast<uint8_t>(k));
        } else if (code == 0x80) {
            for (char ch : p.identity.serial) v.push_back(static_cast<uint8_t>(ch));
        } else if (code == 0x83) {
            std::string id = p.identity.vendor + p.identity.product + p.identity.serial;
            v.insert(v.end(), {0x02, 0x01, 0x00, static_cast<uint8_t>(id.size())});
            for (char ch : id) v.push_back(static_cast<uint8_t>(ch));
        } else {
            *found = false;
        }
        v[3] = static_cast<uint8_t>(v.size() - 4);
        return v;
    }

    ScsiOutcome answer(const ScsiCommand& c) const {
        ScsiOutcome o;
        bool evpd = c.cdb[1] & 0x01;
        bool found = true;
        std::vector<uint8_t> data = evpd ? page(c.cdb[2], &found) : standard();
        if (!found || (!evpd && c.cdb[2] != 0)) {
            o.status = 0x02;
            o.senseLength = 18;
            o.sense[0] = 0x70;
            o.sense[2] = 0x05;
            o.sense[7] = 0x0A;
            o.sense[12] = 0x24;
            return o;
        }
        uint32_t alloc = (static_cast<uint32_t>(c.cdb[3]) << 8) | c.cdb[4];
        uint32_t n = std::min<uint32_t>({alloc, c.length, static_cast<uint32_t>(data.size())});
        if (c.data && n) std::memcpy(c.data, data.data(), n);
        o.transferred = n;
        return o;
    }

    std::shared_ptr<sim::Drive> drive_;
    std::shared_ptr<LunBackend> inner_;
    UnitPages pages_;
};

}  // namespace

std::shared_ptr<LunBackend> profileInquiryLun(std::shared_ptr<sim::Drive> drive, UnitPages pages) {
    return std::make_shared<ProfileInquiry>(std::move(drive), std::move(pages));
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

void StackTest::attach(int port, int target, std::shared_ptr<sim::Drive> d, bool claimed, int lun, UnitPages pages) {
    LunSpec s;
    s.target = static_cast<UCHAR>(target);
    s.lun = static_cast<UCHAR>(lun);
    s.backend = profileInquiryLun(std::move(d), std::move(pages));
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
