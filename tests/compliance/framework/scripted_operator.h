// The operator of the compliance tests' media prompts, scripted: it answers every message box of
// the current afx context (so a run never blocks on a prompt), reads what the prompt asks for (the
// medium, its format and state) and loads, swaps or write-protects the virtual drive's cartridge
// accordingly before it clicks OK. Asked whether the front panel's eject fails, it presses the
// drive's eject button and answers Yes or No by what the drive did.
//
//   vrktest::ScriptedOperator op(drive_);        // answers from now until it goes out of scope
//   utils.WaitMediaReady(300000, 1, 20003);       // the operator loads a write-protected TQ-160 medium
//   EXPECT_EQ("WRITE PROTECTED", op.prompts().at(0).state);
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/core/afxcontext.h"
#include "sim/drive.h"

namespace vrktest {

class ScriptedOperator {
public:
    // What the operator does when a prompt asks for a medium.
    enum class Action {
        Load,    // takes out what the drive holds and inserts what the prompt asks for
        Ignore,  // clicks OK and leaves the drive alone
    };

    struct Prompt {
        std::string text;  // the whole box text
        unsigned type = 0;
        // The details the box names (empty when it names none); Labeled keeps its quotes.
        std::string medium, format, state, labeled;
        int answer = 0;  // the button the operator clicked
    };

    explicit ScriptedOperator(std::shared_ptr<sim::Drive> drive);
    ~ScriptedOperator();
    ScriptedOperator(const ScriptedOperator&) = delete;
    ScriptedOperator& operator=(const ScriptedOperator&) = delete;

    void setAction(Action a);
    // Whether a cleaning cartridge the operator inserts is good (true), or one every drive refuses
    // and ejects. The operator takes the cloth or the abrasive one as the prompt's label says.
    void setCleaningAccepted(bool accepted);
    // Whether an inserted cartridge threads and calibrates first (the drive's normal load).
    void setCalibrate(bool calibrate);
    // Changes the cartridge the operator picked before it goes in (a wrong medium, say).
    void setPick(std::function<void(sim::CartridgeSpec&)> change);

    std::vector<Prompt> prompts() const;
    // The cartridges the operator inserted, in order.
    std::vector<sim::CartridgeSpec> inserted() const;

private:
    int answer(const char* text, unsigned type);
    int respond(Prompt p, std::unique_lock<std::mutex>& g);
    sim::CartridgeSpec pick(const Prompt& p) const;

    std::shared_ptr<sim::Drive> drive_;
    mutable std::mutex m_;
    Action action_ = Action::Load;
    bool cleaningAccepted_ = true;
    bool calibrate_ = true;
    std::function<void(sim::CartridgeSpec&)> change_;
    std::vector<Prompt> prompts_;
    std::vector<sim::CartridgeSpec> inserted_;
    // The cartridge last seen in the drive or put in: what "the same medium again" brings back
    // after the drive ejected it.
    std::shared_ptr<sim::Cartridge> last_;
    std::unique_ptr<afx::ScopedMessageBoxHandler> handler_;
};

}  // namespace vrktest
