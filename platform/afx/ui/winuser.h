// The windowing part of the Windows API (what <windows.h> gives through winuser.h, commctrl.h and
// richedit.h) that the programs and the class library use: handles, geometry, messages, styles and
// the functions over windows. Every window is a plain object of the window model (afx/ui/model.h);
// these functions act on the model of the current platform context.
#pragma once

#include "platform/afx/core/afxmsgbox.h"
#include "platform/win32/shell.h"
#include "platform/win32/types.h"

// ---------------------------------------------------------------------------------------------
// Handles of the window model.
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
// An alias rather than a type of its own, so the compiler treats icons and cursors alike. A handle
// from LoadCursor can be passed where an HICON is expected without a cast, and a mix-up goes
// unreported.
typedef HICON HCURSOR;
// Untyped, so fonts, bitmaps, brushes and pens all convert to it when they go to DeleteObject. The
// way back from GetStockObject needs a cast, and nothing checks that the cast names the right
// kind.
typedef void* HGDIOBJ;
typedef void* HIMAGELIST;

// ---------------------------------------------------------------------------------------------
// Geometry.
typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;

// The right and bottom edges lie just outside the rectangle, so width is right - left with no + 1.
// For example {10, 20, 110, 70} is 100 wide and 50 high, and the point (110, 30) is not in it.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL SetRectEmpty(LPRECT lprc);
BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
// Moves all four sides outwards, so the width grows by 2 * dx and the height by 2 * dy. Negative
// values shrink the rectangle: {0, 0, 100, 50} with dx = -5 and dy = -5 becomes {5, 5, 95, 45}.
BOOL InflateRect(LPRECT lprc, int dx, int dy);
// A rectangle is empty when its width or height is zero or negative, not only when all four fields
// are 0.
BOOL IsRectEmpty(const RECT* lprc);
BOOL PtInRect(const RECT* lprc, POINT pt);
BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);
// Answers FALSE and empties the destination when the two sources do not overlap. Rectangles that
// only share an edge do not overlap, as the right and bottom edges are exclusive.
BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
// a × b / c rounded to the nearest integer (half away from zero); -1 when c is 0.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// ---------------------------------------------------------------------------------------------
// Messages.
typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

// The order of the members matters to positional initialisers: cy stands before cx and y before x,
// the reverse of the usual order of arguments.
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    // Holds WS_* bits in a signed type, and WS_POPUP occupies the top bit of 32. Test it with a
    // mask rather than by comparing values, since a popup's style can read as a negative number.
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, CREATESTRUCT, *LPCREATESTRUCTA, *LPCREATESTRUCT;

// The common head of the structures that WM_NOTIFY passes in lParam. A handler reads hwndFrom and
// code here first, and only then casts the pointer to the larger structure that the code implies,
// such as NMLISTVIEW.
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

// The position, size and order fields count only where flags lacks the matching SWP_NOMOVE,
// SWP_NOSIZE or SWP_NOZORDER bit, so check flags before using x, y, cx, cy or hwndInsertAfter.
typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// The arguments are the window, the WM_TIMER message, the timer's id and the time. The id comes
// third, after the message number.
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// GetMessage answers 0 when it takes this message, which ends the usual message loop. It is
// therefore never dispatched to a window procedure by such a loop.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_GETMINMAXINFO 0x0024
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_SETICON 0x0080
#define WM_GETICON 0x007F
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
// The FIRST and LAST names are bounds for the filter arguments of GetMessage and PeekMessage, not
// messages of their own. WM_KEYFIRST has the same value as WM_KEYDOWN, so using both as case
// labels in one switch does not compile.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
// From here up to WM_APP a number has a meaning only for the window class that receives it.
// DM_SETDEFID and PBM_SETRANGE are both WM_USER + 1 = 0x0401: a dialog sets its default button on
// it, a progress bar its range. Sending one to the wrong kind of window raises no error.
#define WM_USER 0x0400
// Ids from here up to 0xBFFF are for the application's own messages. From 0xC000 on they belong to
// RegisterWindowMessage.
#define WM_APP 0x8000

// WM_SIZE wParam.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_SYSCOMMAND wParam.
#define SC_CLOSE 0xF060
// The low four bits of wParam in WM_SYSCOMMAND are reserved for the system, so a handler compares
// (wParam & 0xFFF0) with these values rather than wParam itself.
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_RESTORE 0xF120

