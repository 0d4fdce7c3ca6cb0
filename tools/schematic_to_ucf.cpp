/*
 * Feeds a text netlist line by line through a converter and writes the constraint lines it returns
 * to a second text file. The converter keeps the current net and the last pin between calls, so
 * one instance has to see the whole input in order. The dialog holds both paths in members, filled
 * by the defaults and the browse handlers, while ReadControls copies the designator and the case
 * choice into the members that Run reads.
 */
#include "tools/schematic_to_ucf.h"

#include <algorithm>

#include "shell/dialogs/dialog_helpers.h"
#include "tools/resource_engineering.h"
#include "tools/tape_steps.h"
#include "tools/tool_paths.h"

using dialogs::LogFormat;

namespace {

const char* const kSignalMark = "*SIGNAL*";
const char* const kDefaultInput = "c:\\input.asc";
const char* const kDefaultOutput = "c:\\output.ucf";
const char* const kInputError = "File I/O error on input file\n";

}  // namespace

// ---- the conversion -----------------------------------------------------------------------------

CUcfConverter::CUcfConverter(const CString& designator, bool lowerCase)
    : m_strPattern(designator + "."), m_bLowerCase(lowerCase) {}

void CUcfConverter::AddLine(const CString& line, std::vector<CString>& out) {
    if (line.Find(kSignalMark) >= 0) {
        CString text = line;
        // Without the trim, a trailing blank would make the name empty. In upper case "*SIGNAL*
        // clk_a  " gives "CLK_A"; with no blank in the text, ReverseFind gives -1, so Mid starts
        // at 0 and takes all of it.
        text.TrimRight();
        m_strNet = text.Mid(text.ReverseFind(' ') + 1);
        if (m_bLowerCase) m_strNet.MakeLower();
        else m_strNet.MakeUpper();
        m_bInNet = true;
        return;
    }
    if (!m_bInNet) return;
    // With designator U1, the line "U1.A5 R3.1 U1.B6" matches at 0; the pin runs from 3 to the
    // blank at 5, giving A5. The search resumes at 4 and matches at 11, giving B6.
    int from = 0;
    for (int at; (at = line.Find(m_strPattern, from)) >= 0;) {
        const int pinStart = at + m_strPattern.GetLength();
        const int blank = line.Find(' ', pinStart);
        const CString pin = blank < 0 ? line.Mid(pinStart) : line.Mid(pinStart, blank - pinStart);
        // The optional tells "no pin yet" from an empty pin, so the first pin found gives a line
        // whatever its text. Pins A5, A5, B6, A5 give three lines, as only the immediate
        // predecessor counts.
        if (!m_strPreviousPin || pin != *m_strPreviousPin) {
            CString text;
            text.Format("NET \"%s\" LOC = \"%s\"", m_strNet.GetString(), pin.GetString());
            out.push_back(text);
        }
        m_strPreviousPin = pin;
        // The next pin is searched from the last character of this one; at least one character
        // on, or an empty pin after an empty designator's dot would be found again and again.
        from = std::max(pinStart + pin.GetLength() - 1, at + 1);
    }
}

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSchematicToUcf, CCommandDialog)
ON_BN_CLICKED(IDC_UCF_BROWSE_INPUT, &CSchematicToUcf::OnBrowseInput)
ON_BN_CLICKED(IDC_UCF_BROWSE_OUTPUT, &CSchematicToUcf::OnBrowseOutput)
END_MESSAGE_MAP()

CSchematicToUcf::CSchematicToUcf(CWnd* pParent) : CCommandDialog(IDD_SCHEMATIC_TO_UCF, IDC_UCF_EXECUTE, pParent) {}

BOOL CSchematicToUcf::OnInitDialog() {
    CCommandDialog::OnInitDialog();
    // Every opening starts from the defaults.
    m_strInputPath = kDefaultInput;
    m_strOutputPath = kDefaultOutput;
    SetDlgItemText(IDC_UCF_INPUT, m_strInputPath);
    SetDlgItemText(IDC_UCF_OUTPUT, m_strOutputPath);
    CheckDlgButton(IDC_UCF_LOWER_CASE, BST_UNCHECKED);
    return TRUE;
}

void CSchematicToUcf::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_UCF_DESIGNATOR, m_Designator); }

void CSchematicToUcf::OnBrowseInput() {
    BrowseForToolFile(this, m_strInputPath, IDC_UCF_INPUT, "Schematic Files (*.asc)|*.asc|All Files (*.*)|*.*||",
                      "schematic");
}

void CSchematicToUcf::OnBrowseOutput() {
    BrowseForToolFile(this, m_strOutputPath, IDC_UCF_OUTPUT, "UCF Files (*.ucf)|*.ucf|All Files (*.*)|*.*||", "UCF");
}

void CSchematicToUcf::ReadControls() {
    m_Designator.GetWindowText(m_strDesignator);
    m_bLowerCase = IsDlgButtonChecked(IDC_UCF_LOWER_CASE) == BST_CHECKED;
}

void CSchematicToUcf::Run() {
    LogLine("\nSchematic to UCF conversion...\n");
    LogLine("Netlist input filename: " + m_strInputPath + "\n");
    int written = 0;
    bool failed = false;
    CStdioFile input, output;
    CFileException error;
    // The refusal logs and shows its own message, so only the flag is set here. The output is
    // opened after the input, because modeCreate empties an existing file.
    if (RefusedToolInput(m_strInputPath, kAnyToolInputSize, kInputError)) {
        failed = true;
    } else if (!input.Open(m_strInputPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText,
                           &error)) {
        LogLine(kInputError);
        error.ReportError();
        failed = true;
    } else {
        LogLine("Output filename: " + m_strOutputPath + "\n");
        if (!output.Open(m_strOutputPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &error)) {
            LogLine("File I/O error on output file\n");
            error.ReportError();
            failed = true;
        }
    }
    if (!failed) {
        try {
            CUcfConverter converter(m_strDesignator, m_bLowerCase);
            std::vector<CString> lines;
            CString line;
            while (input.ReadString(line)) {
                // AddLine appends, so lines left from the previous pass would be written again.
                lines.clear();
                converter.AddLine(line, lines);
                // Text mode writes each "\n" as "\r\n".
                for (const CString& l : lines) {
                    output.WriteString(l + "\n");
                    ++written;
                }
            }
            // Closing inside the try makes a failed flush of buffered text count as a failed run.
            output.Close();
        } catch (CFileException* e) {
            e->ReportError();
            e->Delete();
            failed = true;
        }
    }
    LogFormat("Total # lines written to output file = %d", written);
    LogLine(failed ? "Execution FAILED.\n" : "Execution was successful.\n");
    // After a failure a file may still be open; Abort closes it without throwing and does nothing
    // for one already closed or never opened.
    input.Abort();
    output.Abort();
}
