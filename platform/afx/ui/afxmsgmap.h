// Command targets and message maps.
//
//   class CMyDialog : public CDialog {
//       ...
//       afx_msg void OnExecute();
//       afx_msg void OnUpdateExecute(CCmdUI* pCmdUI);
//       afx_msg LRESULT OnWorkerProgress(WPARAM wParam, LPARAM lParam);
//       DECLARE_MESSAGE_MAP()
//   };
//
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_BN_CLICKED(1298, &CMyDialog::OnExecute)
//       ON_UPDATE_COMMAND_UI(1298, &CMyDialog::OnUpdateExecute)
//       ON_MESSAGE(WM_USER + 1, &CMyDialog::OnWorkerProgress)
//       ON_WM_TIMER()
//   END_MESSAGE_MAP()
//
// Handlers are named as `&Class::Member`; the ON_WM_ entries take the standard member of the class
// (OnCreate, OnTimer, ...). Each entry calls its handler through a small function made for that
// entry, so a handler of the wrong signature does not compile.
#pragma once

#include "platform/afx/core/afxobj.h"
#include "platform/afx/ui/winuser.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;
class CPoint;

#define afx_msg
#define AFX_MSG_CALL
#define PASCAL

// Command notification codes of OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT ((UINT)(-100))
#define CN_OLECOMMAND ((UINT)(-200))

// Private messages of the class library.
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_RECALCPARENT 0x0368
#define WM_SIZEPARENT 0x0369
#define WM_KICKIDLE 0x036A
#define WM_QUERYCENTERWND 0x036B

namespace afx {
struct MsgCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;
    UINT nCode = 0;
    void* pExtra = nullptr;
    LRESULT result = 0;
};
using MsgThunk = void (*)(CCmdTarget*, MsgCall&);

// What WM_NOTIFY handlers receive.
struct NotifyInfo {
    NMHDR* pNMHDR;
    LRESULT* pResult;
};
}  // namespace afx

enum AfxSig : UINT_PTR { AfxSig_end = 0, AfxSig_cmd, AfxSig_cmdRange, AfxSig_cmdUI, AfxSig_notify, AfxSig_notifyRange, AfxSig_msg };

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND for commands and control notifications, WM_NOTIFY, or the message
    UINT nCode;     // the control notification, CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;       // first id of the range
    UINT nLastID;   // last id of the range
    UINT_PTR nSig;  // AfxSig_end marks the end of a map
    afx::MsgThunk pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

// The objects that receive commands: windows, documents, document templates and the application.
// A command target is not itself a CObject; the classes built on it are (the application through
// CWinThread), and its run-time class record keeps IsKindOf chains complete.
class CCmdTarget {
public:
    static CRuntimeClass classCCmdTarget;

    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Looks the command up in the message maps of this object (most derived first) and calls the
    // handler; with pHandlerInfo only tells whether a handler exists. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();

    // The wait cursor of the application while a long call runs.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();
};

// The entry of a map that handles (message, code, id), or null.
namespace afx {
const AFX_MSGMAP_ENTRY* findMessageEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID);
}  // namespace afx