// Notification codes of WM_COMMAND from menus and accelerators.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// The step through DWORD keeps the packed value to 32 bits without sign extension. With a 64-bit
// LPARAM, MAKELPARAM(0, 0xFFFF) is 0xFFFF0000 with a clear upper half, not a negative number.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// Carries a 16-bit resource id in a pointer argument. The result points at no string and must not
// be dereferenced; test a name with IS_INTRESOURCE before reading it as text.
#define MAKEINTRESOURCE(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEA(i) MAKEINTRESOURCE(i)
// True when nothing is set above the low 16 bits, as for MAKEINTRESOURCE(1540). A null pointer
// passes the test too, as id 0.
#define IS_INTRESOURCE(_r) ((((ULONG_PTR)(_r)) >> 16) == 0)
// The cast to short restores the sign. Coordinates can be negative when a captured mouse leaves
// the window or on a screen to the left: a low word of 0xFFF6 gives -10, where LOWORD alone would
// give 65526.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// ---------------------------------------------------------------------------------------------
// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits together: WS_BORDER | WS_DLGFRAME. To find out whether a window has a caption, compare
// (style & WS_CAPTION) with WS_CAPTION, since a nonzero result alone may mean just a border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP shares its bit with WS_MINIMIZEBOX, and WS_TABSTOP shares its bit with WS_MAXIMIZEBOX.
// On a child control the bits steer dialog navigation, on a top-level window they add caption
// buttons, so read them together with the kind of window.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// Zero, like WS_OVERLAPPED, so it cannot be tested with a mask. A window is overlapped when
// neither WS_POPUP nor WS_CHILD is set.
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// Comes to 0x00CF0000: the caption pair, the system menu, the sizing frame and the two caption
// buttons.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

// The WS_EX_* values belong in dwExStyle, a word of its own. Their numbers overlap with those of
// the plain styles: WS_EX_CONTROLPARENT and WS_TABSTOP are both 0x00010000, so the two sets must
// not be mixed.
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_CONTROLPARENT 0x00010000L

// Dialog styles.
#define DS_ABSALIGN 0x01L
// Dialog styles use the low 16 bits of the same style word whose high bits hold WS_* values, so
// the two sets can be joined with |.
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
// Both bits are needed for this style, 0x40 | 0x08 = 0x48. DS_SETFONT alone also matches a plain
// mask test, so compare the masked value with the whole constant.
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Button styles, messages, notifications and states.
#define BS_PUSHBUTTON 0x00000000L
// The button kinds up to BS_OWNERDRAW are numbers in the low four bits, not flags. BS_AUTOCHECKBOX
// (3) contains the bits of BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2), so a kind is found by
// comparing (style & BS_TYPEMASK) with one value.
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_PUSHBOX 0x0000000AL
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_TEXT 0x00000000L
#define BS_ICON 0x00000040L
#define BS_BITMAP 0x00000080L
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
// The union of BS_LEFT and BS_RIGHT, as BS_VCENTER is of BS_TOP and BS_BOTTOM. Testing BS_LEFT
// alone is also true for a centred button.
#define BS_CENTER 0x00000300L
#define BS_TOP 0x00000400L
#define BS_BOTTOM 0x00000800L
#define BS_VCENTER 0x00000C00L
#define BS_PUSHLIKE 0x00001000L
#define BS_MULTILINE 0x00002000L
#define BS_NOTIFY 0x00004000L
#define BS_FLAT 0x00008000L

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
// Answers a combination of BST_* bits, unlike BM_GETCHECK, which gives the check state alone. A
// result of 0x000D is BST_CHECKED | BST_PUSHED | BST_FOCUS, so mask with 0x0003 before comparing
// with BST_CHECKED.
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Zero is also the notification code of WM_COMMAND from a menu, and accelerators use 1, the value
// of BN_PAINT. A handler tells a control apart by lParam, which holds the control's window and is
// 0 for the other two.
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

#define IMAGE_BITMAP 0
// The image kind goes in wParam of BM_SETIMAGE and STM_SETIMAGE, with the handle in lParam. It
// should agree with the control's style, BS_ICON or SS_ICON for an icon and BS_BITMAP or SS_BITMAP
// for a bitmap.
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

