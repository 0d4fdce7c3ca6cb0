/*
 * Plays the user for the window model: while it exists it is the driver of a UiContext and answers
 * dialogs from scripts and queues filled beforehand. A DialogScript only stores steps;
 * runModalLoop picks the first unused script that fits the dialog, runs its steps with pending
 * messages handled in between, and records the outcome. Scripts and answers are used once, and a
 * request that finds none gets a default or a cancel and leaves a note. The mutex m_ guards the
 * scripts, answers and records, but is not held while steps run. The remaining methods act on the
 * main window directly and then pump messages.
 */
#include "platform/afx/ui/scripted.h"

#include <cstdio>
#include <vector>

#include "platform/afx/ui/afxext.h"
#include "platform/base/paths.h"
#include "platform/win32/files.h"

namespace afx::ui {

// Copies the state by value, so it can still be read after the window is gone. A handle the model
// doesn't know gives a default ControlState.
ControlState snapshot(HWND h) {
    ControlState s;
    const Window* w = ui().find(h);
    if (!w) return s;
    s.handle = h;
    s.id = w->id;
    s.kind = w->kind;
    s.text = w->text;
    s.style = w->style;
    s.enabled = w->enabled();
    s.visible = w->visible();
    s.check = w->check;
    s.curSel = w->curSel;
    for (size_t i = 0; i < w->items.size(); ++i) {
        s.items.push_back(w->items[i].text);
        if (w->items[i].selected) s.selected.push_back(static_cast<int>(i));
    }
    // Rows go into the same list as items, by their first column. A row without texts still adds
    // an empty string, so that positions in items keep matching row indexes.
    for (size_t i = 0; i < w->rows.size(); ++i) {
        s.items.push_back(w->rows[i].texts.empty() ? CString() : w->rows[i].texts[0]);
        if (w->rows[i].state & LVIS_SELECTED) s.selected.push_back(static_cast<int>(i));
    }
    s.pos = w->pos;
    s.rangeLow = w->rangeLow;
    s.rangeHigh = w->rangeHigh;
    s.rect = w->rect;
    s.dluRect = w->dluRect;
    // Without a font known to the model, the font fields keep their defaults.
    if (const FontObject* f = ui().findFont(w->font)) {
        s.fontFace = f->logFont.lfFaceName;
        s.fontPointTenths = f->pointSizeTenths;
    }
    return s;
}

// ---------------------------------------------------------------------------------------------

namespace {
// Called when a step runs and not when the script is written, because the dialog doesn't exist at
// that time.
HWND item(CWnd& dlg, int id) { return ::GetDlgItem(dlg.m_hWnd, id); }
}  // namespace

// The other builders end here. Nothing happens until runModalLoop calls fn; if fn returns false,
// what goes into the note and the script carries on.
DialogScript& DialogScript::step(std::string what, Step fn) {
    steps_.push_back(Entry{std::move(what), std::move(fn)});
    return *this;
}

DialogScript& DialogScript::click(int id) {
    return step("click " + std::to_string(id), [id](CWnd& d) { return userClick(item(d, id)); });
}

DialogScript& DialogScript::check(int id, int state) {
    return step("check " + std::to_string(id), [id, state](CWnd& d) {
        HWND h = item(d, id);
        // A box already in the wanted state is not clicked. A three-state box going from 0 to 2
        // passes through 1 and needs two clicks. If the state is never reached, as for a two-state
        // box asked for 2, the step fails.
        for (int i = 0; i < 3; ++i) {
            if (::SendMessageA(h, BM_GETCHECK, 0, 0) == state) return true;
            if (!userClick(h)) return false;
        }
        // The loop tests before each click, so the result of the third click needs this test of
        // its own.
        return ::SendMessageA(h, BM_GETCHECK, 0, 0) == state;
    });
}

// The text is copied at once, because the closure runs later, when the caller's pointer may no
// longer be valid. It must not be null, as a std::string is built from it.
DialogScript& DialogScript::type(int id, const char* text) {
    CString t = text;
    return step("type " + std::to_string(id) + " \"" + std::string(text) + "\"",
                [id, t](CWnd& d) { return userSetText(item(d, id), t); });
}

DialogScript& DialogScript::select(int id, int index) {
    return step("select " + std::to_string(id) + " row " + std::to_string(index),
                [id, index](CWnd& d) { return userSelect(item(d, id), index); });
}

DialogScript& DialogScript::selectMany(int id, std::vector<int> indexes) {
    return step("select rows of " + std::to_string(id), [id, indexes](CWnd& d) { return userSelectMany(item(d, id), indexes); });
}

DialogScript& DialogScript::key(UINT vk) {
    return step("key " + std::to_string(vk), [vk](CWnd& d) {
        HWND target = ::GetFocus();
        // The focus may be nowhere or in a window outside the dialog. The key then goes to the
        // dialog itself, so that it can't land in the main window, for example.
        if (!target || (target != d.m_hWnd && !d.IsChild(CWnd::FromHandle(target)))) target = d.m_hWnd;
        return userKey(target, vk);
    });
}

namespace {
// A dialog without the button still gets its command, sent as if the button had been clicked. This
// path reports true, as there is no button that could refuse the click.
bool pressCommand(CWnd& d, int id) {
    if (HWND b = item(d, id)) return userClick(b);
    ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return true;
}
}  // namespace

DialogScript& DialogScript::ok() { return step("OK", [](CWnd& d) { return pressCommand(d, IDOK); }); }
DialogScript& DialogScript::cancel() { return step("Cancel", [](CWnd& d) { return pressCommand(d, IDCANCEL); }); }
DialogScript& DialogScript::close() { return step("close", [](CWnd& d) { return userClose(d.m_hWnd); }); }

// Ends early when the dialog's modal state ends, and succeeds either way; runModalLoop then drops
// the remaining steps. The deadline is taken when the step runs, from the model's clock.
DialogScript& DialogScript::wait(int ms) {
    return step("wait " + std::to_string(ms) + " ms", [ms](CWnd& d) {
        pf::Ns until = ui().clock().now() + std::chrono::milliseconds(ms);
        runUntil([&] { return !d.ContinueModal(); }, until);
        return true;
    });
}

// Runs the caller's code between steps, for example to look at controls. m_ is not held during the
// call, so fn may use the driver's own methods.
DialogScript& DialogScript::then(std::function<void(CWnd&)> fn) {
    return step("look", [fn = std::move(fn)](CWnd& d) {
        fn(d);
        return true;
    });
}

// ---------------------------------------------------------------------------------------------

const ControlState* ScriptedDriver::DialogRecord::control(int id) const {
    // For a repeated id the first child in the dialog's order is returned.
    for (const auto& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

ScriptedDriver::ScriptedDriver() : ui_(&ui()) {
    // The deleter does nothing because this object belongs to whoever created it, not to the
    // context. ui_ keeps the context, so the destructor restores the driver in the same one.
    previous_ = ui_->setDriver(std::shared_ptr<Driver>(this, [](Driver*) {}));
}

// Nested drivers must be destroyed in reverse order of creation; otherwise the inner one would put
// back a driver that no longer exists.
ScriptedDriver::~ScriptedDriver() { ui_->setDriver(std::move(previous_)); }

// Each script has its own allocation, so the returned reference stays valid for chaining when
// scripts_ grows.
DialogScript& ScriptedDriver::add(DialogScript s) {
    std::lock_guard<std::mutex> g(m_);
    scripts_.push_back(std::make_unique<DialogScript>(std::move(s)));
    return *scripts_.back();
}

// An id of 0 matches no dialog, because runModalLoop reads it as no id given.
DialogScript& ScriptedDriver::onDialog(UINT templateId) {
    DialogScript s;
    s.templateId_ = templateId;
    return add(std::move(s));
}

DialogScript& ScriptedDriver::onDialog(const char* caption) {
    DialogScript s;
    s.caption_ = caption;
    return add(std::move(s));
}

// Scripts are tried in the order they were added, so one for any dialog belongs after the specific
// ones; placed first, it takes the next dialog whatever it is.
DialogScript& ScriptedDriver::onAnyDialog() {
    DialogScript s;
    s.any_ = true;
    return add(std::move(s));
}

// A null textPart fits every box. The queue is searched in order, so such an answer placed first
// is used before a later one that names the box's text.
void ScriptedDriver::answerMessageBox(int answer, const char* textPart) {
    std::lock_guard<std::mutex> g(m_);
    boxAnswers_.push_back(BoxAnswer{answer, textPart ? textPart : ""});
}

void ScriptedDriver::answerFileDialog(const char* path) {
    std::lock_guard<std::mutex> g(m_);
    fileAnswers_.push_back(FileAnswer{true, path});
}

// Cancels share the queue with chosen paths, so the order of these calls is the order in which
// they are used.
void ScriptedDriver::cancelFileDialog() {
    std::lock_guard<std::mutex> g(m_);
    fileAnswers_.push_back(FileAnswer{false, CString()});
}

void ScriptedDriver::answerFontDialog(const char* face, int tenths) {
    std::lock_guard<std::mutex> g(m_);
    fontAnswers_.push_back(FontAnswer{face, tenths});
}

// Returns a copy, made under the lock, so the caller can read it while the driver goes on
// recording. The three getters below do the same.
std::vector<ScriptedDriver::MessageBoxRecord> ScriptedDriver::messageBoxes() const {
    std::lock_guard<std::mutex> g(m_);
    return boxes_;
}

std::vector<ScriptedDriver::DialogRecord> ScriptedDriver::dialogs() const {
    std::lock_guard<std::mutex> g(m_);
    return dialogs_;
}

std::vector<ScriptedDriver::FileDialogRecord> ScriptedDriver::fileDialogs() const {
    std::lock_guard<std::mutex> g(m_);
    return files_;
}

std::vector<std::string> ScriptedDriver::notes() const {
    std::lock_guard<std::mutex> g(m_);
    return notes_;
}

// Drops only what was recorded; scripts and answers still waiting stay queued.
void ScriptedDriver::clearRecords() {
    std::lock_guard<std::mutex> g(m_);
    boxes_.clear();
    dialogs_.clear();
    files_.clear();
    notes_.clear();
}

// Locks m_, which is not recursive. Code that already holds it, such as answerBox and fileDialog,
// has to write to notes_ directly.
void ScriptedDriver::note(std::string text) {
    std::lock_guard<std::mutex> g(m_);
    notes_.push_back(std::move(text));
}

void ScriptedDriver::runModalLoop(CWnd& wnd) {
    const Window* w = ui().find(wnd.m_hWnd);
    DialogRecord rec;
    rec.templateId = w ? w->templateId : 0;
    wnd.GetWindowText(rec.caption);
    DialogScript* script = nullptr;
    {
        // The lock covers only the choice of the script. The steps run without it, since they can
        // open message boxes and further dialogs, which lock m_ themselves.
        std::lock_guard<std::mutex> g(m_);
        for (auto& s : scripts_) {
            if (s->used_) continue;
            if (s->any_ || (s->templateId_ && s->templateId_ == rec.templateId) ||
                (!s->caption_.IsEmpty() && s->caption_ == rec.caption)) {
                // Marked before the steps run, so that a nested dialog of the same kind gets the
                // next script and not this one again.
                s->used_ = true;
                script = s.get();
                break;
            }
        }
    }
    char name[160];
    std::snprintf(name, sizeof name, "dialog %u \"%s\"", rec.templateId, rec.caption.GetString());
    pumpPending();
    if (script) {
        for (const auto& st : script->steps_) {
            // A step may have ended the dialog. The steps after it are dropped without a note.
            if (!wnd.ContinueModal() || !wnd.m_hWnd) break;
            if (!st.fn(wnd)) note(std::string(name) + ": " + st.what + " was not possible");
            pumpPending();
        }
    }
    // The loop must not return with the dialog still open, so whatever the script left open is
    // cancelled here.
    if (wnd.ContinueModal() && wnd.m_hWnd) {
        note(std::string(name) + (script ? ": the script ended with the dialog open; cancelled" : ": no script; cancelled"));
        rec.cancelledByDriver = true;
        if (auto* d = dynamic_cast<CDialog*>(&wnd))
            d->EndDialog(IDCANCEL);
        else
            wnd.EndModalLoop(IDCANCEL);
    }
    // The window is looked up again because the steps may have destroyed it, and the earlier
    // pointer may be stale. If it is gone, the record has no controls.
    if (const Window* again = ui().find(wnd.m_hWnd))
        for (HWND c : again->children) rec.controls.push_back(snapshot(c));
    rec.result = wnd.m_nModalResult;
    // Recorded at the end, so a dialog opened by a step comes before its parent in dialogs_.
    std::lock_guard<std::mutex> g(m_);
    dialogs_.push_back(std::move(rec));
}

// Only takes the lock. The work is in answerBox, which replaceConfirmed also calls while
// fileDialog holds m_.
int ScriptedDriver::messageBox(const MessageBoxRequest& req) {
    std::lock_guard<std::mutex> g(m_);
    return answerBox(req);
}

// The caller must hold m_.
int ScriptedDriver::answerBox(const MessageBoxRequest& req) {
    MessageBoxRecord r;
    r.text = req.text;
    r.caption = req.caption;
    r.type = req.type;
    r.fromWorker = req.fromWorker;
    for (auto it = boxAnswers_.begin(); it != boxAnswers_.end(); ++it) {
        // An answer whose text is not in this box is passed over and stays queued for a later one.
        if (it->part.empty() || req.text.Find(it->part.c_str()) >= 0) {
            r.answer = it->answer;
            r.scripted = true;
            boxAnswers_.erase(it);
            break;
        }
    }
    if (!r.scripted) {
        r.answer = defaultButton(req.type);
        notes_.push_back("message box without a scripted answer: \"" + req.text.str() + "\"; default button " +
                         std::to_string(r.answer));
    }
    boxes_.push_back(r);
    return r.answer;
}

// The save dialog's question before it returns the name of a file that exists: a warning box of
// the dialog's own, under its title, whose No (its default) leaves the dialog open.
bool ScriptedDriver::replaceConfirmed(const FileDialogRequest& req, const CString& path) {
    if (req.open || !(req.flags & OFN_OVERWRITEPROMPT)) return true;
    const DWORD attrib = ::GetFileAttributesA(path);
    // With no such file, or with a folder of that name, there is nothing to ask about.
    if (attrib == INVALID_FILE_ATTRIBUTES || (attrib & FILE_ATTRIBUTE_DIRECTORY)) return true;
    // The box names the file in full: a name relative to the current folder is completed.
    CString full = path;
    // rfind with position 0 looks at the first character only, so this tests whether the mapped
    // path starts with '/'.
    if (pf::mapPath(path.GetString()).rfind('/', 0) != 0) {
        // The first call has no buffer and returns the size needed. The extra byte keeps the
        // buffer from being empty when that call fails with 0.
        std::vector<char> buf(::GetFullPathNameA(path, 0, nullptr, nullptr) + 1);
        if (::GetFullPathNameA(path, static_cast<DWORD>(buf.size()), buf.data(), nullptr) > 0)
            full = buf.data();
    }
    MessageBoxRequest box;
    box.owner = req.owner;
    box.caption = req.title;
    box.text = full + " already exists.\nDo you want to replace it?";
    box.type = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
    return answerBox(box) == IDYES;
}

// Each pass removes one answer, so the loop ends at the latest when the queue is empty.
INT_PTR ScriptedDriver::fileDialog(FileDialogRequest& req) {
    std::lock_guard<std::mutex> g(m_);
    FileDialogRecord rec;
    INT_PTR result = IDCANCEL;
    // A No to the dialog's question keeps it open: the next scripted answer is the next name chosen.
    for (;;) {
        if (fileAnswers_.empty()) {
            notes_.push_back("file dialog \"" + req.title.str() + "\" without a scripted answer; cancelled");
            break;
        }
        FileAnswer a = fileAnswers_.front();
        fileAnswers_.erase(fileAnswers_.begin());
        if (!a.ok) break;
        // The question concerns the name with the default extension added, while req.path below
        // receives the name as scripted.
        if (!replaceConfirmed(req, withDefaultExtension(a.path, req.defaultExt))) continue;
        req.path = a.path;
        result = IDOK;
        break;
    }
    // Copied after the loop, so that the record includes the chosen path.
    rec.request = req;
    rec.result = result;
    files_.push_back(rec);
    return result;
}

INT_PTR ScriptedDriver::fontDialog(FontDialogRequest& req) {
    std::lock_guard<std::mutex> g(m_);
    if (fontAnswers_.empty()) {
        notes_.push_back("font dialog without a scripted answer; cancelled");
        return IDCANCEL;
    }
    FontAnswer a = fontAnswers_.front();
    fontAnswers_.erase(fontAnswers_.begin());
    std::snprintf(req.font.lfFaceName, sizeof req.font.lfFaceName, "%s", a.face.GetString());
    // An inch is 720 tenths of a point, taken here as 96 pixels: 100 tenths give 100 × 96 / 720 =
    // 13.3, so -13. The minus sign asks for character height instead of cell height.
    req.font.lfHeight = -MulDiv(a.tenths, 96, 720);
    req.pointSizeTenths = a.tenths;
    return IDOK;
}

CWnd* ScriptedDriver::mainWindow() const { return AfxGetMainWnd(); }

// The pump runs even when the command fails, so messages already waiting are handled.
bool ScriptedDriver::command(UINT id) {
    CWnd* main = mainWindow();
    bool r = main && userMenuCommand(main->m_hWnd, id);
    pump();
    return r;
}

bool ScriptedDriver::toolbar(UINT id) {
    CWnd* main = mainWindow();
    if (!main) return false;
    const Window* w = ui().find(main->m_hWnd);
    bool r = false;
    if (w)
        for (HWND c : w->children)
            if (const Window* cw = ui().find(c); cw && cw->kind == Kind::ToolBar) {
                for (const auto& b : cw->buttons)
                    if (b.id == id) {
                        // Leaves all the loops at once, yet still reaches the pump. Going on would
                        // be risky, since the click may change the lists being walked.
                        r = userToolbarClick(c, id);
                        goto done;
                    }
            }
done:
    pump();
    return r;
}

// Takes any focused window, unlike DialogScript::key, which keeps to its dialog.
bool ScriptedDriver::key(UINT vk, bool ctrl, bool shift, bool alt) {
    HWND target = ::GetFocus();
    if (!target && mainWindow()) target = mainWindow()->m_hWnd;
    bool r = userKey(target, vk, ctrl, shift, alt);
    pump();
    return r;
}

bool ScriptedDriver::click(HWND parent, int id) {
    bool r = userClick(::GetDlgItem(parent, id));
    pump();
    return r;
}

ScriptedDriver::MenuItemState ScriptedDriver::menuItem(UINT id) {
    MenuItemState s;
    CWnd* main = mainWindow();
    if (!main) return s;
    HMENU bar = ::GetMenu(main->m_hWnd);
    HMENU popup = nullptr;
    int index = -1;
    std::vector<std::pair<HMENU, int>> path;
    if (!findMenuItem(bar, id, popup, index, &path)) return s;
    // Programs commonly update their items when a menu opens, so the bar and each popup on the way
    // are opened before the flags and text are read.
    ui().deliver(main->m_hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    for (auto& [sub, pos] : path) userOpenMenu(main->m_hWnd, sub, pos);
    const Menu* m = ui().findMenu(popup);
    if (!m) return s;
    const MenuItem& it = m->items[static_cast<size_t>(index)];
    s.found = true;
    s.enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
    s.checked = (it.flags & MF_CHECKED) != 0;
    s.text = it.text;
    return s;
}

bool ScriptedDriver::highlightMenuItem(UINT id) {
    CWnd* main = mainWindow();
    if (!main) return false;
    HMENU bar = ::GetMenu(main->m_hWnd);
    HMENU popup = nullptr;
    int index = -1;
    std::vector<std::pair<HMENU, int>> path;
    if (!findMenuItem(bar, id, popup, index, &path)) return false;
    ui().deliver(main->m_hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    // holder is the menu that contains the entry at pos. Each popup is highlighted there, then
    // opened, and becomes the holder for the next level.
    HMENU holder = bar;
    for (auto& [sub, pos] : path) {
        userMenuHighlight(main->m_hWnd, holder, pos);
        userOpenMenu(main->m_hWnd, sub, pos);
        holder = sub;
    }
    bool r = userMenuHighlight(main->m_hWnd, popup, index);
    pump();
    return r;
}

// Ends the menu display that highlightMenuItem leaves open.
bool ScriptedDriver::closeMenu() {
    CWnd* main = mainWindow();
    bool r = main && userMenuClosed(main->m_hWnd);
    pump();
    return r;
}

// Idle work can post new messages, so the queue is emptied once more after it.
int ScriptedDriver::pump() {
    int n = pumpPending();
    runIdle();
    n += pumpPending();
    return n;
}

void ScriptedDriver::runFor(int ms) {
    pf::Ns until = ui().clock().now() + std::chrono::milliseconds(ms);
    // The qualified name is needed because the member runUntil would hide the free function. The
    // predicate is never true, so only the deadline ends the wait.
    afx::ui::runUntil([] { return false; }, until);
    pump();
}

bool ScriptedDriver::runUntil(const std::function<bool()>& pred, int limitMs) {
    pf::Ns until = ui().clock().now() + std::chrono::milliseconds(limitMs);
    bool r = afx::ui::runUntil(pred, until);
    pump();
    // The last pump may have made the condition true after the limit, so pred is asked again. It
    // can be called after it has already failed and should have no side effects.
    return r || pred();
}

}  // namespace afx::ui
