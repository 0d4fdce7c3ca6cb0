// Kestrelix connected to a virtual drive with a small cartridge, for the tests of the tape tools: a
// tool's dialog is scripted, its menu command chosen as a person chooses it, and what the drive
// received, the log, the boxes shown, the progress posted and the settings record are looked at.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "log/log_buffer.h"
#include "platform/afx/ui/resources.h"
#include "shell/SettingsStore.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"
#include "tools/resource_write.h"

namespace toolstest {

using Script = std::function<void(afx::ui::DialogScript&)>;
using Bytes = std::vector<BYTE>;

struct DriveSetup {
    std::string profile = "VRK-M2";
    uint64_t capacity = uint64_t(8) << 20;      // the blank cartridge's size
    uint64_t earlyWarning = uint64_t(2) << 20;  // early warning this far before its end
    bool console = true;                        // the serial-over-SCSI console
};

class ToolsFixture : public shelltest::ShellFixture {
protected:
    ToolsFixture() { keepDataOut_ = true; }  // the tests look at the data sent
    // A drive of the setup on an adapter of its own, the program started and connected to it.
    void start(const DriveSetup& setup = {});

    // Scripts the dialog, chooses its menu command and waits until the worker it started has
    // ended; the progress values the worker posted are in progress(). Returns what the dialog
    // showed at its end. A command without a dialog takes template 0 (and no script).
    afx::ui::ScriptedDriver::DialogRecord run(UINT command, UINT templateId, const Script& script);
    void awaitWorkers();
    // Runs fn on a worker thread of the program (as a tool's body runs) and waits until it ended.
    void onWorker(std::function<void()> fn);

    // As run(), but the drive holds the nth command of the opcode until Stop Test has been pressed
    // (the worker waits for its answer meanwhile); that command then completes normally.
    void runAndStop(UINT command, UINT templateId, const Script& script, uint8_t opcode, uint32_t nth);

    // A command the limited edition greys for good: shown greyed, and nothing happens (no dialog,
    // no command to the drive) however it arrives.
    void expectGreyedForGood(UINT command);

    // What the drive received since the last run() (or clearSent()).
    std::vector<devicetest::Received> sent() const { return drive_->received(); }
    std::vector<devicetest::Received> sentOf(uint8_t opcode) const;
    void clearSent() { drive_->clear(); }
    // WRITE BUFFER commands of the console (buffer 0x11) since the last run().
    size_t consoleCommands() const;
    // Their command lines, in the order sent.
    std::vector<std::string> consoleTexts() const;
    // The log lines written since the last run(), time stamps as "<TS>".
    std::string newLog() const;
    std::vector<afx::ui::ScriptedDriver::MessageBoxRecord> boxes() { return drv().messageBoxes(); }
    const std::vector<WPARAM>& progress() const { return progress_; }
    // The device's request and result texts as AppendLastCommandTexts logs them.
    static std::string deviceTexts();

    // Writes these objects from the beginning of the tape through the device, as a program writes
    // them (kFilemark: a filemark; else a variable block of that many bytes, counting up from its
    // index), and rewinds; what the drive received for it is forgotten.
    static constexpr uint32_t kFilemark = 0;
    void putOnTape(const std::vector<uint32_t>& objects);
    // The tape's data blocks (filemarks skipped), read with the drive's lock held.
    std::vector<Bytes> tapeBlocks();
    // The objects on the tape (the end of data) and the drive's position.
    uint64_t tapeObjects();
    // A file in the folder drive C: maps to; its Windows name "C:\\<name>".
    std::string writeFile(const std::string& name, const Bytes& bytes);
    static std::string windowsPath(const std::string& name) { return "C:\\" + name; }

    int logMark_ = 0;
    std::vector<WPARAM> progress_;
};

// What a tool's dialog template must hold: its caption, font, the texts of some controls by id, the
// controls that start disabled (no other does) and, when given, its size. Every control lies inside
// the dialog, and no two controls but group boxes overlap.
struct TemplateCase {
    UINT id;
    const char* caption;
    const char* font;
    std::vector<std::pair<int, const char*>> texts;
    std::vector<int> disabled;
    short cx = 0, cy = 0;
};
void ExpectDialogTemplates(const afx::ui::ResourceSet& r, const std::vector<TemplateCase>& cases);

// The Canned Testing dialog's script: the test of that name added alone, then Execute.
Script cannedTesting(const char* name);

// Whether this process holds the file open (a descriptor of /proc/self/fd leads to it). Waits in real
// time, with a limit far above any machine's need, until it does: a reader that waits in the kernel
// stops the virtual clock, so no wait on that clock could see it come.
bool openHereSoon(const std::string& path);

// Bytes of a fixed value, and bytes counting up from `first`.
Bytes filled(size_t n, BYTE value);
Bytes counting(size_t n, BYTE first = 0);

}  // namespace toolstest
