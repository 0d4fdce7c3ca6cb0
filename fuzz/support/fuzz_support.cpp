/*
 * Turns a fuzz input into the answers of storage units, and simulated drives into seed inputs of
 * the same format. runScenario cuts the layout bytes off the front and makes the rest an
 * AnswerTape, from which the scripted units draw one record per command, in the order the commands
 * arrive. recordSeedsIfAsked runs the same scenario over simulated drives and appends each answer
 * as such a record, so what RecordingLun writes and what readAnswer and moveData read must change
 * together. Session and InstalledStack hold the context and the stack a target runs in, and
 * scratchDir gives one folder for the whole process.
 */
#include "fuzz/support/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win32/errors.h"
#include "platform/win32/registry.h"
#include "platform/win32/state.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "sim/drive.h"
#include "sim/profile.h"

namespace vrkfuzz {

using namespace pf::win32::storage;

// ---- input -----------------------------------------------------------------------------------

uint8_t Input::u8() { return at_ < n_ ? p_[at_++] : 0; }

// High byte first. It is read in a statement of its own because C++ does not fix the order in
// which the operands of | are evaluated. Reading past the end gives zeros, so a lone last byte
// 0x12 yields 0x1200.
uint16_t Input::u16() {
    uint16_t hi = u8();
    return static_cast<uint16_t>(hi << 8 | u8());
}

uint32_t Input::u32() {
    uint32_t hi = u16();
    return hi << 16 | u16();
}

// May return fewer bytes than asked for: n is cut to what is left before any pointer is formed, so
// callers go by the size of the result.
std::vector<uint8_t> Input::bytes(size_t n) {
    n = std::min(n, remaining());
    std::vector<uint8_t> v(p_ + at_, p_ + at_ + n);
    at_ += n;
    return v;
}

// A length byte above maxLength is cut, and the bytes beyond the cut are not skipped: with length
// 10 and maxLength 4, the next field starts at the fifth byte.
std::string Input::text(size_t maxLength) {
    size_t n = std::min<size_t>(u8(), maxLength);
    auto b = bytes(n);
    return std::string(b.begin(), b.end());
}

std::vector<uint8_t> Input::rest() { return bytes(remaining()); }

std::string Input::restText() {
    auto b = rest();
    return std::string(b.begin(), b.end());
}

// ---- files -----------------------------------------------------------------------------------

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        // Targets write a file per input: memory is the place for them when the host has it. The
        // scripts name a folder of their own, which they remove even after a crash.
        const char* t = std::getenv("VRK_FUZZ_TMP");
        if (!t || !*t) t = std::getenv("TMPDIR");
        std::error_code ec;
        std::string base = t && *t ? t : std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/vrk-fuzz-XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable, zero-terminated copy. If it
        // fails, path stays empty, which the destructor tests before removing anything.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) path = buf.data();
    }
    ~Scratch() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

// The folder is made on the first call and removed when the process exits normally; the abort in
// fail skips that removal.
const std::string& scratchDir() {
    static Scratch s;
    return s.path;
}

bool writeFile(const std::string& path, const void* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(f);
}

