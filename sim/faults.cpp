/*
 * Keeps the fault rules in one list behind a mutex and answers the queries that decide whether a
 * fault applies. Each factory method of the injector builds a rule, adds it and returns a scope
 * holding the rule's id and a weak reference to the list; ending the scope removes the rule.
 * before() and after() go through match(), which uses up skip and remaining counts, while the
 * medium, bus and image queries scan for their kind and leave those counts alone. Trace is
 * separate: a bounded queue that takes no lock.
 */
#include "sim/faults.h"

#include <algorithm>

namespace sim {

struct FaultScope::Impl {
    enum Kind { Fail, Busy, Transport_, Corrupt, MediumError, OffBus, ImageFull };
    struct Rule {
        uint64_t id;
        Kind kind;
        std::optional<uint8_t> opcode;
        uint32_t skip;
        uint32_t remaining;
        uint32_t fired = 0;
        uint8_t status = 0;
        std::optional<Sense> sense;
        Transport transport = Transport::Delivered;
        size_t offset = 0;
        uint8_t xorMask = 0;
        uint64_t position = 0;
        uint32_t partition = 0;
    };
    mutable std::mutex m;
    std::vector<Rule> rules;
    // Ids start at 1 because a scope with id 0 owns no rule.
    uint64_t nextId = 1;

