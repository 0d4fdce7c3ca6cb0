/*
 * Starts the program: InitInstance brings up OLE, registers the one document template and lets the
 * command line create the document, frame and view. From then on PreTranslateMessage offers each
 * message to the splash window before the framework sees it.
 */
#include "shell/kestrelix_app.h"

#include "shell/kestrelix_doc.h"
#include "shell/main_frame.h"
#include "shell/resource.h"
#include "shell/splash.h"

BEGIN_MESSAGE_MAP(CKestrelixApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, &CKestrelixApp::OnAppAbout)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

// No application name: it comes from string 57344.
CKestrelixApp::CKestrelixApp() : CWinApp(nullptr) {}

BOOL CKestrelixApp::InitInstance() {
    CSplashWnd::EnableSplashScreen(TRUE);
    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED, MB_OK);
        return FALSE;
    }
    AfxEnableControlContainer();
    SetRegistryKey("Morvale Kestrelix Application");
    LoadStdProfileSettings(0);

    auto* pDocTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CKestrelixDoc), RUNTIME_CLASS(CMainFrame),
                                                RUNTIME_CLASS(CKestrelixView));
    pDocTemplate->SetContainerInfo(IDR_CNTR_INPLACE);
    // The application owns the template from here on and deletes it at exit.
    AddDocTemplate(pDocTemplate);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // This call creates the main window, so m_pMainWnd may be used only after it succeeds;
    // returning FALSE ends the program.
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    // Every start places the window here; no placement is remembered.
    m_pMainWnd->SetWindowPos(&CWnd::wndTop, 25, 25, 900, 700, 0);
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

BOOL CKestrelixApp::PreTranslateMessage(MSG* pMsg) {
    if (CSplashWnd::PreTranslateAppMessage(pMsg)) return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

void CKestrelixApp::OnAppAbout() {
    CAboutLimitedRelease about;
    about.DoModal();
}
