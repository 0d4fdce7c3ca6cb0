#include "shell/splash.h"

#include "shell/main_window.h"
#include "shell/resource.h"

BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd() {
    if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
    m_bitmap.DeleteObject();
}

void CSplashWnd::EnableSplashScreen(BOOL bEnable) { c_bShowSplashWnd = bEnable; }

void CSplashWnd::ShowSplashScreen(CWnd* pParentWnd) {
    if (!c_bShowSplashWnd || c_pSplashWnd) return;
    c_pSplashWnd = new CSplashWnd;
    if (!c_pSplashWnd->Create(pParentWnd)) {
        delete c_pSplashWnd;
        c_pSplashWnd = nullptr;
    } else {
        c_pSplashWnd->UpdateWindow();
    }
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* pMsg) {
    if (!c_pSplashWnd) return FALSE;
    switch (pMsg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
            c_pSplashWnd->HideSplashScreen();
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CSplashWnd::Create(CWnd* pParentWnd) {
    if (!m_bitmap.LoadBitmap(IDB_SPLASH)) return FALSE;
    BITMAP bm;
    m_bitmap.GetBitmap(&bm);
    return CreateEx(0, AfxRegisterWndClass(0, AfxGetApp() ? AfxGetApp()->LoadStandardCursor(IDC_ARROW) : nullptr),
                    nullptr, WS_POPUP | WS_VISIBLE, 0, 0, bm.bmWidth, bm.bmHeight,
                    pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

int CSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CenterWindow();
    SetTimer(1, 1500, nullptr);
    return 0;
}

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    CDC dcImage;
    if (!dcImage.CreateCompatibleDC(&dc)) return;
    BITMAP bm;
    m_bitmap.GetBitmap(&bm);
    CBitmap* pOldBitmap = dcImage.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &dcImage, 0, 0, SRCCOPY);
    dcImage.SelectObject(pOldBitmap);
}

void CSplashWnd::OnTimer(UINT_PTR) { HideSplashScreen(); }

void CSplashWnd::HideSplashScreen() {
    DestroyWindow();
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

void CSplashWnd::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CAboutLimitedRelease, CDialog)

CAboutLimitedRelease::CAboutLimitedRelease(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {}

BOOL CAboutLimitedRelease::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_VERSION_TEXT, GetVersionCaption());
    return TRUE;
}