    uint64_t add(Rule r) {
        std::lock_guard<std::mutex> g(m);
        r.id = nextId++;
        rules.push_back(std::move(r));
        return rules.back().id;
    }
    void remove(uint64_t id) {
        std::lock_guard<std::mutex> g(m);
        rules.erase(std::remove_if(rules.begin(), rules.end(), [&](const Rule& r) { return r.id == id; }),
                    rules.end());
    }
    // Finds the first rule of the kinds given that acts on this command; every matching rule
    // counts the command against its skip.
    Rule* match(uint8_t opcode, std::initializer_list<Kind> kinds) {
        // The caller must hold m and copy what it needs before unlocking: the result points into
        // the vector, and a later add() or remove() can move its elements.
        Rule* hit = nullptr;
        for (Rule& r : rules) {
            // The kind test comes before the counting, so before() does not use up the skip of a
            // Corrupt rule that after() is meant to count.
            if (std::find(kinds.begin(), kinds.end(), r.kind) == kinds.end()) continue;
            if (r.opcode && *r.opcode != opcode) continue;
            if (r.remaining == 0) continue;
            // With nth = 3 the skip starts at 2: two matching commands bring it to 0 and the third
            // one acts.
            if (r.skip > 0) {
                --r.skip;
                continue;
            }
            // The loop runs on after a hit so that later rules still count their skips. A later
            // rule that is already due keeps its remaining count: of two one-shot rules, the first
            // takes this command and the second the next.
            if (!hit) {
                hit = &r;
                --r.remaining;
                ++r.fired;
            }
        }
        return hit;
    }
};

// The old rule moves into a temporary whose destructor removes it at the end of the block. Without
// the self-assignment test, that temporary would remove the rule the scope is meant to keep.
FaultScope& FaultScope::operator=(FaultScope&& o) noexcept {
    if (this != &o) {
        FaultScope drop(std::move(*this));
        owner_ = std::move(o.owner_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

// The scope may outlive the injector: lock() then gives null and there is nothing to remove. After
// a move or release() the id is 0 and the rule stays.
FaultScope::~FaultScope() {
    if (auto p = owner_.lock(); p && id_) p->remove(id_);
}

// Gives 0 once the scope is released or moved from, or the injector is gone, whatever the rule did
// before.
uint32_t FaultScope::fired() const {
    auto p = owner_.lock();
    if (!p) return 0;
    std::lock_guard<std::mutex> g(p->m);
    for (auto& r : p->rules)
        if (r.id == id_) return r.fired;
    return 0;
}

FaultInjector::FaultInjector() : impl_(std::make_shared<FaultScope::Impl>()) {}
FaultInjector::~FaultInjector() = default;

using Impl = FaultScope::Impl;

namespace {
// Turns the 1-based nth into a skip count; nth = 0 acts like 1. With times = 0 the rule matches
// nothing.
FaultScope::Impl::Rule ruleFor(FaultScope::Impl::Kind kind, const FaultMatch& m) {
    FaultScope::Impl::Rule r{};
    r.kind = kind;
    r.opcode = m.opcode;
    r.skip = m.nth > 0 ? m.nth - 1 : 0;
    r.remaining = m.times;
    return r;
}
}  // namespace

FaultScope FaultInjector::failCommand(uint8_t st, std::optional<Sense> sense, FaultMatch m) {
    Impl::Rule r = ruleFor(Impl::Fail, m);
    r.status = st;
    r.sense = std::move(sense);
    return FaultScope(impl_, impl_->add(std::move(r)));
}

FaultScope FaultInjector::busy(uint32_t commands, std::optional<uint8_t> opcode) {
    Impl::Rule r = ruleFor(Impl::Busy, FaultMatch{opcode, 1, commands});
    return FaultScope(impl_, impl_->add(std::move(r)));
}

FaultScope FaultInjector::transport(Transport outcome, FaultMatch m) {
    Impl::Rule r = ruleFor(Impl::Transport_, m);
    r.transport = outcome;
    return FaultScope(impl_, impl_->add(std::move(r)));
}

FaultScope FaultInjector::corruptData(size_t byteOffset, uint8_t xorMask, FaultMatch m) {
    Impl::Rule r = ruleFor(Impl::Corrupt, m);
    r.offset = byteOffset;
    // A zero mask would leave the byte unchanged, so it becomes a flip of all eight bits.
    r.xorMask = xorMask ? xorMask : 0xFF;
    return FaultScope(impl_, impl_->add(std::move(r)));
}

FaultScope FaultInjector::mediumError(uint64_t position, uint32_t partition, Sense sense) {
    Impl::Rule r = ruleFor(Impl::MediumError, FaultMatch{std::nullopt, 1, 0xFFFFFFFFu});
    r.position = position;
    r.partition = partition;
    r.sense = std::move(sense);
    return FaultScope(impl_, impl_->add(std::move(r)));
}

FaultScope FaultInjector::dropOffBus() {
    Impl::Rule r = ruleFor(Impl::OffBus, FaultMatch{std::nullopt, 1, 0xFFFFFFFFu});
    return FaultScope(impl_, impl_->add(std::move(r)));
}

FaultScope FaultInjector::imageFull(uint64_t afterBytes, int error) {
    Impl::Rule r = ruleFor(Impl::ImageFull, FaultMatch{std::nullopt, 1, 0xFFFFFFFFu});
    r.position = afterBytes;
    // An ImageFull rule borrows two fields: position holds the byte count and offset the error
    // number, which imageWriteFault() casts back to int.
    r.offset = static_cast<size_t>(error);
    return FaultScope(impl_, impl_->add(std::move(r)));
}

// One pass covers the three kinds, so a command gets at most one of these faults, from the
// earliest added rule that is due. The action is a copy, usable after the lock is gone.
FaultAction FaultInjector::before(uint8_t opcode) {
    std::lock_guard<std::mutex> g(impl_->m);
    FaultAction a;
    Impl::Rule* r = impl_->match(opcode, {Impl::Fail, Impl::Busy, Impl::Transport_});
    if (!r) return a;
    switch (r->kind) {
        case Impl::Fail:
            a.kind = FaultAction::Fail;
            a.status = r->status;
            a.sense = r->sense;
            break;
        case Impl::Busy: a.kind = FaultAction::Busy; break;
        case Impl::Transport_:
            a.kind = FaultAction::TransportOutcome;
            a.transport = r->transport;
            break;
        default: break;
    }
    return a;
}

FaultAction FaultInjector::after(uint8_t opcode) {
    std::lock_guard<std::mutex> g(impl_->m);
    FaultAction a;
    if (Impl::Rule* r = impl_->match(opcode, {Impl::Corrupt})) {
        a.kind = FaultAction::Corrupt;
        a.offset = r->offset;
        a.xorMask = r->xorMask;
    }
    return a;
}

// The first rule added for this position wins, and each hit raises its fired count. The rule stays
// active until it is removed.
std::optional<Sense> FaultInjector::mediumErrorAt(uint32_t partition, uint64_t position) const {
    std::lock_guard<std::mutex> g(impl_->m);
    for (auto& r : impl_->rules)
        if (r.kind == Impl::MediumError && r.partition == partition && r.position == position) {
            const_cast<Impl::Rule&>(r).fired++;
            return r.sense;
        }
    return std::nullopt;
}

bool FaultInjector::offBus() const {
    std::lock_guard<std::mutex> g(impl_->m);
    for (auto& r : impl_->rules)
        if (r.kind == Impl::OffBus) return true;
    return false;
}

std::optional<TapeImageWriteFault> FaultInjector::imageWriteFault() const {
    std::lock_guard<std::mutex> g(impl_->m);
    for (auto& r : impl_->rules)
        if (r.kind == Impl::ImageFull) {
            const_cast<Impl::Rule&>(r).fired++;
            return TapeImageWriteFault{r.position, static_cast<int>(r.offset)};
        }
    return std::nullopt;
}

void Trace::setLimit(size_t n) {
    // A limit of 0 becomes 1; shrinking drops the oldest entries first.
    limit_ = std::max<size_t>(n, 1);
    while (q_.size() > limit_) q_.pop_front();
}

// The reference stays valid until the entry itself is dropped, since a deque keeps references to
// its other elements when it grows or shrinks at the ends. The total also counts entries already
// dropped.
TraceEntry& Trace::push(const TraceEntry& e) {
    if (q_.size() >= limit_) q_.pop_front();
    q_.push_back(e);
    ++total_;
    return q_.back();
}

}  // namespace sim
