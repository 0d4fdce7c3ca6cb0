#include "tests/compliance/framework/scripted_operator.h"

#include <sstream>

#include "platform/afx/core/afxmsgbox.h"
#include "sim/attributes.h"

namespace vrktest {

namespace {

// The value of a "Name:<tabs>value" line of the box, or empty.
std::string detail(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, name.size(), name) != 0) continue;
        size_t at = name.size();
        while (at < line.size() && line[at] == '\t') ++at;
        return line.substr(at);
    }
    return {};
}

bool has(const std::string& s, const char* piece) { return s.find(piece) != std::string::npos; }

}  // namespace

ScriptedOperator::ScriptedOperator(std::shared_ptr<sim::Drive> drive) : drive_(std::move(drive)) {
    last_ = drive_->cartridge();
    handler_ = std::make_unique<afx::ScopedMessageBoxHandler>(
        [this](const char* text, UINT type, UINT) { return answer(text, type); });
}

ScriptedOperator::~ScriptedOperator() = default;

void ScriptedOperator::setAction(Action a) {
    std::lock_guard<std::mutex> g(m_);
    action_ = a;
}

void ScriptedOperator::setCleaningAccepted(bool accepted) {
    std::lock_guard<std::mutex> g(m_);
    cleaningAccepted_ = accepted;
}

void ScriptedOperator::setCalibrate(bool calibrate) {
    std::lock_guard<std::mutex> g(m_);
    calibrate_ = calibrate;
}

void ScriptedOperator::setPick(std::function<void(sim::CartridgeSpec&)> change) {
    std::lock_guard<std::mutex> g(m_);
    change_ = std::move(change);
}

std::vector<ScriptedOperator::Prompt> ScriptedOperator::prompts() const {
    std::lock_guard<std::mutex> g(m_);
    return prompts_;
}

std::vector<sim::CartridgeSpec> ScriptedOperator::inserted() const {
    std::lock_guard<std::mutex> g(m_);
    return inserted_;
}

// The cartridge a prompt asks for, as an operator would take it from the shelf: the kind by the
// medium and state, the medium type and density by the format, write protection and WORM by the
// state, the label as written on it.
sim::CartridgeSpec ScriptedOperator::pick(const Prompt& p) const {
    sim::MediumKind kind = sim::MediumKind::Data;
    if (has(p.medium, "Cleaning")) kind = sim::MediumKind::Cleaning;
    else if (has(p.state, "Degaus")) kind = sim::MediumKind::Degaussed;
    sim::CartridgeSpec spec = drive_->defaultCartridgeSpec(kind);
    if (p.labeled.size() > 2 && p.labeled.front() == '"') spec.label = p.labeled.substr(1, p.labeled.find('"', 1) - 1);
    if (kind == sim::MediumKind::Cleaning) {
        // The cloth or the abrasive cartridge, by its label; which of them the drive takes is its own.
        spec.cleaning = has(p.labeled, "Cloth") ? sim::CleaningMedia::Cloth : sim::CleaningMedia::Abrasive;
        spec.cleaningAccepted = cleaningAccepted_;
        return spec;
    }
    const bool worm = has(p.state, "WORM");
    if (p.format == "VRK1/TQ-80") spec.mediumType = 0x85, spec.density = 0x40;
    else if (p.format == "TQ-160") spec.mediumType = 0x90, spec.density = 0x50;
    else if (p.format == "VRK-M2") spec.mediumType = 0x90, spec.density = 0x51;
    else if (p.format == "VRK-P3") spec.mediumType = 0x91, spec.density = 0x4B;
    spec.writeProtected = has(p.state, "WRITE PROTECTED");
    spec.worm = worm;
    return spec;
}

int ScriptedOperator::answer(const char* text, unsigned type) {
    Prompt p;
    p.text = text ? text : "";
    p.type = type;
    p.medium = detail(p.text, "Media:");
    p.format = detail(p.text, "Format:");
    p.state = detail(p.text, "State:");
    p.labeled = detail(p.text, "Labeled:");
    std::unique_lock<std::mutex> g(m_);
    prompts_.push_back(p);
    const size_t at = prompts_.size() - 1;
    const int button = respond(std::move(p), g);
    if (!g.owns_lock()) g.lock();
    prompts_[at].answer = button;
    return button;
}

int ScriptedOperator::respond(Prompt p, std::unique_lock<std::mutex>& g) {
    if (auto held = drive_->cartridge()) last_ = held;
    if (has(p.text, "using the front panel") && (p.type & 0x0F) == MB_YESNO) {
        // "Attempts to UNLOAD a tape using the front panel should FAIL ... click YES if UNLOADs
        // fail": the button is pressed, the answer is what happened.
        const bool shouldFail = has(p.text, "FAIL");
        std::shared_ptr<sim::Cartridge> out = drive_->pressEject();
        if (out) last_ = out;
        return (out == nullptr) == shouldFail ? IDYES : IDNO;
    }
    // The write-protect tab of the cartridge in the drive, moved as the box asks.
    const bool unprotect = has(p.text, "DISABLE WRITE PROTECT"), protect = has(p.text, "RE-WRITE PROTECT");
    if (action_ == Action::Load && (unprotect || protect)) {
        if (auto held = drive_->cartridge()) held->setWriteProtected(protect);
        return IDOK;
    }
    const bool asksForMedium = !p.medium.empty() || has(p.text, "requires media appropriate");
    if (action_ == Action::Ignore || !asksForMedium) return afx::defaultButton(p.type);
    if (p.medium == "Don't Care") {
        // The same cartridge again: out and back in.
        g.unlock();
        std::shared_ptr<sim::Cartridge> c = drive_->removeCartridge();
        if (!c) c = last_;
        if (!c) c = drive_->newCartridge();
        drive_->insertCartridge(c, calibrate_);
        return IDOK;
    }
    sim::CartridgeSpec spec = pick(p);
    if (change_) change_(spec);
    inserted_.push_back(spec);
    const bool calibrate = calibrate_;
    std::shared_ptr<sim::Cartridge> c = drive_->newCartridge(spec);
    if (spec.worm && p.labeled == "\"TAMPERED WORM\"") sim::makeTamperedWorm(*c);
    last_ = c;
    g.unlock();
    drive_->removeCartridge();
    drive_->insertCartridge(c, calibrate);
    return IDOK;
}

}  // namespace vrktest
