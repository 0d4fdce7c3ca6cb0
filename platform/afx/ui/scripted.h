// The scripted driver: runs the window model without a display, for tests.
//
//   afx::ui::ScriptedDriver drv;                      // installs itself for its lifetime
//   drv.onDialog(162).click(1301).type(1304, "-1").click(1298);
//   drv.answerMessageBox(IDOK, "between");            // the next box whose text holds "between"
//   drv.answerFileDialog("C:\\vals\\Inquiry.val");
//   dlg.DoModal();                                    // runs OnInitDialog, the steps, EndDialog
//   drv.dialogs().back().control(1304).text           // what the controls showed at the end
//
// A dialog runs the steps of the first unused script made for its template id (or caption, or
// any dialog); after each step the messages it posted are processed. A dialog still open when its
// steps are used up (or that has no script) ends with IDCANCEL, and a note says so. A message box
// without a scripted answer takes its default button, a file or font dialog without one is
// cancelled; each is noted. Nothing waits for a person, so a run never hangs on the user interface.
//
// A save dialog whose flags hold OFN_OVERWRITEPROMPT asks before it returns the name of a file that
// exists, as the system's does: a Yes/No box (answered and recorded as any other, default No)
//   "<full path> already exists.\nDo you want to replace it?"
// under the dialog's title. No keeps the dialog open: the next scripted file answer is the next
// name chosen, and with none left the dialog is cancelled.
//
// The main window is driven from the test's thread, which is the user-interface thread: command()
// chooses a menu item as a person would (the update handlers run first, a disabled item does
// nothing), toolbar() presses a toolbar button, key() types an accelerator, pump() processes what
// is queued and runs the idle update, runFor() lets time pass on the platform clock while timers
// fire and posted messages arrive.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/ui/afxwin.h"
#include "platform/afx/ui/driver.h"

namespace afx::ui {

// What a control (or any window) shows.
struct ControlState {
    HWND handle = nullptr;
    int id = 0;
    Kind kind = Kind::Window;
    CString text;
    DWORD style = 0;
    bool enabled = false;
    bool visible = false;
    int check = 0;
    std::vector<CString> items;  // list and combo rows; list-view rows as their first column
    int curSel = -1;
    std::vector<int> selected;   // multiple-selection list boxes and list views
    int pos = 0, rangeLow = 0, rangeHigh = 0;
    RECT rect{};
    RECT dluRect{};
    CString fontFace;
    int fontPointTenths = 0;
};
ControlState snapshot(HWND h);

class ScriptedDriver;

class DialogScript {
public:
    using Step = std::function<bool(CWnd& dlg)>;

    DialogScript& click(int id);                   // a push button, check box or radio button
    DialogScript& check(int id, int state = BST_CHECKED);  // clicks a check box until it shows state
    DialogScript& type(int id, const char* text);  // replaces an edit's text as typed
    DialogScript& select(int id, int index);       // a row of a list box, combo box or list view
    DialogScript& selectMany(int id, std::vector<int> indexes);
    DialogScript& key(UINT vk);                    // VK_RETURN, VK_ESCAPE, VK_TAB ... to the focus
    DialogScript& ok();                            // the OK button (or IDOK)
    DialogScript& cancel();                        // the Cancel button (or IDCANCEL)
    DialogScript& close();                         // the close box
    DialogScript& wait(int milliseconds);          // lets time pass on the platform clock
    DialogScript& then(std::function<void(CWnd& dlg)> fn);  // looks at (or acts on) the dialog
    DialogScript& step(std::string what, Step fn);

private:
    friend class ScriptedDriver;
    struct Entry {
        std::string what;
        Step fn;
    };
    std::vector<Entry> steps_;
    UINT templateId_ = 0;
    CString caption_;
    bool any_ = false;
    bool used_ = false;
};

class ScriptedDriver : public Driver {
public:
    ScriptedDriver();
    ~ScriptedDriver() override;
    ScriptedDriver(const ScriptedDriver&) = delete;
    ScriptedDriver& operator=(const ScriptedDriver&) = delete;

    // Scripts.
    DialogScript& onDialog(UINT templateId);
    DialogScript& onDialog(const char* caption);
    DialogScript& onAnyDialog();
    // The next message box (whose text holds `textPart`, when given) answers with `answer`.
    void answerMessageBox(int answer, const char* textPart = nullptr);
    // The next file dialog returns this path (IDOK), or is cancelled.
    void answerFileDialog(const char* path);
    void cancelFileDialog();
    void answerFontDialog(const char* face, int pointSizeTenths);

    // Records.
    struct MessageBoxRecord {
        CString text, caption;
        UINT type = 0;
        int answer = 0;
        bool scripted = false;
        bool fromWorker = false;
    };
    struct DialogRecord {
        UINT templateId = 0;
        CString caption;
        INT_PTR result = 0;
        bool cancelledByDriver = false;
        std::vector<ControlState> controls;  // at the end of the modal loop
        const ControlState* control(int id) const;
    };
    struct FileDialogRecord {
        FileDialogRequest request;
        INT_PTR result = 0;
    };
    std::vector<MessageBoxRecord> messageBoxes() const;
    std::vector<DialogRecord> dialogs() const;
    std::vector<FileDialogRecord> fileDialogs() const;
    std::vector<std::string> notes() const;
    void clearRecords();

    // The main window.
    CWnd* mainWindow() const;
    bool command(UINT id);                           // through the main window's menu
    bool toolbar(UINT id);                           // a button of a toolbar of the main window
    bool key(UINT vk, bool ctrl = false, bool shift = false, bool alt = false);  // to the focus
    bool click(HWND parent, int id);                 // a button of any window
    struct MenuItemState {
        bool found = false, enabled = false, checked = false;
        CString text;
    };
    MenuItemState menuItem(UINT id);  // after the update handlers ran, as when its popup opens
    // Opens the popups that lead to a menu command and highlights it (enabled or not), as a
    // person moving through the menu does; closeMenu() closes the menu without choosing.
    bool highlightMenuItem(UINT id);
    bool closeMenu();
    int pump();                       // queued messages and due timers, then the idle update
    void runFor(int milliseconds);    // the loop on the platform clock for that long
    bool runUntil(const std::function<bool()>& pred, int limitMilliseconds);

    // Driver.
    const char* name() const override { return "scripted"; }
    void runModalLoop(CWnd& wnd) override;
    int messageBox(const MessageBoxRequest& req) override;
    INT_PTR fileDialog(FileDialogRequest& req) override;
    INT_PTR fontDialog(FontDialogRequest& req) override;

private:
    DialogScript& add(DialogScript s);
    // With m_ held.
    int answerBox(const MessageBoxRequest& req);
    bool replaceConfirmed(const FileDialogRequest& req, const CString& path);
    void note(std::string text);

    mutable std::mutex m_;
    std::vector<std::unique_ptr<DialogScript>> scripts_;
    struct BoxAnswer {
        int answer;
        std::string part;
    };
    std::vector<BoxAnswer> boxAnswers_;
    struct FileAnswer {
        bool ok;
        CString path;
    };
    std::vector<FileAnswer> fileAnswers_;
    struct FontAnswer {
        CString face;
        int tenths;
    };
    std::vector<FontAnswer> fontAnswers_;
    std::vector<MessageBoxRecord> boxes_;
    std::vector<DialogRecord> dialogs_;
    std::vector<FileDialogRecord> files_;
    std::vector<std::string> notes_;
    std::shared_ptr<Driver> previous_;
    UiContext* ui_;
};

}  // namespace afx::ui