// Edit control styles, messages and notifications.
#define ES_LEFT 0x0000L
// Alignment is held in the low two bits, with ES_LEFT as 0. The edit styles that follow are
// separate flags.
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define EM_GETSEL 0x00B0
// Takes the start in wParam and the end in lParam. The pair 0 and -1 selects the whole text, and a
// start of -1 removes the selection.
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
// Turns a line number into the index of its first character; -1 asks for the line with the caret.
// EM_LINEFROMCHAR goes the other way.
#define EM_LINEINDEX 0x00BB
// Takes a character index, not a line number. For the length of line n, send EM_LINEINDEX first
// and pass its answer here.
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
// The caller stores the size of the buffer in its first WORD before sending. The copied line has
// no terminating zero, so the caller adds one at the returned length.
#define EM_GETLINE 0x00C4
// Limits what the user can type, not text set with WM_SETTEXT, so a longer text can still be in
// the control.
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_LINEFROMCHAR 0x00C9
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
// Sent for changes made by the program as well as by the user. A handler that sets the control's
// text again needs a guard, or it calls itself without end.
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// Static control styles and messages.
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_BITMAP 0x0000000EL
#define SS_ETCHEDHORZ 0x00000010L
#define SS_ETCHEDVERT 0x00000011L
#define SS_ETCHEDFRAME 0x00000012L
// The low five bits hold the kind of static control as a number. SS_BITMAP (0x0E) contains bits of
// several other kinds, so mask and compare rather than test a single bit.
#define SS_TYPEMASK 0x0000001FL
// Without this style an & in the text is taken as the mark of an access key and is not shown. Set
// it for text such as file names that may hold the character.
#define SS_NOPREFIX 0x00000080L
// A static control reports STN_CLICKED and STN_DBLCLK to its parent only with this style.
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_SUNKEN 0x00001000L
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define STN_DBLCLK 1

// List box styles, messages and notifications.
#define LBS_NOTIFY 0x0001L
// Governs where LB_ADDSTRING puts an entry. LB_INSERTSTRING ignores it and uses the given index,
// so mixing the two can leave a sorted list out of order.
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_NODATA 0x2000L
#define LBS_NOSEL 0x4000L
// Mixes list box bits with window bits: 0x0001 | 0x0002 | 0x00200000 | 0x00800000 = 0x00A00003. It
// therefore also brings a vertical scroll bar and a border.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_OKAY 0
// The general failure answer, also given by LB_GETCURSEL when nothing is selected. Check for it
// before using a result as an index.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SELITEMRANGEEX 0x0183
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
// An index of -1 clears the selection, and the answer is then LB_ERR although nothing failed. It
// is for single-selection lists; multiple selection uses LB_SETSEL.
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
// Takes no buffer size. Ask LB_GETTEXTLEN first and allocate one character more for the
// terminating zero.
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
// Matches the beginning of an entry and starts after the index in wParam, with -1 to search from
// the top. LB_FINDSTRINGEXACT needs the whole entry to match.
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTOPINDEX 0x0197
// A stored value of -1 cannot be told from LB_ERR by the answer alone.
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SELITEMRANGE 0x019B
#define LB_SETANCHORINDEX 0x019C
#define LB_GETANCHORINDEX 0x019D
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_FINDSTRINGEXACT 0x01A2

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Combo box styles, messages and notifications.
#define CBS_SIMPLE 0x0001L
// The three combo box kinds are the numbers 1 to 3 in the low two bits. CBS_DROPDOWNLIST contains
// both other values, so compare (style & 3) instead of testing for CBS_DROPDOWN.
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L
#define CBS_UPPERCASE 0x2000L
#define CBS_LOWERCASE 0x4000L

#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158

#define CBN_ERRSPACE (-1)
// The first two codes equal their list box counterparts, but the later ones do not: 4 is
// CBN_KILLFOCUS here and LBN_SETFOCUS for a list box. Use the set that fits the sending control.
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// Dialog messages.
#define DM_GETDEFID (WM_USER + 0)
// The id set here comes back from DM_GETDEFID in the low word, with DC_HASDEFID in the high word.
// For button id 1 the answer is 0x534B0001; 0 means that there is no default button.
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS. A control that sets it receives every key itself, including
// Tab and Enter, which the dialog would otherwise act on.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ShowWindow commands: SW_* of the Windows core (shell.h).

