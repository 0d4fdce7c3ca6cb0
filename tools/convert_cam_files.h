// Convert CAM Files: turns the ASCII hexadecimal test-vector files of a folder into binary files
// in its subfolder "Binary", one per input file, for the 5163 CAM Test. Nothing goes to the drive.
#pragma once

#include <vector>

#include "shell/command_dialog.h"

// The bytes of one line of a CAM file, appended to `bytes`: groups of three characters, the two
// digits of group n at characters 3n and 3n+1 and its third character skipped unread. A group is
// read as hexadecimal: leading white space skipped, reading stops at the first character that is
// not a hexadecimal digit, no digit gives 0; its low 8 bits are kept.
void AppendCamLineBytes(const CString& line, std::vector<BYTE>& bytes);
// The name of the binary file made from an input file: its last three characters replaced by
// "bin" ("x.hex" gives "x.bin"); a name shorter than that becomes "bin".
CString CamBinaryName(const CString& name);

// The worker; the parameter block is a heap CString with the path (owned by the worker).
UINT ConvertCamFilesThread(LPVOID pParam);

class CConvertCamFiles : public CCommandDialog {
public:
    explicit CConvertCamFiles(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnBrowse();

    CString m_strPath;

    DECLARE_MESSAGE_MAP()
};
