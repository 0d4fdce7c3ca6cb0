/*
 * Holds a program's resources in memory and answers lookups by id. The rc builders turn
 * script-like statements into control, menu and accelerator records, ResourceSet files them in one
 * map per kind, and the find functions return pointers into those maps. A set is filled first and
 * then passed to installResources, which puts it into the current UiContext and points the core's
 * string loader at it. String lookups try the installed set first and the built-in framework set
 * second. Template coordinates stay in dialog units until dluToPixels converts them with a font's
 * base units.
 */
#include "platform/afx/ui/resources.h"

#include <cstdlib>
#include <strings.h>

#include "platform/afx/core/afxcontext.h"
#include "platform/afx/ui/driver.h"
#include "platform/afx/ui/model.h"

namespace afx::ui {

// Searches in the order the controls were added, so for a repeated id, such as several IDC_STATIC
// labels, the first one is returned. The pointer goes into the vector, and a later add() can leave
// it dangling.
const ControlTemplate* DialogTemplate::control(int cid) const {
    for (const auto& c : controls)
        if (c.id == cid) return &c;
    return nullptr;
}

// Fills the whole picture, then overwrites the one-pixel border, so a picture one or two pixels
// wide or high is all frame. In a 4 × 3 picture only (1,1) and (2,1) keep the fill. Neither size
// may be negative, as the cast to size_t would make a huge count of it.
Image Image::framed(int width, int height, uint32_t fill, uint32_t frame) {
    Image img;
    img.width = width;
    img.height = height;
    img.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                img.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = frame;
    return img;
}

// Rows may differ in length: the longest sets the width, and shorter ones stay clear on the right
// because the pixels start at 0. Rows of 2 and 4 characters give a 4 × 2 picture whose first row
// ends in two clear pixels.
Image Image::fromRows(const std::vector<std::string>& rows, const std::map<char, uint32_t>& palette) {
    Image img;
    img.height = static_cast<int>(rows.size());
    for (const auto& r : rows) img.width = std::max(img.width, static_cast<int>(r.size()));
    img.pixels.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height), 0);
    for (int y = 0; y < img.height; ++y) {
        const std::string& r = rows[static_cast<size_t>(y)];
        for (int x = 0; x < static_cast<int>(r.size()); ++x) {
            // A character that the palette lacks leaves its pixel at 0. '.' is clear by this same
            // path, so a palette with an entry for '.' would colour it.
            auto it = palette.find(r[static_cast<size_t>(x)]);
            if (it != palette.end())
                img.pixels[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)] = it->second;
        }
    }
    return img;
}

// Width and height are set while pixels stays empty, so code that indexes pixels can't rely on
// there being width × height of them.
Image Image::fromSvg(int width, int height, std::string svg) {
    Image img;
    img.width = width;
    img.height = height;
    img.svg = std::move(svg);
    return img;
}

// Returns the entry inside the map so that add() and withStyle() can be chained on it. Entries of
// a std::map don't move, so the reference stays valid while other dialogs are added.
DialogTemplate& ResourceSet::dialog(UINT id, LPCTSTR caption, short x, short y, short cx, short cy, LPCTSTR fontFace,
                                    WORD fontSize, DWORD style) {
    DialogTemplate& t = dialogs_[id];
    // Drops what an earlier call with the same id left. Without this the new controls would be
    // appended to the old ones.
    t = DialogTemplate{};
    t.id = id;
    t.caption = caption;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    t.fontFace = fontFace ? fontFace : "MS Sans Serif";
    t.fontSize = fontSize;
    // DS_SETFONT is added whatever style the caller passes, because the template carries a font
    // face and size.
    t.style = style | DS_SETFONT;
    return t;
}

// The last text given for an id wins. The setters below replace an entry in the same way and
// return the set for chaining.
ResourceSet& ResourceSet::string(UINT id, LPCTSTR text) {
    strings_[id] = text;
    return *this;
}
ResourceSet& ResourceSet::menu(UINT id, MenuTemplate items) {
    menus_[id] = std::move(items);
    return *this;
}
ResourceSet& ResourceSet::accelerators(UINT id, std::vector<ACCEL> entries) {
    accelerators_[id] = std::move(entries);
    return *this;
}
ResourceSet& ResourceSet::toolbar(UINT id, int buttonWidth, int buttonHeight, std::vector<UINT> items) {
    ToolbarTemplate t;
    t.id = id;
    t.buttonWidth = buttonWidth;
    t.buttonHeight = buttonHeight;
    t.items = std::move(items);
    toolbars_[id] = std::move(t);
    return *this;
}
// Icons and bitmaps have separate maps, so one id can name one of each.
ResourceSet& ResourceSet::icon(UINT id, Image image) {
    icons_[id] = std::move(image);
    return *this;
}
ResourceSet& ResourceSet::bitmap(UINT id, Image image) {
    bitmaps_[id] = std::move(image);
    return *this;
}