// GetWindow.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
// The smallest int, so it cannot be confused with a real coordinate. Negative positions such as
// -10 remain usable.
#define CW_USEDEFAULT ((int)0x80000000)

// SetWindowPos.
#define SWP_NOSIZE 0x0001
// The SWP_NO* flags switch parts of the call off, so flags of 0 moves, resizes and reorders at
// once. To change only the frame or visibility, pass SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER =
// 0x0007 with the wanted flag.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define HWND_TOP ((HWND)0)
// These four insert-after values are small numbers dressed as handles, not windows. HWND_TOP and
// HWND_DESKTOP are both null, and which is meant depends on the parameter.
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_DESKTOP ((HWND)0)

// Menus.
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
// Zero, hence the default: without MF_BYPOSITION a number names an item by its command id.
// Position 0 passed without that flag looks for an item whose id is 0.
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
// Shares 0x0100 with MF_APPEND. MF_HILITE and MF_CHANGE, MF_DEFAULT and MF_REMOVE, and
// MFT_RADIOCHECK and MF_DELETE also share values, so a bit can be read only in the context of the
// call it belongs to.
#define MF_OWNERDRAW 0x00000100L
// With this flag, uIDNewItem of the menu functions holds the HMENU of the submenu instead of a
// command id. That is why the parameter is as wide as a pointer.
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MFT_RADIOCHECK 0x00000200L
#define TPM_LEFTALIGN 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_RETURNCMD 0x0100L

// Accelerators.
#define FVIRTKEY TRUE
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
// One key combination and the command it sends. For Ctrl+S as a virtual key, fVirt is FVIRTKEY |
// FCONTROL = 0x09, key is 'S' and cmd is the id that arrives with WM_COMMAND.
typedef struct tagACCEL {
    BYTE fVirt;
    // A virtual key when fVirt has FVIRTKEY, otherwise a character code, for which upper and lower
    // case differ.
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

// Virtual keys.
#define VK_BACK 0x08
// Virtual keys come with WM_KEYDOWN and WM_KEYUP, character codes with WM_CHAR, and the numbers
// overlap: VK_DELETE is 0x2E, the code of a full stop, and VK_F1 is 0x70, the code of 'p'. Letters
// and digits have no names here, as their keys are 'A' to 'Z' and '0' to '9'.
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B

// Cursors and icons of the system.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
// The same number as IDC_ARROW. Only the function used, LoadIcon or LoadCursor, decides which is
// meant; the system's own images are loaded with a null instance.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define ICON_SMALL 0
#define ICON_BIG 1

// Class styles (accepted, no effect).
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800

// Colours.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
// A colour is laid out as 0x00BBGGRR, with red in the lowest byte. RGB(255, 128, 0) is 0x000080FF,
// from which these macros get 0xFF, 0x80 and 0x00. A web-style 0xRRGGBB number would have red and
// blue swapped.
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
// The COLOR_* values are indexes of system colours, not COLORREF values. Used as a colour, 15
// would be a very dark red.
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CYMENU 15
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// ---------------------------------------------------------------------------------------------
// Common controls (commctrl.h): list view and progress bar.
#define WC_LISTVIEWA "SysListView32"
#define WC_LISTVIEW WC_LISTVIEWA
#define PROGRESS_CLASSA "msctls_progress32"
#define PROGRESS_CLASS PROGRESS_CLASSA
#define TOOLBARCLASSNAMEA "ToolbarWindow32"
#define STATUSCLASSNAMEA "msctls_statusbar32"

// Unsigned on purpose of the arithmetic: codes count down from 0 and wrap, so NM_CLICK is
// 0xFFFFFFFE. They compare equal to NMHDR::code, which is a UINT, without any sign conversion.
#define NM_FIRST (0U - 0U)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
// Covers the view kind, a number from 0 to 3. LVS_LIST has the bits of both LVS_REPORT and
// LVS_SMALLICON, so mask first and then compare.
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

// Extended list view styles are set with LVM_SETEXTENDEDLISTVIEWSTYLE after creation. They do not
// go in the window's dwExStyle, where the same bits mean something else.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_FULLROWSELECT 0x00000020

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003

#define LVIF_TEXT 0x00000001
#define LVIF_IMAGE 0x00000002
#define LVIF_PARAM 0x00000004
#define LVIF_STATE 0x00000008
#define LVIF_INDENT 0x00000010

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_OVERLAYMASK 0x0F00
// The top four bits of the state hold the number of a state image, counted from 1. With
// LVS_EX_CHECKBOXES an unchecked item has 0x1000 and a checked one 0x2000.
#define LVIS_STATEIMAGEMASK 0xF000

#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002

#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
// Later items move up by one, so a loop that deletes several goes from the highest index down.
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
// Searches after the item in wParam, so start with -1 to include item 0 and feed each answer back
// in. The walk ends when the answer is -1.
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
// Only the bits named in stateMask change. To select an item, set both state and stateMask to
// LVIS_SELECTED; with a stateMask of 0 nothing happens.
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
// wParam is a mask of the styles to change and lParam holds their new values. A mask of 0 replaces
// the whole set, which drops styles set earlier.
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA

// Wraps like NM_FIRST: 0U - 100U is 0xFFFFFF9C, and LVN_ITEMCHANGED, one lower, is 0xFFFFFF9B.
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)

