// Schematic to UCF: turns the ASCII netlist of a board into a user constraints file that pins each
// net to a pin of one chosen component. It runs inside the dialog's Execute, on the user-interface
// thread, talks to no device and remembers nothing between openings.
#pragma once

#include <optional>
#include <vector>

#include "shell/command_dialog.h"

// The netlist read line by line. Lines before the first one holding "*SIGNAL*" are ignored; such a
// line starts a net named by its text after the last blank (trailing white space removed), in
// upper case or, on request, lower case. The lines up to the next "*SIGNAL*" name the net's pins:
// each occurrence of the designator followed by "." starts a pin that runs to the next blank or
// the end of the line. A pin equal to the one found just before it (in any net) gives no line.
class CUcfConverter {
public:
    CUcfConverter(const CString& designator, bool lowerCase);

    // The UCF lines (without their line end) that this netlist line gives, appended to `out`.
    void AddLine(const CString& line, std::vector<CString>& out);

private:
    CString m_strPattern;  // the designator and its dot
    bool m_bLowerCase;
    bool m_bInNet = false;
    CString m_strNet;
    std::optional<CString> m_strPreviousPin;
};

class CSchematicToUcf : public CCommandDialog {
public:
    explicit CSchematicToUcf(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void ReadControls() override;
    void Run() override;

    afx_msg void OnBrowseInput();
    afx_msg void OnBrowseOutput();

    // Only the defaults or Browse set the paths: text typed into their edits is not read.
    CString m_strInputPath;
    CString m_strOutputPath;
    CEdit m_Designator;
    CString m_strDesignator;
    bool m_bLowerCase = false;

    DECLARE_MESSAGE_MAP()
};
