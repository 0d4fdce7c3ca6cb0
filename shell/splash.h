// The splash screen shown over the main window at start-up until 1500 ms pass, a key is pressed or
// a mouse button is pressed anywhere in the program, and the About box.
#pragma once

#include "platform/afx/ui/afxwin.h"

class CSplashWnd : public CWnd {
public:
    CSplashWnd() = default;
    ~CSplashWnd() override;

    static void EnableSplashScreen(BOOL bEnable = TRUE);
    static void ShowSplashScreen(CWnd* pParentWnd = nullptr);
    // TRUE when the splash screen took the message (a key or a mouse button hides it).
    static BOOL PreTranslateAppMessage(MSG* pMsg);
    // The splash window while one is shown, else null.
    static CSplashWnd* Current() { return c_pSplashWnd; }

    BOOL Create(CWnd* pParentWnd = nullptr);
    void HideSplashScreen();
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    CBitmap m_bitmap;

private:
    static BOOL c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;

    DECLARE_MESSAGE_MAP()
};

class CAboutLimitedRelease : public CDialog {
    DECLARE_DYNAMIC(CAboutLimitedRelease)
public:
    explicit CAboutLimitedRelease(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
};
