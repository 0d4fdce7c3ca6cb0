// The application object of Kestrelix: a single-document program whose one document is the log.
// The program defines the one instance, theApp, as a static object (apps/kestrelix).
#pragma once

#include "platform/afx/ui/afxwin.h"

class CKestrelixApp : public CWinApp {
public:
    CKestrelixApp();

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};
