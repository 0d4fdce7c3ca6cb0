// Synchronisation objects of the class library over the Windows core's kernel objects: every wait
// goes through the platform clock, so time-outs run in virtual time.
#pragma once

#include "platform/afx/core/afxobj.h"
#include "platform/afx/core/afxstr.h"
#include "platform/win32/sync.h"

class CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
public:
    explicit CSyncObject(LPCTSTR pstrName);
    ~CSyncObject() override;

    // TRUE when the object was taken within the time-out (milliseconds; INFINITE waits for ever).
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;
    virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr);
    // NOLINTNEXTLINE(google-explicit-constructor): implicit, as in the class library
    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject = nullptr;

protected:
    // The kernel object of m_hObject, kept so that a lock and an unlock skip the handle lookup.
    void KeepObject();
    pf::win32::Ref<pf::win32::Waitable> m_pObject;
};

class CSemaphore : public CSyncObject {
    DECLARE_DYNAMIC(CSemaphore)
public:
    explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = nullptr,
                        LPSECURITY_ATTRIBUTES lpsaAttributes = nullptr);
    BOOL Lock(DWORD dwTimeout = INFINITE) override;
    BOOL Unlock() override { return CSemaphore::Unlock(1, nullptr); }
    BOOL Unlock(LONG lCount, LPLONG lprevCount = nullptr) override;

private:
    // The kept object as the semaphore it is (kept alive by m_pObject): its free count is taken and
    // given back without a call.
    pf::win32::SemaphoreObject* m_pSemaphore = nullptr;
};

class CMutex : public CSyncObject {
    DECLARE_DYNAMIC(CMutex)
public:
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr, LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    BOOL Unlock() override;
    using CSyncObject::Unlock;
};

class CEvent : public CSyncObject {
    DECLARE_DYNAMIC(CEvent)
public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    BOOL SetEvent();
    BOOL ResetEvent();
    BOOL Unlock() override { return TRUE; }
    using CSyncObject::Unlock;
};

class CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    ~CCriticalSection() override;
    BOOL Lock() { return Lock(INFINITE); }
    // A finite time-out is honoured: the section is tried until the platform clock reaches it.
    BOOL Lock(DWORD dwTimeout) override;
    BOOL Unlock() override;
    using CSyncObject::Unlock;
    // NOLINTNEXTLINE(google-explicit-constructor): implicit, as in the class library
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

// Defined here, so that a call that names the class rather than going through the virtual table
// (a lock taken and given back for every command, say) is built into its caller.
inline BOOL CSyncObject::Lock(DWORD dwTimeout) {
    DWORD r = m_pObject ? pf::win32::waitForObject(*m_pObject, dwTimeout) : WaitForSingleObject(m_hObject, dwTimeout);
    return (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) ? TRUE : FALSE;
}

inline BOOL CSemaphore::Lock(DWORD dwTimeout) {
    if (m_pSemaphore && m_pSemaphore->tryAcquireFast()) return TRUE;
    return CSyncObject::Lock(dwTimeout);
}

inline BOOL CSemaphore::Unlock(LONG lCount, LPLONG lprevCount) {
    if (!m_pSemaphore) return ReleaseSemaphore(m_hObject, lCount, lprevCount);
    if (DWORD e = m_pSemaphore->post(lCount, lprevCount)) {
        SetLastError(e);
        return FALSE;
    }
    return TRUE;
}

// Holds one synchronisation object for a scope; the destructor releases it.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE) : m_pObject(pObject) {
        if (bInitialLock) Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD dwTimeOut = INFINITE) {
        if (!m_pObject || m_bAcquired) return m_bAcquired;
        m_bAcquired = m_pObject->Lock(dwTimeOut);
        return m_bAcquired;
    }
    BOOL Unlock() {
        if (m_pObject && m_bAcquired) m_bAcquired = !m_pObject->Unlock();
        return !m_bAcquired;
    }
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = nullptr);
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};

// Waits for one or all of several synchronisation objects (not critical sections).
class CMultiLock {
public:
    CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock = FALSE);
    ~CMultiLock() { Unlock(); }
    CMultiLock(const CMultiLock&) = delete;
    CMultiLock& operator=(const CMultiLock&) = delete;

    // WaitForMultipleObjects' result: WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i, WAIT_TIMEOUT or WAIT_FAILED.
    DWORD Lock(DWORD dwTimeOut = INFINITE, BOOL bWaitForAll = TRUE, DWORD dwWakeMask = 0);
    BOOL Unlock();
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = nullptr);
    BOOL IsLocked(DWORD dwItem) const { return dwItem < m_bLockedArray.size() && m_bLockedArray[dwItem]; }

private:
    std::vector<CSyncObject*> m_ppObjectArray;
    std::vector<HANDLE> m_pHandleArray;
    std::vector<bool> m_bLockedArray;
};
