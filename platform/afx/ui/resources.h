// A program's resources as declarative data, in one place per program: dialog templates (caption,
// font, size and every control with its id, kind, text, style and dialog-unit rectangle), menus,
// the string table, toolbars, accelerator tables, icons and bitmaps (small images of our own).
//
// A program builds one ResourceSet and installs it into the window model of its context:
//
//   using namespace afx::ui::rc;
//   afx::ui::ResourceSet r;
//   r.dialog(162, "Space", 0, 0, 200, 90, "MS Sans Serif", 8)
//       .add(AUTORADIOBUTTON("Space blocks", 1300, 14, 20, 80, 10).with(WS_GROUP))
//       .add(EDITTEXT(1304, 100, 20, 60, 14, ES_AUTOHSCROLL))
//       .add(DEFPUSHBUTTON("Execute", 1298, 140, 7, 50, 14));
//   r.string(128, "Kestrelix\n\nKestre\n\n\nKestrelix.Document\nKestre Document");
//   r.menu(128, {POPUP("&File", {MENUITEM("&New\tCtrl+N", ID_FILE_NEW), SEPARATOR(),
//                                MENUITEM("E&xit", ID_APP_EXIT)})});
//   afx::ui::installResources(std::make_shared<afx::ui::ResourceSet>(std::move(r)));
//
// The builders of namespace rc take the arguments of the resource script statement of the same
// name and its default styles; .with() adds styles and .without() removes them ("NOT WS_VISIBLE").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/core/afxstr.h"
#include "platform/afx/ui/afxres.h"
#include "platform/afx/ui/winuser.h"

namespace afx::ui {

// The window classes of the controls a template can hold.
namespace wc {
inline constexpr const char* Button = "Button";
inline constexpr const char* Edit = "Edit";
inline constexpr const char* Static = "Static";
inline constexpr const char* ListBox = "ListBox";
inline constexpr const char* ComboBox = "ComboBox";
inline constexpr const char* ScrollBar = "ScrollBar";
inline constexpr const char* ListView = "SysListView32";
inline constexpr const char* Progress = "msctls_progress32";
inline constexpr const char* RichEdit = "RichEdit20A";
inline constexpr const char* Dialog = "#32770";
}  // namespace wc

struct ControlTemplate {
    int id = IDC_STATIC;
    std::string className;  // one of wc::, compared without regard to case
    CString text;           // an SS_ICON or BS_ICON control names its icon as "#id"
    DWORD style = 0;        // WS_CHILD is always added
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units

    ControlTemplate& with(DWORD s) { style |= s; return *this; }
    ControlTemplate& without(DWORD s) { style &= ~s; return *this; }
    ControlTemplate& withEx(DWORD s) { exStyle |= s; return *this; }
};

struct DialogTemplate {
    UINT id = 0;
    CString caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units; cx, cy are the client area
    CString fontFace = "MS Sans Serif";
    WORD fontSize = 8;
    UINT menuId = 0;
    std::vector<ControlTemplate> controls;

    DialogTemplate& add(ControlTemplate c) { controls.push_back(std::move(c)); return *this; }
    DialogTemplate& withStyle(DWORD s) { style |= s; return *this; }
    DialogTemplate& withoutStyle(DWORD s) { style &= ~s; return *this; }
    const ControlTemplate* control(int id) const;
};

struct MenuItemTemplate {
    CString text;
    UINT id = 0;
    UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED ...
    std::vector<MenuItemTemplate> popup;
};
using MenuTemplate = std::vector<MenuItemTemplate>;

struct ToolbarTemplate {
    UINT id = 0;
    int buttonWidth = 16, buttonHeight = 15;  // image size of one button
    std::vector<UINT> items;                  // command ids; ID_SEPARATOR marks a separator
};

// A small picture of our own: width × height pixels, 0xAARRGGBB, rows top down; or an SVG
// document drawn at that size by the renderer (its pixels stay empty in the model, so a copy of
// it into a memory bitmap copies nothing).
struct Image {
    int width = 0, height = 0;
    int bitsPerPixel = 24;  // what GetObject reports for a bitmap
    std::vector<uint32_t> pixels;
    std::string svg;

