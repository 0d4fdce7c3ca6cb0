// The settings record of the log view's font, which the main frame sets.
#pragma once

#include "shell/settings/record.h"

class CFont;
class CView;

// 32. The log view's font.
//
// SetFontSize and SetFontFace belong to the window part of the shell, which defines them: each
// stores its value, makes a font of the stored face at the stored point size for the view's window,
// sets it on the view with a redraw and deletes the font the previous call of either had set
// (m_pFont). The main frame always follows SetFontFace with SetFontSize.
class CFontSettings : public CSettingsRecordT<CFontSettings> {
public:
    CFontSettings() = default;
    CFontSettings(const CFontSettings&) = delete;
    CFontSettings& operator=(const CFontSettings&) = delete;

    CString GetFontFace() const { return m_strFontFace; }
    int GetFontSize() const { return m_nFontSize; }
    void SetFontSize(int nPointSize, CView* pView);
    void SetFontFace(CString strFaceName, CView* pView);

private:
    CString m_strFontFace{"Courier New"};

public:
    int m_nFontSize = 11;  // points; the frame's commands keep it within 7 to 18

    CFont* m_pFont = nullptr;  // the font the last SetFontSize/SetFontFace set on the view

private:
    SETTINGS_RECORD_FIELDS(CFontSettings) {
        f(m_strFontFace);
        f(m_nFontSize);
    }
};
