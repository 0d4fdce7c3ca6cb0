/*
 * Builds test input, sends CDBs to a simulated drive and turns the results into readable
 * assertions. makeDrive has to run first: the command helpers build a CDB and hand it through send
 * and sendTo to Drive::execute, on the one drive the fixture owns. Data comes back in the caller's
 * vector, and the ScsiResult goes to IsGood, IsCheck, IsCheckAt or IsConflict, which check the
 * transport before they look at the status. Layout and patternBlock make block contents
 * predictable, so a test can rebuild what it expects to read.
 */
#include "tests/sim/sim_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "sim/bytes.h"

namespace simtest {

using namespace sim;

// Splits at commas, then takes an optional count before '*'. "3*B80" gives repeat 3 and three
// items of length 80. The letter before a length is dropped unread, empty text gives no items, and
// a trailing comma adds none; an empty token elsewhere throws from substr.
Layout::Layout(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(',', i);
        std::string tok = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? text.size() : end + 1;
        uint32_t repeat = 1;
        if (auto star = tok.find('*'); star != std::string::npos) {
            repeat = static_cast<uint32_t>(std::stoul(tok.substr(0, star)));
            tok = tok.substr(star + 1);
        }
        Item it{tok == "F", tok == "F" ? 0u : static_cast<uint32_t>(std::stoul(tok.substr(1)))};
        for (uint32_t k = 0; k < repeat; ++k) items.push_back(it);
    }
}

// The tag overwrites the first four bytes of a repeating pattern: length 6 with tag 1 gives 00 00
// 00 01 1F 26. A block shorter than four bytes keeps only the high bytes of the tag, so small tags
// look alike there.
std::vector<uint8_t> patternBlock(uint32_t length, uint32_t tag) {
    std::vector<uint8_t> b(length);
    for (uint32_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    for (uint32_t i = 0; i < 4 && i < length; ++i) b[i] = static_cast<uint8_t>(tag >> (24 - 8 * i));
    return b;
}

std::vector<uint8_t> hex(const std::string& text) {
    std::vector<uint8_t> v;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // A single digit at the end still makes a byte, as substr stops at the end of the text.
        // Text that is not hexadecimal makes stoul throw.
        v.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return v;
}

std::vector<uint8_t> padded(const std::string& text, size_t n) {
    std::vector<uint8_t> v(n, ' ');
    for (size_t i = 0; i < n && i < text.size(); ++i) v[i] = static_cast<uint8_t>(text[i]);
    return v;
}

void SimTest::TearDown() {
    // The drive goes first, while the base fixture that supplied its spill folder is still up.
    drive_.reset();
    vrktest::PlatformFixture::TearDown();
}

Drive& SimTest::makeDrive(const std::string& profile, DriveOptions options, bool powerOnAttention) {
    Profile p;
    EXPECT_TRUE(findProfile(profile, &p)) << profile;
    return makeDrive(p, std::move(options), powerOnAttention);
}

// The powerOnAttention argument and the test's temporary folder overwrite whatever the options
// held. A second call replaces the drive, so references from an earlier call dangle.
Drive& SimTest::makeDrive(const Profile& profile, DriveOptions options, bool powerOnAttention) {
    options.powerOnAttention = powerOnAttention;
    options.storeOptions.spillFolder = tmp().path();
    drive_ = std::make_unique<Drive>(profile, std::move(options));
    return *drive_;
}

// The request only points at the CDB and the data. The CDB is this call's own copy, which lives
// until execute returns; the data buffer stays the caller's and must hold `length` bytes.
ScsiResult SimTest::sendTo(Drive& d, std::vector<uint8_t> cdb, DataDirection dir, void* data, uint32_t length,
                           uint32_t timeoutSeconds, uint32_t initiator) {
    ScsiRequest r;
    r.cdb = cdb.data();
    r.cdbLength = static_cast<uint8_t>(cdb.size());
    r.direction = dir;
    r.data = static_cast<uint8_t*>(data);
    r.transferLength = length;
    r.timeoutSeconds = timeoutSeconds;
    r.initiator = initiator;
    return d.execute(r);
}

ScsiResult SimTest::send(std::vector<uint8_t> cdb, DataDirection dir, void* data, uint32_t length,
                         uint32_t timeoutSeconds, uint32_t initiator) {
    return sendTo(*drive_, std::move(cdb), dir, data, length, timeoutSeconds, initiator);
}

ScsiResult SimTest::writeVariable(const std::vector<uint8_t>& data) {
    uint32_t n = static_cast<uint32_t>(data.size());
    // Byte 1 is 0 (FIXED clear), so bytes 2 to 4 count bytes, not blocks: 40,000 goes out as 00 9C
    // 40. The cast only satisfies the pointer type shared with reads.
    return send({0x0A, 0, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0}, DataDirection::Out,
                const_cast<uint8_t*>(data.data()), n);
}

// A count of 0 writes no mark, but without IMMED it still makes the drive put its buffered blocks
// on the tape.
ScsiResult SimTest::writeFilemarks(uint32_t n, bool immed) {
    return send({0x10, uint8_t(immed ? 1 : 0), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0});
}

// `out` keeps the full requested length, unlike in readData: after a shorter block the tail is not
// cut off.
ScsiResult SimTest::readVariable(std::vector<uint8_t>& out, uint32_t length, bool sili) {
    out.assign(length, 0);
    return send({0x08, uint8_t(sili ? 2 : 0), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), 0},
                DataDirection::In, out.data(), length);
}