typedef struct tagLVCOLUMNA {
    // The LVCF_* bits say which of the other fields are valid. A field without its bit is ignored
    // when setting and not filled when getting.
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
} LVCOLUMNA, LVCOLUMN, *LPLVCOLUMNA, *LPLVCOLUMN;

// As with columns, mask selects the valid fields through the LVIF_* bits. iItem and iSubItem have
// no bit, as they address the cell; subitem 0 is the item itself.
typedef struct tagLVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    // The size of the buffer in characters, with the terminating zero. It matters when text is
    // fetched, not when it is set.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
} LVITEMA, LVITEM, *LPLVITEMA, *LPLVITEM;

typedef struct tagNMLISTVIEW {
    // Must stay the first member: the pointer in WM_NOTIFY is taken as an NMHDR first and cast to
    // this structure once the code is known.
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Compare with uOldState to see what happened. An item has just been selected when
    // LVIS_SELECTED is set here and clear there; deselecting the previous item gives a
    // notification of its own.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;

#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04
// Packs both limits into lParam as 16-bit halves: MAKELPARAM(0, 100) is 0x00640000. Limits beyond
// 16 bits need PBM_SETRANGE32, which takes them in wParam and lParam.
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
typedef struct {
    int iLow;
    int iHigh;
} PBRANGE, *PPBRANGE;

#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_GROUP 0x0004
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_LIST 0x1000
#define TBSTYLE_TRANSPARENT 0x8000
#define CCS_TOP 0x00000001L
// Contains the bit of CCS_TOP, so a test for CCS_TOP alone is also true for a bar at the bottom.
// Compare the low two bits as a number.
#define CCS_BOTTOM 0x00000003L
#define CCS_NORESIZE 0x00000004L
#define CCS_NOPARENTALIGN 0x00000008L
#define CCS_NODIVIDER 0x00000040L
#define SBARS_SIZEGRIP 0x0100

// ---------------------------------------------------------------------------------------------
// Rich edit (richedit.h).
#define RICHEDIT_CLASSA "RichEdit20A"
#define RICHEDIT_CLASS RICHEDIT_CLASSA

// The range runs from cpMin up to, but without, cpMax, so its length is the difference. Equal
// values are a bare caret position, and 0 with -1 stands for the whole text.
typedef struct _charrange {
    LONG cpMin;
    LONG cpMax;
} CHARRANGE;

#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXLINEFROMCHAR (WM_USER + 54)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETOPTIONS (WM_USER + 78)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
// A rich edit control sends only the notifications whose ENM_* bits are set here. Without
// ENM_CHANGE the parent gets no EN_CHANGE, unlike with a plain edit control.
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_SETOPTIONS (WM_USER + 77)
#define EM_GETTEXTLENGTHEX (WM_USER + 95)
#define EM_FINDTEXTEX (WM_USER + 79)

// Flags of the find dialog (commdlg) that EM_FINDTEXTEX takes too.
#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FR_SHOWHELP 0x00000080
#define FR_NOUPDOWN 0x00000400
#define FR_NOMATCHCASE 0x00000800
#define FR_NOWHOLEWORD 0x00001000
#define FR_HIDEUPDOWN 0x00004000
#define FR_HIDEMATCHCASE 0x00008000
#define FR_HIDEWHOLEWORD 0x00010000

// Controls of the common dialogs' templates (dlgs.h), and the find dialog's template.
#define stc1 0x0440
// These are object-like macros with short lower-case names. Any variable or member called edt1,
// rad1 or grp1 in code that includes this header is replaced by a number.
#define edt1 0x0480
#define chx1 0x0410
#define chx2 0x0411
#define rad1 0x0420
#define rad2 0x0421
#define grp1 0x0430
#define pshHelp 0x040E
#define FINDDLGORD 1540

// EM_FINDTEXTEX: looks for lpstrText within chrg (cpMax -1: to the end) and answers its first
// character, or -1, with the match in chrgText. Without FR_DOWN (commdlg) the search goes from
// cpMin back to cpMax.
typedef struct _findtextexa {
    // The input range. For a backward search cpMin is the larger position, since the search begins
    // there.
    CHARRANGE chrg;
    LPCSTR lpstrText;
    // The output range, separate from chrg, so the input survives the call. A three-character
    // match at position 12 gives {12, 15}, which can be handed to EM_EXSETSEL to select it.
    CHARRANGE chrgText;
} FINDTEXTEXA;
typedef FINDTEXTEXA FINDTEXTEX;

// The operation for wParam of EM_SETOPTIONS, with ECO_* bits in lParam. These are numbers rather
// than flags: ECOOP_SET | ECOOP_OR would be ECOOP_AND.
#define ECOOP_SET 0x0001
#define ECOOP_OR 0x0002
#define ECOOP_AND 0x0003
#define ECOOP_XOR 0x0004

#define ECO_AUTOWORDSELECTION 0x00000001
// This and the scroll, hide-selection, read-only and want-return options have the same values as
// the matching ES_* styles.
#define ECO_AUTOVSCROLL 0x00000040
#define ECO_AUTOHSCROLL 0x00000080
#define ECO_NOHIDESEL 0x00000100
#define ECO_READONLY 0x00000800
#define ECO_WANTRETURN 0x00001000
#define ECO_SAVESEL 0x00008000
#define ECO_SELECTIONBAR 0x01000000
#define ECO_VERTICAL 0x00400000

#define ENM_NONE 0x00000000
#define ENM_CHANGE 0x00000001
#define ENM_UPDATE 0x00000002
#define ENM_SCROLL 0x00000004
#define ENM_KEYEVENTS 0x00010000
#define ENM_MOUSEEVENTS 0x00020000
#define ENM_SELCHANGE 0x00080000

// The embedded object descriptor of a rich edit control (only carried, never read here).
typedef struct _reobject {
    DWORD cbStruct;
    LONG cp;
    DWORD dwFlags;
    DWORD dwUser;
} REOBJECT;

// ---------------------------------------------------------------------------------------------
// Common dialogs (commdlg.h): the flags the class library's CFileDialog and CFontDialog take.
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
// A result rather than a request: the dialog sets it when the chosen extension differs from the
// default one.
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_FORCESHOWHIDDEN 0x10000000

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_EFFECTS 0x00000100L
// Makes the font dialog start from the values in the LOGFONT it is given. Without it those values
// do not preselect a font.
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_FIXEDPITCHONLY 0x00004000L
#define CF_NOVERTFONTS 0x01000000L

// ---------------------------------------------------------------------------------------------
// Fonts and drawing (wingdi.h).
#define LF_FACESIZE 32
typedef struct tagLOGFONTA {
    // A negative value is the height of the characters, a positive one that of the whole cell, and
    // 0 asks for a default. From points it is -MulDiv(points, dpi, 72): 10 points at 96 dpi gives
    // 960 / 72 = 13.3, so -13.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Room for 31 characters and the terminating zero. A longer face name has to be cut when
    // copied.
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, LOGFONT, *PLOGFONTA, *LPLOGFONTA, *LPLOGFONT;

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
// The family sits in the high four bits and the pitch in the low two, so both fit in
// lfPitchAndFamily: FIXED_PITCH | FF_MODERN is 0x31.
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // The bytes from one row to the next, padding included. Step through bmBits with this value
    // rather than one computed from bmWidth.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagTEXTMETRICA {
    // The sum of tmAscent and tmDescent. The spacing of lines is this plus tmExternalLeading,
    // which is not part of it.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
} TEXTMETRICA, TEXTMETRIC, *LPTEXTMETRIC;

#define SRCCOPY (DWORD)0x00CC0020
#define SRCPAINT (DWORD)0x00EE0086
#define SRCAND (DWORD)0x008800C6
#define SRCINVERT (DWORD)0x00660046
#define BLACKNESS (DWORD)0x00000042
#define WHITENESS (DWORD)0x00FF0062
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define TRANSPARENT 1
#define OPAQUE 2
#define DEFAULT_GUI_FONT 17
#define SYSTEM_FONT 13
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12

// ---------------------------------------------------------------------------------------------
// Functions over the windows of the model. Window functions belong to the user-interface thread of
// the context; SendMessage from another thread is carried out on that thread while the caller
// waits, PostMessage and PostThreadMessage may be called from any thread.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The short names are inline functions rather than macros, so a class member of the same name,
// such as SendMessage, is not renamed by including this header.
inline LRESULT SendMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessageA(h, m, w, l); }
// Returns before the message is handled, so anything lParam points to must still exist when it is.
// A local buffer is not suitable here, though it is for SendMessage.
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessageA(h, m, w, l); }
// Puts the exit code in wParam of WM_QUIT. It returns at once, and the loop ends only when it gets
// to that message.
void PostQuitMessage(int nExitCode);
// Waits for a message and answers 0 for WM_QUIT, -1 on an error and another nonzero value
// otherwise. Loops therefore test for > 0, as -1 would count as true. Filters of 0 and 0 let every
// message through.
BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
inline BOOL GetMessage(LPMSG m, HWND h, UINT lo, UINT hi) { return GetMessageA(m, h, lo, hi); }
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
// Does not wait: FALSE means that the queue has no matching message. With PM_NOREMOVE the message
// stays, and the next call finds it again.
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
inline BOOL PeekMessage(LPMSG m, HWND h, UINT lo, UINT hi, UINT rm) { return PeekMessageA(m, h, lo, hi, rm); }
// Queues the WM_CHAR for a key press and leaves the message itself as it is. It goes before
// DispatchMessage, and is skipped when TranslateAccelerator or IsDialogMessage has already handled
// the message.
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessageA(const MSG* lpMsg);
inline LRESULT DispatchMessage(const MSG* m) { return DispatchMessageA(m); }
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
inline int TranslateAccelerator(HWND h, HACCEL a, LPMSG m) { return TranslateAcceleratorA(h, a, m); }
BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg);
inline BOOL IsDialogMessage(HWND h, LPMSG m) { return IsDialogMessageA(h, m); }
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// The interval is in milliseconds. With a null lpTimerFunc the timer arrives as WM_TIMER. Without
// a window nIDEvent is not used as the id, so the caller must keep the returned value for
// KillTimer.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
inline int MessageBox(HWND h, LPCSTR text, LPCSTR caption, UINT type) { return MessageBoxA(h, text, caption, type); }
BOOL MessageBeep(UINT uType);