// Calls of the handlers of each kind of entry.
namespace afx::mm {
template <class T, auto F>
void cmd(CCmdTarget* p, MsgCall&) {
    (static_cast<T*>(p)->*F)();
}
template <class T, auto F>
void cmdRange(CCmdTarget* p, MsgCall& c) {
    (static_cast<T*>(p)->*F)(c.nID);
}
template <class T, auto F>
void cmdUI(CCmdTarget* p, MsgCall& c) {
    (static_cast<T*>(p)->*F)(static_cast<CCmdUI*>(c.pExtra));
}
template <class T, auto F>
void notify(CCmdTarget* p, MsgCall& c) {
    auto* n = static_cast<NotifyInfo*>(c.pExtra);
    (static_cast<T*>(p)->*F)(n->pNMHDR, n->pResult);
}
template <class T, auto F>
void notifyRange(CCmdTarget* p, MsgCall& c) {
    auto* n = static_cast<NotifyInfo*>(c.pExtra);
    (static_cast<T*>(p)->*F)(c.nID, n->pNMHDR, n->pResult);
}
template <class T, auto F>
void message(CCmdTarget* p, MsgCall& c) {
    c.result = (static_cast<T*>(p)->*F)(c.wParam, c.lParam);
}
template <class T, auto F>
void vv(CCmdTarget* p, MsgCall&) {
    (static_cast<T*>(p)->*F)();
}
template <class T, auto F>
void create(CCmdTarget* p, MsgCall& c) {
    c.result = (static_cast<T*>(p)->*F)(reinterpret_cast<LPCREATESTRUCT>(c.lParam));
}
template <class T, auto F>
void timer(CCmdTarget* p, MsgCall& c) {
    (static_cast<T*>(p)->*F)(static_cast<UINT_PTR>(c.wParam));
}
template <class T, auto F>
void size(CCmdTarget* p, MsgCall& c) {
    (static_cast<T*>(p)->*F)(static_cast<UINT>(c.wParam), static_cast<int>(LOWORD(c.lParam)),
                             static_cast<int>(HIWORD(c.lParam)));
}
template <class T, auto F>
void showWindow(CCmdTarget* p, MsgCall& c) {
    (static_cast<T*>(p)->*F)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
}
template <class T, auto F>
void key(CCmdTarget* p, MsgCall& c) {
    (static_cast<T*>(p)->*F)(static_cast<UINT>(c.wParam), static_cast<UINT>(LOWORD(c.lParam)),
                             static_cast<UINT>(HIWORD(c.lParam)));
}
template <class T, auto F>
void menuSelect(CCmdTarget* p, MsgCall& c) {
    (static_cast<T*>(p)->*F)(static_cast<UINT>(LOWORD(c.wParam)), static_cast<UINT>(HIWORD(c.wParam)),
                             reinterpret_cast<HMENU>(c.lParam));
}
void initMenuPopupCall(CCmdTarget* p, MsgCall& c, void (*call)(CCmdTarget*, CMenu*, UINT, BOOL));
template <class T, auto F>
void initMenuPopup(CCmdTarget* p, MsgCall& c) {
    initMenuPopupCall(p, c, [](CCmdTarget* t, CMenu* m, UINT i, BOOL s) { (static_cast<T*>(t)->*F)(m, i, s); });
}
}  // namespace afx::mm

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
        using ThisClass [[maybe_unused]] = theClass;                               \
        using TheBaseClass [[maybe_unused]] = baseClass;                           \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                           \
    {0, 0, 0, 0, AfxSig_end, nullptr}                                               \
    }                                                                               \
    ;                                                                               \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                             \
    }

// Commands (menus, toolbar buttons, accelerators, push buttons) and their update handlers.
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_cmd, &::afx::mm::cmd<ThisClass, memberFxn>},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_cmdRange, &::afx::mm::cmdRange<ThisClass, memberFxn>},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), AfxSig_cmdUI, &::afx::mm::cmdUI<ThisClass, memberFxn>},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), AfxSig_cmdUI, \
     &::afx::mm::cmdUI<ThisClass, memberFxn>},

// Control notifications.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_cmd, &::afx::mm::cmd<ThisClass, memberFxn>},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                     \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_cmdRange, \
     &::afx::mm::cmdRange<ThisClass, memberFxn>},
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_notify, &::afx::mm::notify<ThisClass, memberFxn>},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                       \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_notifyRange, \
     &::afx::mm::notifyRange<ThisClass, memberFxn>},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// User-defined messages.
#define ON_MESSAGE(msgId, memberFxn) {(UINT)(msgId), 0, 0, 0, AfxSig_msg, &::afx::mm::message<ThisClass, memberFxn>},

// Window messages, each handled by the standard member of the class.
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, AfxSig_msg, &::afx::mm::create<ThisClass, &ThisClass::OnCreate>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AfxSig_msg, &::afx::mm::vv<ThisClass, &ThisClass::OnDestroy>},
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, AfxSig_msg, &::afx::mm::vv<ThisClass, &ThisClass::OnNcDestroy>},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AfxSig_msg, &::afx::mm::vv<ThisClass, &ThisClass::OnClose>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_msg, &::afx::mm::vv<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AfxSig_msg, &::afx::mm::timer<ThisClass, &ThisClass::OnTimer>},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, AfxSig_msg, &::afx::mm::size<ThisClass, &ThisClass::OnSize>},
#define ON_WM_SHOWWINDOW() \
    {WM_SHOWWINDOW, 0, 0, 0, AfxSig_msg, &::afx::mm::showWindow<ThisClass, &ThisClass::OnShowWindow>},
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, 0, AfxSig_msg, &::afx::mm::key<ThisClass, &ThisClass::OnKeyDown>},
#define ON_WM_MENUSELECT() \
    {WM_MENUSELECT, 0, 0, 0, AfxSig_msg, &::afx::mm::menuSelect<ThisClass, &ThisClass::OnMenuSelect>},
#define ON_WM_INITMENUPOPUP() \
    {WM_INITMENUPOPUP, 0, 0, 0, AfxSig_msg, &::afx::mm::initMenuPopup<ThisClass, &ThisClass::OnInitMenuPopup>},