    // A picture filled with one colour and framed in another.
    static Image framed(int width, int height, uint32_t fill, uint32_t frame);
    // A picture drawn from text rows: each character is looked up in the palette ('.' is clear).
    static Image fromRows(const std::vector<std::string>& rows, const std::map<char, uint32_t>& palette);
    // A picture drawn from an SVG document, at width × height pixels.
    static Image fromSvg(int width, int height, std::string svg);
};

class ResourceSet {
public:
    DialogTemplate& dialog(UINT id, LPCTSTR caption, short x, short y, short cx, short cy,
                           LPCTSTR fontFace = "MS Sans Serif", WORD fontSize = 8,
                           DWORD style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    ResourceSet& string(UINT id, LPCTSTR text);
    ResourceSet& menu(UINT id, MenuTemplate items);
    ResourceSet& accelerators(UINT id, std::vector<ACCEL> entries);
    ResourceSet& toolbar(UINT id, int buttonWidth, int buttonHeight, std::vector<UINT> items);
    ResourceSet& icon(UINT id, Image image);
    ResourceSet& bitmap(UINT id, Image image);

    const DialogTemplate* findDialog(UINT id) const;
    const CString* findString(UINT id) const;
    const MenuTemplate* findMenu(UINT id) const;
    const std::vector<ACCEL>* findAccelerators(UINT id) const;
    const ToolbarTemplate* findToolbar(UINT id) const;
    const Image* findIcon(UINT id) const;
    const Image* findBitmap(UINT id) const;

    const std::map<UINT, DialogTemplate>& dialogs() const { return dialogs_; }
    const std::map<UINT, CString>& strings() const { return strings_; }

    // The framework's own strings and prompts (AFX_IDS_*, AFX_IDP_*), found when a program's
    // table does not have the id.
    static const ResourceSet& framework();

private:
    std::map<UINT, DialogTemplate> dialogs_;
    std::map<UINT, CString> strings_;
    std::map<UINT, MenuTemplate> menus_;
    std::map<UINT, std::vector<ACCEL>> accelerators_;
    std::map<UINT, ToolbarTemplate> toolbars_;
    std::map<UINT, Image> icons_;
    std::map<UINT, Image> bitmaps_;
};

// Installs a program's resources into the window model of the current context (and hooks the
// afx core's LoadString to its string table, then to the framework's). Returns the set it replaced.
std::shared_ptr<const ResourceSet> installResources(std::shared_ptr<const ResourceSet> resources);
// The installed resources (an empty set when none was installed).
const ResourceSet& resources();
// A string of the program's table, else of the framework's; false when neither has it.
bool findString(UINT id, CString& text);

// Dialog base units of a font of the model: the average width of the letters "A".."Z" and
// "a".."z" (the width of the 52 letters / 26, plus 1, halved, in whole pixels, as the window
// system rounds it) and the font's height, as the driver draws the font; a driver without text
// of its own takes the model's table (MS Sans Serif 8 at 96 dpi: 6 × 13).
SIZE dialogBaseUnits(HFONT font);
// A dialog-unit rectangle in pixels: x × base.cx / 4 and y × base.cy / 8, each rounded as MulDiv.
RECT dluToPixels(const RECT& dlu, SIZE baseUnits);

namespace rc {

// Statements of a resource script, with their default styles.
ControlTemplate CONTROL(LPCTSTR text, int id, const char* className, DWORD style, short x, short y, short cx,
                        short cy, DWORD exStyle = 0);
ControlTemplate PUSHBUTTON(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate DEFPUSHBUTTON(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate CHECKBOX(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate AUTOCHECKBOX(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate RADIOBUTTON(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate AUTORADIOBUTTON(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate GROUPBOX(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate LTEXT(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate RTEXT(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate CTEXT(LPCTSTR text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate ICON(UINT iconId, int id, short x, short y, short cx = 0, short cy = 0, DWORD style = 0);
ControlTemplate EDITTEXT(int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate LISTBOX(int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate COMBOBOX(int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate PROGRESS(int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate LISTVIEW(int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate RICHEDIT(int id, short x, short y, short cx, short cy, DWORD style = 0);

MenuItemTemplate MENUITEM(LPCTSTR text, UINT id, UINT flags = 0);
MenuItemTemplate SEPARATOR();
MenuItemTemplate POPUP(LPCTSTR text, std::vector<MenuItemTemplate> items, UINT flags = 0);

// An accelerator: a virtual key ('N', VK_F6) with FCONTROL / FSHIFT / FALT (FVIRTKEY is added).
ACCEL ACCELKEY(WORD key, WORD cmd, BYTE modifiers = 0);

}  // namespace rc

}  // namespace afx::ui
