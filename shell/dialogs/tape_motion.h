// The tape-motion dialogs: ERASE, LOCATE and REWIND, each sent by a worker with full logging (the
// device logs the request and the result; the workers add no lines of their own).
#pragma once

#include "shell/command_dialog.h"

// The workers' parameter blocks: the values of the dialog at Execute, ticks as control numbers.
struct CEraseBlock {
    int m_nImmediate = 0;
};
struct CLocateBlock {
    UINT m_nBlockAddress = 0;
    BYTE m_byPartition = 0;
    int m_nImmediate = 0;
};
struct CRewindBlock {
    int m_nImmediate = 0;
};

// ERASE(6), always long: 30 s when immediate, else 18000 s.
UINT EraseThread(LPVOID pParam);
// LOCATE(10) to a logical object of the partition, 1200 s.
UINT LocateThread(LPVOID pParam);
// REWIND, 1200 s.
UINT RewindThread(LPVOID pParam);

// The CP bit of a LOCATE to this partition: a change of partition is asked for whenever a
// partition other than 0 is named; partition 0 keeps the plain locate in the current partition,
// which is also what a medium without partitions accepts.
int LocateChangePartition(BYTE partition);

class CErase : public CCommandDialog {
public:
    explicit CErase(CWnd* pParent = nullptr);

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    int m_nImmediate = 0;
};

class CLocate : public CCommandDialog {
public:
    explicit CLocate(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    UINT m_nBlockAddress = 0;
    BYTE m_byPartition = 0;
    int m_nImmediate = 0;
};

class CRewind : public CCommandDialog {
public:
    explicit CRewind(CWnd* pParent = nullptr);

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    int m_nImmediate = 0;
};
