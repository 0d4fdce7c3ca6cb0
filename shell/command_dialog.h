// The shape every single-command dialog and tool dialog shares: it opens with the values chosen
// last time (its settings record in g_Settings), checks the input, writes the record when the user
// presses Execute, and then sends one command on the user-interface thread (direct form) or hands
// a heap parameter block to a worker (worker form).
//
//   class CErase : public CCommandDialog {
//   public:
//       explicit CErase(CWnd* pParent = nullptr) : CCommandDialog(165, 1345, pParent) {}
//   protected:
//       void LoadSettings() override { SetTick(1347, g_Settings.m_pEraseSettings->m_nImmediate); }
//       void ReadControls() override { m_nImmediate = GetTick(1347); }
//       void StoreSettings() override { g_Settings.m_pEraseSettings->m_nImmediate = m_nImmediate; }
//       void Run() override {                        // the direct form
//           LogTitle("Erase");
//           g_pCurrentDevice->Erase(m_nImmediate ? 1 : 0, 1, 0, 14400);
//       }
//       int m_nImmediate = 0;
//   };
//
// Execute (the button given to the constructor, wired by the base): the data exchange in the saving
// direction (a failed range check keeps the dialog open, record untouched), ReadControls,
// StoreSettings (whether or not the command later succeeds), Run, then OnOK. Cancel closes without
// touching the record. The main frame opens the dialog from its menu command (RegisterCommandDialog,
// command_registry.h), runs it modally and deletes it.
//
// The worker form: Run() fills a heap block and calls StartWorker(CommandWorker<Block, &Body>, block).
// CommandWorker is the skeleton of every worker: NotifyWorkerStart, Body(block), the block freed,
// NotifyWorkerEnd. Body polls g_bUserAbort between steps, posts WM_WORKER_PROGRESS, logs through the
// log buffer only and, after a failed quiet command, calls AppendLastCommandTexts().
#pragma once

#include <memory>

#include "platform/afx/ui/afxwin.h"
#include "shell/main_window.h"

class CCommandDialog : public CDialog {
    DECLARE_DYNAMIC(CCommandDialog)
public:
    CCommandDialog(UINT nIDTemplate, UINT nIDExecute, CWnd* pParentWnd);

    // The base's initialisation, then LoadSettings(); TRUE.
    BOOL OnInitDialog() override;
    // The Execute button.
    virtual void OnExecute();
    UINT GetExecuteId() const { return m_nIDExecute; }

    // The text of a hexadecimal field as a number: base 16, a leading "0x" accepted, text that is
    // not a number 0 (no message). Only the first 99 characters are read.
    static DWORD ParseHex(const char* text);

    // Direct form: the title line "\n<name>\n" and parameter lines, each time-stamped.
    static void LogTitle(const char* name);
    static void LogParameter(const CString& text);
    // Worker form: starts pfn(pBlock) at normal priority with the default stack, at once.
    static CWinThread* StartWorker(AFX_THREADPROC pfn, LPVOID pBlock);

protected:
    // Every control from the record (and the dependent controls enabled to match).
    virtual void LoadSettings() {}
    // The controls the data exchange does not cover (tick boxes, radio groups, hexadecimal fields).
    virtual void ReadControls() {}
    // The record from the members.
    virtual void StoreSettings() {}
    // The command itself, direct or through a worker.
    virtual void Run() {}

    // A tick box shown from its stored value (any nonzero ticks it); read as its own control
    // number when ticked, 0 when not.
    void SetTick(int nID, int nStored);
    int GetTick(int nID);
    // A radio group: the stored button ticked (a number outside the group ticks none); read as the
    // chosen button's number, 0 when none is chosen.
    void SetRadio(int nFirst, int nLast, int nStored);
    int GetRadio(int nFirst, int nLast);
    // Hexadecimal fields: shown with nDigits digits ("%02X", "%04X"), read with ParseHex.
    void SetHex(int nID, DWORD value, int nDigits = 2);
    DWORD GetHex(int nID);
    // A number shown unsigned.
    void SetNumber(int nID, UINT value);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    UINT m_nIDExecute;
};

// The skeleton of every worker of the command dialogs and tools: the start notice, the body, the
// block freed (it owns its strings), the end notice, exit code 0.
template <class Block, void (*Body)(Block&)>
UINT CommandWorker(LPVOID pParam) {
    NotifyWorkerStart();
    {
        std::unique_ptr<Block> block(static_cast<Block*>(pParam));
        Body(*block);
    }
    NotifyWorkerEnd();
    return 0;
}