// A file that cannot be opened reads as empty text, just like an empty file.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Aborts rather than throws, so that no handler in the code under test can swallow the finding and
// libFuzzer reports the input as a crash.
void fail(const std::string& what) {
    std::fprintf(stderr, "\n==fuzz== %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// ---- session ---------------------------------------------------------------------------------

Session::Session(const std::string& settingsText) {
    auto settings = pf::Settings::fromText("drive.C = " + scratchDir() + "\n" + settingsText, false);
    auto clock = pf::Clock::makeVirtual();
    ctx_ = pf::Context::make(settings, clock);
    // The registry stays in memory: a target never writes the user's configuration.
    ctx_->layer<pf::win32::State>().setRegistry(std::make_shared<pf::win32::Registry>(""));
    scope_ = std::make_unique<pf::ScopedContext>(ctx_);
    reg_ = std::make_unique<pf::ClockThreadScope>(clock);
}

// Takes things down in the reverse of the order they were set up, whatever the order of the
// members: the two scopes go before the context they were built with.
Session::~Session() {
    reg_.reset();
    scope_.reset();
    ctx_.reset();
}

InstalledStack::InstalledStack() : stack_(Stack::create()) { install(stack_); }

// Targets declare this object after their Session, so the stack is taken out while the session's
// context still exists.
InstalledStack::~InstalledStack() { install(nullptr); }

// ---- answers ---------------------------------------------------------------------------------

const uint32_t kErrors[8] = {ERROR_IO_DEVICE,     ERROR_NOT_READY,     ERROR_DEVICE_NOT_CONNECTED,
                             ERROR_INVALID_PARAMETER, ERROR_INVALID_FUNCTION, ERROR_ACCESS_DENIED,
                             ERROR_INVALID_HANDLE, ERROR_SHARING_VIOLATION};

namespace {

// The data part of a record: the count, then for a data-in command its bytes (cut to the request).
DWORD moveData(Input& in, Direction direction, BYTE* buffer, DWORD length) {
    // The count is present for every direction, even when no data follows, so that a record has
    // one shape.
    uint32_t count = in.u16();
    if (direction == Direction::Out) return std::min(count, length);
    if (direction != Direction::In) return 0;
    // Consumes all the bytes the record announces, not just those that fit, to leave the tape at
    // the next record. With a count of 100 and a request for 36, 100 are consumed and 36 copied.
    auto data = in.bytes(count);
    uint32_t moved = std::min<uint32_t>(static_cast<uint32_t>(data.size()), length);
    if (buffer && moved) std::memcpy(buffer, data.data(), moved);
    return moved;
}

// One record (its control byte already read) as the outcome of a command.
ScsiOutcome readAnswer(uint8_t control, Input& in, const ScsiCommand& cmd) {
    if ((control & 3) == kAnswerNotDelivered) return ScsiOutcome::failed(kErrors[in.u8() % 8]);
    ScsiOutcome o;
    o.status = in.u8();
    // The length is cut to the room in the sense array, and senseLength then takes what was really
    // read, which is less when the tape ends early.
    size_t senseLength = std::min<size_t>(in.u8(), kMaxSenseLength);
    auto sense = in.bytes(senseLength);
    o.senseLength = static_cast<BYTE>(sense.size());
    std::copy(sense.begin(), sense.end(), o.sense.begin());
    o.transferred = moveData(in, cmd.direction, cmd.data, cmd.length);
    return o;
}

AtaOutcome readAnswer(uint8_t control, Input& in, const AtaCommand& cmd) {
    if ((control & 3) == kAnswerNotDelivered) return AtaOutcome::failed(kErrors[in.u8() % 8]);
    AtaOutcome o;
    for (auto& b : o.current) b = in.u8();
    for (auto& b : o.previous) b = in.u8();
    o.transferred = moveData(in, cmd.direction, cmd.data, cmd.length);
    return o;
}

}  // namespace

// Parses the record at at_ and moves past it only while the tape is not sticky. The sticky flag is
// set before that step, so the record carrying it stays in place and answers every later command
// too, parsed anew against each request.
template <class Outcome, class Command>
Outcome AnswerTape::take(const Command& cmd) {
    // A tape that has run out fails each further command, so a short input ends as a lost device
    // instead of a run of zero-filled answers.
    if (at_ >= size_) return Outcome::failed(ERROR_DEVICE_NOT_CONNECTED);
    Input rec(data_ + at_, size_ - at_);
    uint8_t control = rec.u8();
    Outcome o = readAnswer(control, rec, cmd);
    if (control & kAnswerSticky) sticky_ = true;
    if (!sticky_) at_ += rec.consumed();
    return o;
}

ScsiOutcome AnswerTape::next(const ScsiCommand& cmd) { return take<ScsiOutcome>(cmd); }
AtaOutcome AnswerTape::nextAta(const AtaCommand& cmd) { return take<AtaOutcome>(cmd); }

namespace {

class ScriptedLun : public LunBackend {
public:
    explicit ScriptedLun(std::shared_ptr<AnswerTape> tape) : tape_(std::move(tape)) {}
    ScsiOutcome execute(const ScsiCommand& cmd) override { return tape_->next(cmd); }
    AtaOutcome executeAta(const AtaCommand& cmd) override { return tape_->nextAta(cmd); }
    std::string describe() const override { return "fuzz input"; }

private:
    std::shared_ptr<AnswerTape> tape_;
};

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// An error outside the table is recorded as index 0, so it replays as ERROR_IO_DEVICE.
uint8_t errorIndex(DWORD e) {
    for (uint8_t i = 0; i < 8; ++i)
        if (kErrors[i] == e) return i;
    return 0;
}

// Hands the inner unit's outcome back unchanged and appends a copy to the tape. A command with
// status 0, no sense and no data takes five bytes: the control byte, two zeros and a two-byte
// count of zero.
class RecordingLun : public LunBackend {
public:
    RecordingLun(std::shared_ptr<LunBackend> inner, std::shared_ptr<std::vector<uint8_t>> out)
        : inner_(std::move(inner)), out_(std::move(out)) {}

    ScsiOutcome execute(const ScsiCommand& cmd) override {
        ScsiOutcome o = inner_->execute(cmd);
        auto& out = *out_;
        if (o.error) {
            out.push_back(kAnswerNotDelivered);
            out.push_back(errorIndex(o.error));
            return o;
        }
        out.push_back(kAnswerDelivered);
        out.push_back(o.status);
        out.push_back(o.senseLength);
        out.insert(out.end(), o.sense.begin(), o.sense.begin() + o.senseLength);
        // The count field has two bytes, so a transfer of 0x10000 is recorded as 0xFFFF bytes; the
        // caller still gets it whole.
        uint32_t count = std::min<uint32_t>(o.transferred, 0xFFFF);
        put16(out, count);
        if (cmd.direction == Direction::In) out.insert(out.end(), cmd.data, cmd.data + count);
        return o;
    }

    AtaOutcome executeAta(const AtaCommand& cmd) override {
        AtaOutcome o = inner_->executeAta(cmd);
        auto& out = *out_;
        if (o.error) {
            out.push_back(kAnswerNotDelivered);
            out.push_back(errorIndex(o.error));
            return o;
        }
        out.push_back(kAnswerDelivered);
        out.insert(out.end(), o.current.begin(), o.current.end());
        out.insert(out.end(), o.previous.begin(), o.previous.end());
        uint32_t count = std::min<uint32_t>(o.transferred, 0xFFFF);
        put16(out, count);
        if (cmd.direction == Direction::In) out.insert(out.end(), cmd.data, cmd.data + count);
        return o;
    }

    std::string describe() const override { return inner_->describe(); }
    std::optional<UnitIdentity> knownIdentity() const override { return inner_->knownIdentity(); }

private:
    std::shared_ptr<LunBackend> inner_;
    std::shared_ptr<std::vector<uint8_t>> out_;
};

// The index is ignored: all units share one tape, so their answers interleave in command order, as
// RecordedUnits lays them down.
class ScriptedUnits : public UnitSource {
public:
    explicit ScriptedUnits(std::shared_ptr<AnswerTape> tape) : tape_(std::move(tape)) {}
    std::shared_ptr<LunBackend> unit(int) override { return makeScriptedLun(tape_); }

private:
    std::shared_ptr<AnswerTape> tape_;
};

// Keeps a reference to the recipe, which must outlive it.
class RecordedUnits : public UnitSource {
public:
    RecordedUnits(const SeedRecipe& recipe, std::shared_ptr<std::vector<uint8_t>> out)
        : recipe_(recipe), out_(std::move(out)) {}
    std::shared_ptr<LunBackend> unit(int index) override {
        // Indexes wrap, so a scenario may attach more units than the recipe names; the list must
        // not be empty.
        const std::string& name = recipe_.profiles[static_cast<size_t>(index) % recipe_.profiles.size()];
        sim::Profile p;
        if (!sim::findProfile(name, &p)) fail("seed recipe " + recipe_.name + ": unknown profile " + name);
        sim::DriveOptions o;
        o.powerOnAttention = false;
        auto drive = std::make_shared<sim::Drive>(p, o);
        // Runs on the bare drive, before the recording wrapper exists, so nothing it does reaches
        // the tape.
        if (recipe_.prepare) recipe_.prepare(*drive);
        drives_.push_back(drive);
        VirtualLunOptions vo;
        vo.ata = p.interface == sim::BusType::Sata;
        return makeRecordingLun(makeVirtualLun(drive, vo), out_);
    }

private:
    const SeedRecipe& recipe_;
    std::shared_ptr<std::vector<uint8_t>> out_;
    std::vector<std::shared_ptr<sim::Drive>> drives_;
};

}  // namespace

std::shared_ptr<LunBackend> makeScriptedLun(std::shared_ptr<AnswerTape> tape) {
    return std::make_shared<ScriptedLun>(std::move(tape));
}

std::shared_ptr<LunBackend> makeRecordingLun(std::shared_ptr<LunBackend> inner, std::shared_ptr<std::vector<uint8_t>> out) {
    return std::make_shared<RecordingLun>(std::move(inner), std::move(out));
}

// Short inputs are valid: a single byte sets layout[0], leaves the rest of the layout zero and
// gives an empty tape.
void runScenario(const Scenario& scenario, const uint8_t* data, size_t size) {
    Layout layout{};
    size_t n = std::min(size, kLayoutBytes);
    std::memcpy(layout.data(), data, n);
    auto tape = std::make_shared<AnswerTape>(data + n, size - n);
    ScriptedUnits units(tape);
    scenario(layout, units);
}

void recordSeedsIfAsked(const Scenario& scenario, const std::vector<SeedRecipe>& recipes) {
    const char* dir = std::getenv("VRK_FUZZ_RECORD");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    for (const SeedRecipe& r : recipes) {
        // The buffer starts with the layout, so the finished file splits in runScenario just as it
        // was recorded.
        auto out = std::make_shared<std::vector<uint8_t>>(r.layout.begin(), r.layout.end());
        {
            RecordedUnits units(r, out);
            scenario(r.layout, units);
        }
        std::string path = std::string(dir) + "/seed-" + r.name;
        if (!writeFile(path, out->data(), out->size())) fail("cannot write " + path);
        std::printf("%s: %zu bytes\n", path.c_str(), out->size());
    }
    // Recording replaces fuzzing for this run. Unlike abort, exit destroys statics, so the scratch
    // folder is removed.
    std::exit(0);
}

}  // namespace vrkfuzz
