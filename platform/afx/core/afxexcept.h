// The class library's exceptions. They are thrown as pointers to heap objects, as there:
//
//   AfxThrowUserException();               // throw new CUserException
//   try { ... } catch (CException* e) { e->Delete(); }
//
// Delete() frees an exception made on the heap (auto-delete) and leaves others alone. The TRY/CATCH
// macros delete the exception at the end of the handler unless it is thrown on (THROW_LAST).
#pragma once

#include "platform/afx/core/afxmsgbox.h"
#include "platform/afx/core/afxobj.h"
#include "platform/afx/core/afxstr.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override = default;

    // Frees the exception when it was made on the heap for throwing.
    void Delete();

    // The message of the exception, cut to nMaxError - 1 characters; FALSE when it has none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
    // Shows the message (or string nMessageID, or a general text) in a message box; returns the answer.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;

protected:
    // The message as a string; the base has none.
    virtual bool message(CString& text) const;
    static BOOL copyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError);
};

class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    using CException::CException;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    using CException::CException;

protected:
    bool message(CString& text) const override;
};

class CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    using CException::CException;

protected:
    bool message(CString& text) const override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    using CException::CException;

protected:
    bool message(CString& text) const override;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

    // The cause for a Windows error number or a C run-time errno.
    static int OsErrorToException(LONG lOsError);
    static int ErrnoToException(int nErrno);
    static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);


    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;

protected:
    bool message(CString& text) const override;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema, bufferFull };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_strFileName(lpszArchiveName) {}


    int m_cause;
    CString m_strFileName;

protected:
    bool message(CString& text) const override;
};

[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);

namespace afx {
// Deletes a caught exception at the end of a CATCH handler unless it was thrown on.
struct ExceptionAutoDelete {
    CException* e;
    ~ExceptionAutoDelete() {
        if (e) e->Delete();
    }
};
}  // namespace afx

#define TRY try
#define CATCH(class_name, e) \
    catch (class_name * e) { \
        ::afx::ExceptionAutoDelete afxAutoDelete_{e};
#define AND_CATCH(class_name, e) \
    }                            \
    catch (class_name * e) {     \
        ::afx::ExceptionAutoDelete afxAutoDelete_{e};
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST()               \
    do {                           \
        afxAutoDelete_.e = nullptr; \
        throw;                     \
    } while (0)