ScsiResult SimTest::space(uint8_t code, int32_t count) {
    // The count is a 24-bit two's complement field, so -1 becomes FF FF FF and spaces backwards.
    uint32_t c = static_cast<uint32_t>(count) & 0xFFFFFF;
    return send({0x11, code, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0});
}

ScsiResult SimTest::locate(uint32_t block) {
    return send({0x2B, 0, 0, uint8_t(block >> 24), uint8_t(block >> 16), uint8_t(block >> 8), uint8_t(block), 0, 0, 0});
}

ScsiResult SimTest::readPosition(std::vector<uint8_t>& out, bool longForm) {
    // The 0xEE filling shows up bytes the drive did not write, which zeros would hide. The size
    // stays 20 or 32 whatever was transferred.
    out.assign(longForm ? 32 : 20, 0xEE);
    return send({0x34, uint8_t(longForm ? 0x06 : 0), 0, 0, 0, 0, 0, 0, 0, 0}, DataDirection::In, out.data(),
                static_cast<uint32_t>(out.size()));
}

ScsiResult SimTest::requestSense(std::vector<uint8_t>& out, uint8_t allocation, uint32_t initiator) {
    out.assign(255, 0xEE);
    // The host buffer is 255 bytes whatever the allocation length, so only the CDB limits what
    // comes back.
    ScsiResult r = send({0x03, 0, 0, 0, allocation, 0}, DataDirection::In, out.data(), 255, 600, initiator);
    out.resize(r.transferred);
    return r;
}

ScsiResult SimTest::readData(std::vector<uint8_t> cdb, std::vector<uint8_t>& out, uint32_t room, uint32_t initiator) {
    // `room` is only the host's buffer; the allocation length is whatever the caller put in the
    // CDB, and the two may differ on purpose.
    out.assign(room, 0xEE);
    ScsiResult r = send(std::move(cdb), DataDirection::In, out.data(), room, 600, initiator);
    out.resize(r.transferred);
    return r;
}

ScsiResult SimTest::writeData(std::vector<uint8_t> cdb, const std::vector<uint8_t>& data, uint32_t initiator) {
    std::vector<uint8_t> copy = data;
    return send(std::move(cdb), DataDirection::Out, copy.empty() ? nullptr : copy.data(),
                static_cast<uint32_t>(copy.size()), 600, initiator);
}

void SimTest::writeLayout(const Layout& l) {
    ASSERT_TRUE(IsGood(rewind()));
    uint32_t tag = 0;
    for (const auto& it : l.items) {
        // Filemarks use up a tag too: "B80,F,B80" writes blocks tagged 0 and 2. A failed ASSERT
        // leaves only this function, so the calling test runs on.
        ScsiResult r = it.filemark ? writeFilemarks(1) : writeVariable(it.length, tag);
        ASSERT_TRUE(IsGood(r)) << "writing object " << tag;
        ++tag;
    }
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
}

::testing::AssertionResult IsCheck(const ScsiResult& r, uint8_t senseKey, AscQ code) {
    if (r.transport != Transport::Delivered)
        return ::testing::AssertionFailure() << "transport " << transportName(r.transport);
    if (r.status != status::kCheckCondition)
        return ::testing::AssertionFailure() << "status 0x" << std::hex << int(r.status) << ", not CHECK CONDITION";
    // Sense is parsed only once CHECK CONDITION is certain. The success message carries it too,
    // for an assertion that expected no match.
    SenseView v = SenseView::parse(r.sense.data(), r.senseLength);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%X/%02X/%02X", v.senseKey, v.code.asc, v.code.ascq);
    if (v.senseKey != senseKey || !(v.code == code)) return ::testing::AssertionFailure() << "sense " << buf;
    return ::testing::AssertionSuccess() << "sense " << buf;
}

::testing::AssertionResult IsGood(const ScsiResult& r) {
    if (r.transport != Transport::Delivered)
        return ::testing::AssertionFailure() << "transport " << transportName(r.transport);
    if (r.status == status::kGood) return ::testing::AssertionSuccess();
    SenseView v = SenseView::parse(r.sense.data(), r.senseLength);
    char buf[96];
    std::snprintf(buf, sizeof buf, "status 0x%02X sense %X/%02X/%02X", r.status, v.senseKey, v.code.asc, v.code.ascq);
    return ::testing::AssertionFailure() << buf;
}

}  // namespace simtest

namespace simtest {

::testing::AssertionResult IsCheckAt(const ScsiResult& r, uint8_t senseKey, AscQ code, uint8_t byte15, uint16_t field) {
    ::testing::AssertionResult base = IsCheck(r, senseKey, code);
    if (!base) return base;
    char buf[96];
    std::snprintf(buf, sizeof buf, "sense key specific %02X %04X", r.sense[15], be::get16(&r.sense[16]));
    // The field pointer is compared only if byte 15 is expected to be nonzero; with 0, `field` is
    // ignored.
    if (r.sense[15] != byte15 || (byte15 && be::get16(&r.sense[16]) != field))
        return ::testing::AssertionFailure() << buf;
    return ::testing::AssertionSuccess() << buf;
}

::testing::AssertionResult IsConflict(const ScsiResult& r) {
    if (r.transport != Transport::Delivered)
        return ::testing::AssertionFailure() << "transport " << transportName(r.transport);
    // A reservation conflict is a status of its own and must come without sense data.
    if (r.status != status::kReservationConflict || r.senseLength != 0)
        return ::testing::AssertionFailure() << "status 0x" << std::hex << int(r.status) << " sense length "
                                             << std::dec << int(r.senseLength);
    return ::testing::AssertionSuccess();
}

}  // namespace simtest
