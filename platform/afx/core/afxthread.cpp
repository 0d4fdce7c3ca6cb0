/*
 * Runs threads as CWinThread objects and ties each object's lifetime to its thread. AfxBeginThread
 * makes the object, begin starts it, and threadEntry runs on the new thread, calling either the
 * plain function or InitInstance and Run. Whether the body returns, calls AfxEndThread or lets a
 * CException escape, control reaches the same tail, which may free the object and then reports the
 * end to the context. AfxGetThread reads a thread-local pointer that is set while the body runs.
 */
#include "platform/afx/core/afxthread.h"

#include <cstdio>

#include "platform/afx/core/afxcontext.h"
#include "platform/afx/core/afxexcept.h"
#include "platform/win32/kernel.h"
#include "platform/win32/system.h"

IMPLEMENT_DYNAMIC(CWinThread, CObject)

namespace {

thread_local CWinThread* t_currentThread = nullptr;

// Thrown by AfxEndThread and caught at the bottom of the thread.
struct EndThread {
    UINT code;
    BOOL deleteObject;
};

DWORD threadEntry(LPVOID p) {
    CWinThread* t = static_cast<CWinThread*>(p);
    t_currentThread = t;
    UINT code = 0;
    BOOL deleteObject = TRUE;
    try {
        if (t->m_pfnThreadProc) {
            code = t->m_pfnThreadProc(t->m_pThreadParams);
        } else {
            // A FALSE from InitInstance skips Run, so ExitInstance is called here to give the exit
            // code; the base Run calls it itself.
            code = static_cast<UINT>(t->InitInstance() ? t->Run() : t->ExitInstance());
        }
    } catch (EndThread& e) {
        code = e.code;
        deleteObject = e.deleteObject;
    } catch (CException* e) {
        // An exception nobody caught ends its thread, not the program.
        char msg[256];
        if (!e->GetErrorMessage(msg, sizeof msg)) std::snprintf(msg, sizeof msg, "%s", e->GetRuntimeClass()->m_lpszClassName);
        pf::win32::writeStandardError(std::string("worker thread ended by an uncaught exception: ") + msg +
                                      "\n");
        e->Delete();
        code = static_cast<UINT>(-1);
    }
    // Cleared before Delete, which may free the object; from here on AfxGetThread falls back to
    // the application object.
    t_currentThread = nullptr;
    if (deleteObject) t->Delete();
    // Counted in the context the thread runs in (it inherited its creator's).
    afx::context().threadEnded();
    return code;
}

}  // namespace

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
    if (m_hThread) CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    DWORD id = 0;
    // Counted before the thread exists, so that its own threadEnded cannot come first; a failed
    // start takes the count back.
    afx::context().threadStarted();
    // Created suspended in every case, so that the handle and id are stored before the body can
    // read them or delete the object.
    HANDLE h = ::CreateThread(lpSecurityAttrs, nStackSize, threadEntry, this, dwCreateFlags | CREATE_SUSPENDED, &id);
    if (!h) {
        afx::context().threadEnded();
        return FALSE;
    }
    m_hThread = h;
    m_nThreadID = id;
    if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(h);
    return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

namespace {
CWinThread* begin(CWinThread* t, int nPriority, UINT nStackSize, DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES sa) {
    // Held suspended whatever the caller asked, since a running thread could delete t before its
    // priority is set.
    if (!t->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, sa)) {
        delete t;
        return nullptr;
    }
    t->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) t->ResumeThread();
    return t;
}
}  // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pfnThreadProc) return nullptr;
    return begin(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
    CObject* o = pThreadClass->CreateObject();
    if (!o) return nullptr;
    return begin(static_cast<CWinThread*>(o), nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

// Being an exception, this runs the destructors of the thread's locals; a catch (...) on the way
// that does not rethrow would keep the thread going.
void AfxEndThread(UINT nExitCode, BOOL bDelete) { throw EndThread{nExitCode, bDelete}; }

CWinThread* AfxGetThread() { return t_currentThread ? t_currentThread : afx::context().app(); }