// A message id of its own for a name (from 0xC000), the same for every caller that names it.
UINT RegisterWindowMessageA(LPCSTR lpString);
// The id is known only at run time, so it cannot be a case label and has to be compared in an if.
inline UINT RegisterWindowMessage(LPCSTR s) { return RegisterWindowMessageA(s); }

// Scroll bars: only the vertical bar of edit controls (lines) is kept.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// Comes to 0x0017. SIF_DISABLENOSCROLL is left out because it is an option for setting a bar, not
// a field to fetch.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
typedef struct tagSCROLLINFO {
    // The caller fills in this and fMask before GetScrollInfo; the mask decides which of the other
    // fields are filled.
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);

BOOL IsWindow(HWND hWnd);
BOOL DestroyWindow(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
// The answer tells whether the window was disabled before, not whether the call worked.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
// Answers whether the window was visible before, so FALSE on the first showing is no failure.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL UpdateWindow(HWND hWnd);
// A null rectangle marks the whole client area. The call only marks; painting follows with
// WM_PAINT, or at once through UpdateWindow.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
inline BOOL SetWindowText(HWND h, LPCSTR s) { return SetWindowTextA(h, s); }
// nMaxCount includes the terminating zero and the answer does not. A buffer of 8 holds at most 7
// characters, and longer text is cut.
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
inline int GetWindowText(HWND h, LPSTR s, int n) { return GetWindowTextA(h, s, n); }
int GetWindowTextLengthA(HWND hWnd);
inline int GetWindowTextLength(HWND h) { return GetWindowTextLengthA(h); }
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
inline BOOL SetDlgItemText(HWND h, int id, LPCSTR s) { return SetDlgItemTextA(h, id, s); }
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
inline UINT GetDlgItemText(HWND h, int id, LPSTR s, int n) { return GetDlgItemTextA(h, id, s, n); }
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
// An answer of 0 may be the number or a failure, and only lpTranslated tells which.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
// Checks one button and clears the others with ids from the first to the last, both included. The
// ids of a group must be consecutive, with no unrelated button between them.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessage(HWND h, int id, UINT m, WPARAM w, LPARAM l) {
    return SendDlgItemMessageA(h, id, m, w, l);
}
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
// In client coordinates, so left and top are 0 and right and bottom are the size. GetWindowRect
// answers in screen coordinates.
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
// Turns dialog units into pixels in place. Units are a quarter of the average character width and
// an eighth of the character height of the dialog's font, so the results change with the font.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// The next (or previous) control of hCtl's group in the dialog that takes input, going round.
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetDesktopWindow();
int GetSystemMetrics(int nIndex);
// The top bit is set while the key is down, so a negative answer means pressed. The lowest bit is
// the toggle state, which is why a plain test for nonzero is wrong for this purpose.
SHORT GetKeyState(int nVirtKey);
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
inline HICON LoadIcon(HINSTANCE h, LPCSTR name) { return LoadIconA(h, name); }
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
inline HCURSOR LoadCursor(HINSTANCE h, LPCSTR name) { return LoadCursorA(h, name); }
HCURSOR SetCursor(HCURSOR hCursor);
HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
inline HBITMAP LoadBitmap(HINSTANCE h, LPCSTR name) { return LoadBitmapA(h, name); }
HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
inline HACCEL LoadAccelerators(HINSTANCE h, LPCSTR name) { return LoadAcceleratorsA(h, name); }
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
inline HMENU LoadMenu(HINSTANCE h, LPCSTR name) { return LoadMenuA(h, name); }
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
inline int LoadString(HINSTANCE h, UINT id, LPSTR buf, int n) { return LoadStringA(h, id, buf, n); }
BOOL DestroyIcon(HICON hIcon);
// For fonts, bitmaps, brushes and pens; icons go to DestroyIcon and menus to DestroyMenu.
BOOL DeleteObject(HGDIOBJ ho);
HGDIOBJ GetStockObject(int i);

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR id, LPCSTR s) { return AppendMenuA(m, f, id, s); }
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
inline BOOL InsertMenu(HMENU m, UINT p, UINT f, UINT_PTR id, LPCSTR s) { return InsertMenuA(m, p, f, id, s); }
BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
inline BOOL ModifyMenu(HMENU m, UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ModifyMenuA(m, p, f, id, s); }
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// Detaches an item but leaves its submenu alive, so the caller must still destroy or reuse it.
// DeleteMenu destroys the submenu as well.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1 when the item does not exist.
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
// A missing item gives -1, which in this unsigned type is 0xFFFFFFFF. Compare with (DWORD)-1,
// since a test for < 0 is never true.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);
int GetMenuItemCount(HMENU hMenu);
// An item that opens a submenu has no command id and gives (UINT)-1; use GetSubMenu for it.
UINT GetMenuItemID(HMENU hMenu, int nPos);
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
inline int GetMenuString(HMENU m, UINT id, LPSTR s, int n, UINT f) { return GetMenuStringA(m, id, s, n, f); }
HMENU GetSubMenu(HMENU hMenu, int nPos);
HMENU GetMenu(HWND hWnd);
// Does not destroy the menu it replaces. Fetch that with GetMenu beforehand if it is to be
// destroyed.
BOOL SetMenu(HWND hWnd, HMENU hMenu);
BOOL DrawMenuBar(HWND hWnd);
BOOL IsMenu(HMENU hMenu);