namespace {
// Uses find() because operator[] would insert an empty entry and can't be called on a const map.
// The pointer refers to the map's own element, so it lasts only as long as the set and that entry.
template <class M>
const typename M::mapped_type* lookup(const M& m, UINT id) {
    auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
}
}  // namespace

const DialogTemplate* ResourceSet::findDialog(UINT id) const { return lookup(dialogs_, id); }
const CString* ResourceSet::findString(UINT id) const { return lookup(strings_, id); }
const MenuTemplate* ResourceSet::findMenu(UINT id) const { return lookup(menus_, id); }
const std::vector<ACCEL>* ResourceSet::findAccelerators(UINT id) const { return lookup(accelerators_, id); }
const ToolbarTemplate* ResourceSet::findToolbar(UINT id) const { return lookup(toolbars_, id); }
const Image* ResourceSet::findIcon(UINT id) const { return lookup(icons_, id); }
const Image* ResourceSet::findBitmap(UINT id) const { return lookup(bitmaps_, id); }

// The lambda runs once, on the first call; the language makes this initialisation thread-safe. The
// set is const from then on, so callers can share it and keep pointers into it.
const ResourceSet& ResourceSet::framework() {
    static const ResourceSet set = [] {
        ResourceSet r;
        r.string(AFX_IDS_IDLEMESSAGE, "Ready")
            .string(AFX_IDS_OPENFILE, "Open")
            .string(AFX_IDS_SAVEFILE, "Save As")
            .string(AFX_IDS_ALLFILTER, "All Files (*.*)")
            .string(AFX_IDS_UNTITLED, "Untitled")
            .string(AFX_IDS_SAVEFILECOPY, "Save As")
            .string(AFX_IDS_UNNAMED_FILE, "an unnamed file")
            .string(AFX_IDS_HIDE, "&Hide")
            .string(AFX_IDP_INVALID_FILENAME, "Invalid filename.")
            .string(AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document.")
            .string(AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document.")
            .string(AFX_IDP_ASK_TO_SAVE, "Save changes to %1?")
            .string(AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document.")
            .string(AFX_IDP_FILE_TOO_LARGE, "The file is too large to open.")
            .string(AFX_IDP_FAILED_TO_START_PRINT, "Could not start print job.")
            .string(AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help.")
            .string(AFX_IDP_INTERNAL_FAILURE, "Internal application error.")
            .string(AFX_IDP_COMMAND_FAILURE, "Command failed.")
            .string(AFX_IDP_FAILED_MEMORY_ALLOC, "Insufficient memory to perform operation.")
            .string(AFX_IDP_PARSE_INT, "Please enter an integer.")
            .string(AFX_IDP_PARSE_REAL, "Please enter a number.")
            .string(AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2.")
            .string(AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2.")
            .string(AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters.")
            .string(AFX_IDP_PARSE_RADIO_BUTTON, "Please select a button.")
            .string(AFX_IDP_PARSE_BYTE, "Please enter an integer between 0 and 255.")
            .string(AFX_IDP_PARSE_UINT, "Please enter a positive integer.")
            .string(AFX_IDP_PARSE_DATETIME, "Please enter a date and/or time.")
            .string(AFX_IDP_PARSE_CURRENCY, "Please enter a currency.")
            .string(AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format.")
            .string(AFX_IDP_FAILED_INVALID_PATH, "%1\nCannot find this file.\nPlease verify that the correct path and file name are given.")
            .string(AFX_IDP_FAILED_DISK_FULL, "Destination disk drive is full.")
            .string(AFX_IDP_FAILED_ACCESS_READ, "Unable to read from %1, it is opened by someone else.")
            .string(AFX_IDP_FAILED_ACCESS_WRITE, "Unable to write to %1, it is read-only or opened by someone else.")
            .string(AFX_IDP_FAILED_IO_ERROR_READ, "An unexpected error occurred while reading %1.")
            .string(AFX_IDP_FAILED_IO_ERROR_WRITE, "An unexpected error occurred while writing %1.")
            .string(ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar")
            .string(ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar")
            .string(ID_INDICATOR_EXT, "EXT")
            .string(ID_INDICATOR_CAPS, "CAP")
            .string(ID_INDICATOR_NUM, "NUM")
            .string(ID_INDICATOR_SCRL, "SCRL")
            .string(ID_INDICATOR_OVR, "OVR")
            .string(ID_INDICATOR_REC, "REC");
        // The find dialog of the common dialogs (CFindReplaceDialog).
        using namespace rc;
        // WS_GROUP marks where a group starts. "&Up" opens the group of the two directions,
        // "&Down" belongs to it by having no WS_GROUP, and "&Find Next" ends it by starting the
        // next one.
        r.dialog(FINDDLGORD, "Find", 30, 73, 236, 62, "MS Sans Serif", 8)
            .add(LTEXT("Fi&nd what:", IDC_STATIC, 4, 9, 42, 8))
            .add(EDITTEXT(edt1, 47, 7, 128, 12, ES_AUTOHSCROLL | WS_GROUP))
            .add(AUTOCHECKBOX("Match &whole word only", chx1, 4, 26, 100, 12, WS_GROUP | WS_TABSTOP))
            .add(AUTOCHECKBOX("Match &case", chx2, 4, 42, 64, 12, WS_TABSTOP))
            .add(GROUPBOX("Direction", grp1, 107, 26, 68, 28, WS_GROUP))
            .add(AUTORADIOBUTTON("&Up", rad1, 111, 38, 25, 12, WS_GROUP | WS_TABSTOP))
            .add(AUTORADIOBUTTON("&Down", rad2, 138, 38, 35, 12))
            .add(DEFPUSHBUTTON("&Find Next", IDOK, 182, 5, 50, 14, WS_GROUP))
            .add(PUSHBUTTON("Cancel", IDCANCEL, 182, 23, 50, 14))
            .add(PUSHBUTTON("&Help", pshHelp, 182, 45, 50, 14));
        return r;
    }();
    return set;
}

// The caller can put the former set back by installing the returned pointer again.
std::shared_ptr<const ResourceSet> installResources(std::shared_ptr<const ResourceSet> r) {
    UiContext& u = ui();
    auto previous = u.setResources(std::move(r));
    // LoadString of the afx core reads the program's table, then the framework's.
    pf::Context* pctx = &u.platform();
    // The loader captures the platform context and not the set, so each lookup reads whatever is
    // installed at that moment. The captured pointer is raw: the context must outlive the loader.
    context().setStringLoader([pctx](UINT id, std::string& text) {
        const ResourceSet& res = pctx->layer<UiContext>().resources();
        if (const CString* p = res.findString(id)) {
            text = p->str();
            return true;
        }
        if (const CString* p = ResourceSet::framework().findString(id)) {
            text = p->str();
            return true;
        }
        return false;
    });
    return previous;
}

// Don't keep this reference across installResources, since the replaced set may be released with
// the pointer that call returns.
const ResourceSet& resources() { return ui().resources(); }

// Keeps the same order as the loader in installResources; if the two differed, LoadString and this
// function could give different texts for one id. On false, text is left unchanged.
bool findString(UINT id, CString& text) {
    if (const CString* p = resources().findString(id)) {
        text = *p;
        return true;
    }
    if (const CString* p = ResourceSet::framework().findString(id)) {
        text = *p;
        return true;
    }
    return false;
}

SIZE dialogBaseUnits(HFONT font) {
    UiContext& u = ui();
    SIZE s{0, 0};
    if (!font) font = u.defaultGuiFont();  // what a window without a font of its own shows
    // The driver's measure counts only if the call succeeds and both sizes are positive. Otherwise
    // both fields are overwritten below, so a partial result does no harm.
    if (const FontObject* f = u.findFont(font); f && u.driver().dialogBaseUnits(*f, s) && s.cx > 0 && s.cy > 0) return s;
    // The integer steps round the average to the nearest pixel. A total width of 286 gives 286 /
    // 26 = 11, plus 1 is 12, halved 6; a total of 285 gives 10, then 11, then 5.
    s.cx = (textWidth(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    s.cy = textHeight(font);
    return s;
}

RECT dluToPixels(const RECT& dlu, SIZE base) {
    RECT r;
    r.left = MulDiv(dlu.left, base.cx, 4);
    r.right = MulDiv(dlu.right, base.cx, 4);
    r.top = MulDiv(dlu.top, base.cy, 8);
    r.bottom = MulDiv(dlu.bottom, base.cy, 8);
    return r;
}

namespace rc {

// The other control builders end here, so WS_CHILD and WS_VISIBLE are added in one place. The
// style argument can only add bits; a hidden control needs .without(WS_VISIBLE) on the result. A
// null text becomes an empty one.
ControlTemplate CONTROL(LPCTSTR text, int id, const char* className, DWORD style, short x, short y, short cx, short cy,
                        DWORD exStyle) {
    ControlTemplate c;
    c.id = id;
    c.className = className;
    c.text = text ? text : "";
    c.style = WS_CHILD | WS_VISIBLE | style;
    c.exStyle = exStyle;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    return c;
}

ControlTemplate PUSHBUTTON(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Button, BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
// Button types are numbers in the low bits and not separate flags, so style must not bring a
// second type: BS_DEFPUSHBUTTON (1) with BS_CHECKBOX (2) would add up to BS_AUTOCHECKBOX (3).
ControlTemplate DEFPUSHBUTTON(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Button, BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
ControlTemplate CHECKBOX(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Button, BS_CHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}
ControlTemplate AUTOCHECKBOX(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Button, BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}
// Radio buttons get no WS_TABSTOP here, unlike push buttons and check boxes. The caller gives it,
// with WS_GROUP, to the first button of a group, as the find dialog does for "&Up".
ControlTemplate RADIOBUTTON(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Button, BS_RADIOBUTTON | style, x, y, cx, cy);
}
ControlTemplate AUTORADIOBUTTON(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Button, BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}
ControlTemplate GROUPBOX(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Button, BS_GROUPBOX | style, x, y, cx, cy);
}
// The three text builders add WS_GROUP, so a label also ends the group of the controls before it.
ControlTemplate LTEXT(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Static, SS_LEFT | WS_GROUP | style, x, y, cx, cy);
}
ControlTemplate RTEXT(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Static, SS_RIGHT | WS_GROUP | style, x, y, cx, cy);
}
ControlTemplate CTEXT(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL(text, id, wc::Static, SS_CENTER | WS_GROUP | style, x, y, cx, cy);
}
// iconId picks the picture and travels in the text, so 128 becomes "#128"; id is the control's
// own.
ControlTemplate ICON(UINT iconId, int id, short x, short y, short cx, short cy, DWORD style) {
    CString name;
    name.Format("#%u", iconId);
    return CONTROL(name, id, wc::Static, SS_ICON | style, x, y, cx, cy);
}
ControlTemplate EDITTEXT(int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL("", id, wc::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}
// Adds no WS_TABSTOP, unlike EDITTEXT and COMBOBOX, so a list box to be reached with Tab needs it
// in style.
ControlTemplate LISTBOX(int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL("", id, wc::ListBox, LBS_NOTIFY | WS_BORDER | style, x, y, cx, cy);
}
// The low two bits hold the type: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3. With
// CBS_DROPDOWN given, type is 0 and the result stays 2; adding CBS_SIMPLE regardless would make it
// 3.
ControlTemplate COMBOBOX(int id, short x, short y, short cx, short cy, DWORD style) {
    // A drop-down type given replaces the simple one (the two must not add up to a drop-down list).
    DWORD type = (style & 0x3) ? 0 : CBS_SIMPLE;
    return CONTROL("", id, wc::ComboBox, type | WS_TABSTOP | style, x, y, cx, cy);
}
ControlTemplate PROGRESS(int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL("", id, wc::Progress, WS_BORDER | style, x, y, cx, cy);
}
ControlTemplate LISTVIEW(int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL("", id, wc::ListView, WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}
ControlTemplate RICHEDIT(int id, short x, short y, short cx, short cy, DWORD style) {
    return CONTROL("", id, wc::RichEdit, WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}

MenuItemTemplate MENUITEM(LPCTSTR text, UINT id, UINT flags) {
    MenuItemTemplate m;
    m.text = text;
    m.id = id;
    m.flags = flags;
    return m;
}
// The id stays 0 and the text empty, so only the flag tells a separator from a command.
MenuItemTemplate SEPARATOR() {
    MenuItemTemplate m;
    m.flags = MF_SEPARATOR;
    return m;
}
// Submenus nest by placing another POPUP among the items. The popup's own id stays 0, as it is no
// command.
MenuItemTemplate POPUP(LPCTSTR text, std::vector<MenuItemTemplate> items, UINT flags) {
    MenuItemTemplate m;
    m.text = text;
    m.flags = flags | MF_POPUP;
    m.popup = std::move(items);
    return m;
}

// With FVIRTKEY set, key is a virtual-key code. For letters that is the capital's character code,
// so pass 'N' and not 'n'.
ACCEL ACCELKEY(WORD key, WORD cmd, BYTE modifiers) {
    ACCEL a;
    a.fVirt = static_cast<BYTE>(FVIRTKEY | modifiers);
    a.key = key;
    a.cmd = cmd;
    return a;
}

}  // namespace rc
}  // namespace afx::ui
