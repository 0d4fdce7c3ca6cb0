// The window part of the log font's settings record: the font is made for the log view and set on it.
#include "platform/afx/ui/afxwin.h"
#include "shell/settings/font.h"

void CFontSettings::SetFontSize(int nPointSize, CView* pView) {
    m_nFontSize = nPointSize;
    if (!pView || !pView->GetSafeHwnd()) return;
    auto* font = new CFont;
    CDC* pDC = pView->GetDC();
    font->CreatePointFont(m_nFontSize * 10, m_strFontFace, pDC);
    pView->ReleaseDC(pDC);
    pView->SetFont(font, TRUE);
    // The font the previous call set is no longer used by the view.
    delete m_pFont;
    m_pFont = font;
}

void CFontSettings::SetFontFace(CString strFaceName, CView* pView) {
    m_strFontFace = strFaceName;
    SetFontSize(m_nFontSize, pView);
}
