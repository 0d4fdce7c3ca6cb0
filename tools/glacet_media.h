// Glacet Media (WORM): turns the cartridge in the drive into a write-once (Glacet) cartridge by
// writing its MEDIUM TYPE attribute back with the value 0x80, after waiting for the medium, a
// rewind and, on request, a filemark at the beginning of the tape. Drives on a SATA link take
// vendor 12-byte forms of the two attribute commands.
#pragma once

#include "shell/command_dialog.h"

struct GlacetMediaParams {
    int m_nWriteFilemark = 0;  // 1585 when the box was ticked
    int m_nSata = 0;           // 1686 when the box was ticked
};

UINT GlacetMediaThread(LPVOID pParam);

class CGlacetMedia : public CCommandDialog {
public:
    explicit CGlacetMedia(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

protected:
    void ReadControls() override;
    void Run() override;

    GlacetMediaParams m_Params;
};
