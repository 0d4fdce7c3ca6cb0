/*
 * Puts a callback on the virtual drive that runs each command on the model, lets a test's edit
 * change the answer, then traces or counts it. The accessors copy out of that shared trace under
 * its mutex, so a caller can walk a result while commands still arrive. startWith must come first,
 * since it creates the trace the others dereference.
 */
#include "tests/canned/functional_fixture.h"

#include "sim/bytes.h"

namespace cannedtest {

struct FunctionalFixture::Trace {
    mutable std::mutex m;
    std::vector<Sent> sent;
    Edit edit;
    // Numbering handed to the edit; unlike counts, it restarts whenever an edit is installed.
    std::array<int, 256> nth{};
    std::array<size_t, 256> counts{};
    bool keep = true;
};

namespace {

Sent Record(const sim::ScsiRequest& r, const sim::ScsiResult& res) {
    Sent s;
    for (size_t i = 0; i < s.cdb.size() && i < r.cdbLength; ++i) s.cdb[i] = r.cdb[i];
    s.length = r.transferLength;
    s.status = res.status;
    s.senseByte2 = res.senseLength > 2 ? res.sense[2] : 0;
    if (r.cdb[0] == 0x0A && r.data) {
        const bool fixed = r.cdb[1] & 1;
        const uint32_t blocks = fixed ? s.count24() : 1;
        // A fixed WRITE of 8 blocks with 65536 bytes gives size 8192, so identifiers are read at
        // 0, 8192, 16384 and so on. A zero count gives no identifiers and avoids dividing by zero.
        const uint32_t size = blocks ? r.transferLength / blocks : 0;
        for (uint32_t i = 0; i < blocks && size >= 4; ++i) s.ids.push_back(sim::be::get32(r.data + size_t(i) * size));
    } else if (r.cdb[0] == 0x15 && r.data) {
        s.list.assign(r.data, r.data + r.transferLength);
    } else if (r.cdb[0] == 0x08 && r.data && res.transferred >= 4) {
        s.ids.push_back(sim::be::get32(r.data));
    }
    return s;
}

}  // namespace

void FunctionalFixture::startWith(const std::string& profile, uint64_t megabytes, uint64_t marginMb, bool keep) {
    start(profile, [&](sim::Profile& p) {
        p.medium.capacityBytes = megabytes << 20;
        p.medium.earlyWarningMargin = marginMb << 20;
    });
    drive_->setRecording(false);
    trace_ = std::make_shared<Trace>();
    trace_->keep = keep;
    sim::Drive* model = drive_.get();
    // A weak reference keeps the drive's callback from prolonging the trace's life; once the trace
    // is gone the callback declines the command.
    std::weak_ptr<Trace> weak = trace_;
    drive_->setAnswer([model, weak](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        auto t = weak.lock();
        if (!t) return false;
        res = model->sim::Drive::execute(r);
        Edit edit;
        int nth = 0;
        {
            std::lock_guard<std::mutex> g(t->m);
            // Copied so that the edit runs without the lock: it may call countOf or editAnswers,
            // which take the same non-recursive mutex and would deadlock.
            edit = t->edit;
            nth = ++t->nth[r.cdb[0]];
        }
        if (edit) edit(r, res, nth);
        // Without keep, sent, sentOf and writeIds stay empty; only countOf is useful.
        if (!t->keep) {
            std::lock_guard<std::mutex> g(t->m);
            ++t->counts[r.cdb[0]];
            return true;
        }
        // Built after the edit, so the trace shows the altered status and sense.
        Sent s = Record(r, res);
        std::lock_guard<std::mutex> g(t->m);
        ++t->counts[r.cdb[0]];
        t->sent.push_back(std::move(s));
        return true;
    });
}

void FunctionalFixture::editAnswers(Edit edit) {
    std::lock_guard<std::mutex> g(trace_->m);
    trace_->edit = std::move(edit);
    trace_->nth.fill(0);
}

std::vector<Sent> FunctionalFixture::sent() const {
    std::lock_guard<std::mutex> g(trace_->m);
    return trace_->sent;
}

void FunctionalFixture::clearSent() {
    std::lock_guard<std::mutex> g(trace_->m);
    trace_->sent.clear();
    // The installed edit stays active, but its numbering starts again at 1.
    trace_->nth.fill(0);
    trace_->counts.fill(0);
}

size_t FunctionalFixture::countOf(uint8_t opcode) const {
    std::lock_guard<std::mutex> g(trace_->m);
    return trace_->counts[opcode];
}

std::vector<Sent> FunctionalFixture::sentOf(uint8_t opcode) const {
    std::vector<Sent> out;
    std::lock_guard<std::mutex> g(trace_->m);
    for (const Sent& s : trace_->sent)
        if (s.op() == opcode) out.push_back(s);
    return out;
}

std::vector<uint32_t> FunctionalFixture::writeIds() const {
    std::vector<uint32_t> out;
    std::lock_guard<std::mutex> g(trace_->m);
    for (const Sent& s : trace_->sent)
        if (s.op() == 0x0A) out.insert(out.end(), s.ids.begin(), s.ids.end());
    return out;
}

std::string FailedStep(int step, const std::string& loopLine, const std::string& stepText) {
    std::string text = "<TS>" + std::string(82, '-') + "\n*** FAILED Step " + std::to_string(step) + "***\n";
    if (!loopLine.empty()) text += loopLine + "\n";
    // FailedSend's text already ends in a newline, so passing it alone leaves a blank line after
    // it.
    return text + stepText + "\n";
}

std::string FailedSend(const std::string& name) {
    return "Action of this step: Send - " + name + ".\nExpected: GOOD Status\nFAILED to send - " + name + "!\n";
}

}  // namespace cannedtest
