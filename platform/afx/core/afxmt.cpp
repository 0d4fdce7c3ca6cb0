/*
 * Wraps Win32 semaphores, mutexes, events and critical sections as lockable objects, with holders
 * for one or several of them. The kernel-object constructors create a handle, throw if there is
 * none, then call KeepObject; the base destructor closes the handle. A critical section lives in
 * m_sect instead and has no handle to wait on. The holders record what they have acquired and
 * release only that.
 */
#include "platform/afx/core/afxmt.h"

#include "platform/afx/core/afxexcept.h"

#include "platform/base/context.h"
#include "platform/win32/kernel.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

namespace {
// The class library reports a kernel object it could not make with a resource exception; the
// nearest here is the memory exception.
void need(HANDLE h) {
    // When this throws from a constructor the base part is already built, so ~CSyncObject runs,
    // finds a null handle and closes nothing.
    if (!h) AfxThrowMemoryException();
}
}  // namespace

CSyncObject::CSyncObject(LPCTSTR) {}

CSyncObject::~CSyncObject() {
    if (m_hObject) CloseHandle(m_hObject);
}

// Must follow the assignment of m_hObject, since the object is looked up from the handle.
void CSyncObject::KeepObject() { m_pObject = pf::win32::waitableOf(m_hObject); }

BOOL CSyncObject::Unlock(LONG, LPLONG) { return TRUE; }

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsa)
    : CSyncObject(pstrName) {
    m_hObject = CreateSemaphoreA(lpsa, lInitialCount, lMaxCount, pstrName);
    need(m_hObject);
    KeepObject();
    // The kind is checked first because the static_cast itself verifies nothing.
    if (m_pObject && m_pObject->kind() == pf::win32::ObjectKind::Semaphore)
        m_pSemaphore = static_cast<pf::win32::SemaphoreObject*>(m_pObject.get());
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsa) : CSyncObject(lpszName) {
    m_hObject = CreateMutexA(lpsa, bInitiallyOwn, lpszName);
    need(m_hObject);
    KeepObject();
}

BOOL CMutex::Unlock() { return m_pObject ? pf::win32::releaseMutexObject(*m_pObject) : ReleaseMutex(m_hObject); }

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsa)
    : CSyncObject(lpszName) {
    // CreateEventA takes the manual-reset flag before the initial state, the reverse of this
    // constructor's order.
    m_hObject = CreateEventA(lpsa, bManualReset, bInitiallyOwn, lpszName);
    need(m_hObject);
    KeepObject();
}

// The :: is needed because the member hides the Win32 function of the same name.
BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }

CCriticalSection::CCriticalSection() : CSyncObject(nullptr) { InitializeCriticalSection(&m_sect); }

CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
    if (dwTimeout == INFINITE) {
        EnterCriticalSection(&m_sect);
        return TRUE;
    }
    pf::Clock& clock = pf::clock();
    // Win32 has no timed entry for critical sections, so a finite timeout is polled with 1 ms
    // sleeps. The attempt precedes the deadline test, so a timeout of 0 still tries once.
    pf::Ns deadline = clock.now() + pf::Ms(dwTimeout);
    for (;;) {
        if (TryEnterCriticalSection(&m_sect)) return TRUE;
        if (clock.now() >= deadline) return FALSE;
        clock.sleepFor(pf::Ms(1));
    }
}

BOOL CCriticalSection::Unlock() {
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount) {
    // The lock counts as held until the object's Unlock succeeds. Calling this when nothing is
    // held returns TRUE.
    if (m_pObject && m_bAcquired) m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock) {
    for (DWORD i = 0; i < dwCount; ++i) {
        // Critical sections are refused because the wait below needs kernel handles. The object,
        // handle and flag arrays share one index.
        if (!ppObjects || !ppObjects[i] || ppObjects[i]->IsKindOf(RUNTIME_CLASS(CCriticalSection)))
            AfxThrowInvalidArgException();
        m_ppObjectArray.push_back(ppObjects[i]);
        m_pHandleArray.push_back(ppObjects[i]->m_hObject);
    }
    m_bLockedArray.assign(dwCount, false);
    if (bInitialLock) Lock();
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD) {
    DWORD n = static_cast<DWORD>(m_pHandleArray.size());
    DWORD r = WaitForMultipleObjects(n, m_pHandleArray.data(), bWaitForAll, dwTimeOut);
    if (r < WAIT_OBJECT_0 + n) {
        // Waiting for all marks every entry; waiting for one marks only the index in the result. A
        // timeout or failure marks none.
        if (bWaitForAll) m_bLockedArray.assign(n, true);
        else m_bLockedArray[r - WAIT_OBJECT_0] = true;
    } else if (r >= static_cast<DWORD>(WAIT_ABANDONED_0) && r < WAIT_ABANDONED_0 + n) {
        // An abandoned mutex still passes to the waiting thread, so it is marked as held and
        // released later.
        if (bWaitForAll) m_bLockedArray.assign(n, true);
        else m_bLockedArray[r - WAIT_ABANDONED_0] = true;
    }
    return r;
}

BOOL CMultiLock::Unlock() {
    for (size_t i = 0; i < m_ppObjectArray.size(); ++i)
        if (m_bLockedArray[i]) m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
    return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount) {
    BOOL ok = TRUE;
    for (size_t i = 0; i < m_ppObjectArray.size(); ++i) {
        // Only semaphores take a release count; other held objects stay locked.
        if (m_bLockedArray[i] && m_ppObjectArray[i]->IsKindOf(RUNTIME_CLASS(CSemaphore))) {
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
            if (m_bLockedArray[i]) ok = FALSE;
        }
    }
    return ok;
}
