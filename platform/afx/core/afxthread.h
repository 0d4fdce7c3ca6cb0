// Threads of the class library: CWinThread and AfxBeginThread, over the Windows core's CreateThread
// (threads inherit the platform context and are registered with its clock).
#pragma once

#include "platform/afx/core/afxobj.h"
#include "platform/win32/sync.h"

class CWnd;

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread : public CObject {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    // Closes the thread's handle.
    ~CWinThread() override;

    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    int GetThreadPriority();
    BOOL SetThreadPriority(int nPriority);
    // NOLINTNEXTLINE(google-explicit-constructor): implicit, as in the class library
    operator HANDLE() const { return m_hThread; }

    // The user-interface thread form (AfxBeginThread with a run-time class): InitInstance, then Run
    // while it returned TRUE; Run of this base returns ExitInstance() (the window model runs its
    // message loop in its own Run).
    virtual BOOL InitInstance() { return FALSE; }
    virtual int Run() { return ExitInstance(); }
    virtual int ExitInstance() { return 0; }
    // Frees an auto-delete thread object when its thread ends.
    virtual void Delete();

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

// Starts a worker running pfnThreadProc(pParam); priorities are accepted. The thread object deletes
// itself when the thread ends (m_bAutoDelete), so the caller must not use it afterwards unless it
// created the thread suspended and cleared m_bAutoDelete. Returns null when no thread could start.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// The user-interface form: a CWinThread-derived class made with IMPLEMENT_DYNCREATE.
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling thread (started by AfxBeginThread) with the exit code.
[[noreturn]] void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The CWinThread of the calling thread: its own, else the application object of the afx context.
CWinThread* AfxGetThread();
