// CObject run-time classes, exceptions thrown as pointers, and message boxes.
#include <gtest/gtest.h>

#include "platform/afx/core/afx.h"
#include "tests/support/fixtures.h"

namespace {

// Checks run-time class data, exceptions thrown as pointers, and the routing of message boxes. A
// small chain of record classes gives the first test something to query, create and cast. A caught
// exception belongs to its handler, which calls Delete() itself unless the CATCH macros do so.
// Message boxes go to a handler held by the current platform context, and its return value is the
// answer the caller gets.
class CBaseRecord : public CObject {
    DECLARE_DYNAMIC(CBaseRecord)
};
// The second argument is the link IsKindOf follows upward, so it must name the real base class.
IMPLEMENT_DYNAMIC(CBaseRecord, CObject)

class CMadeRecord : public CBaseRecord {
    // This macro pair adds creation by run-time class, which needs a constructor without
    // arguments.
    DECLARE_DYNCREATE(CMadeRecord)
public:
    // The initial value lets the test see that CreateObject really ran the constructor.
    int value = 7;
};
IMPLEMENT_DYNCREATE(CMadeRecord, CBaseRecord)

class CTestIFException : public CException {
    DECLARE_DYNAMIC(CTestIFException)
};
IMPLEMENT_DYNAMIC(CTestIFException, CException)

class ObjectTest : public vrktest::PlatformFixture {};

TEST_F(ObjectTest, RuntimeClasses) {
    CMadeRecord r;
    EXPECT_STREQ(r.GetRuntimeClass()->m_lpszClassName, "CMadeRecord");
    EXPECT_TRUE(r.IsKindOf(RUNTIME_CLASS(CBaseRecord)));
    EXPECT_TRUE(r.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(r.IsKindOf(RUNTIME_CLASS(CException)));
    // Dynamic creation does not make a class serializable; that takes the serial macros.
    EXPECT_FALSE(r.IsSerializable());
    // CreateObject returns a new heap object as a CObject pointer, and the caller owns it.
    CObject* made = RUNTIME_CLASS(CMadeRecord)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CMadeRecord*>(made)->value, 7);
    delete made;
    EXPECT_EQ(RUNTIME_CLASS(CBaseRecord)->CreateObject(), nullptr) << "not dynamically creatable";
    CBaseRecord b;
    // The cast checks the run-time class of the object: b is only a CBaseRecord and gives null,
    // while r matches and comes back at its own address.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CMadeRecord, &b), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CMadeRecord, &r), &r);
    CException* e = new CTestIFException;
    EXPECT_STREQ(e->GetRuntimeClass()->m_lpszClassName, "CTestIFException");
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
    e->Delete();
}

TEST_F(ObjectTest, ExceptionsAreThrownAsPointersAndDeleted) {
    int caught = 0;
    try {
        AfxThrowUserException();
    } catch (CException* e) {
        // The handler catches by base class pointer, so the run-time class is what identifies the
        // exception.
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CUserException)));
        EXPECT_TRUE(e->m_bAutoDelete);
        // The object was thrown with auto-delete on, so this frees it; e must not be used
        // afterwards.
        e->Delete();
        ++caught;
    }
    try {
        AfxThrowFileException(CFileException::sharingViolation, 32, "C:\\Kestrelix.config");
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
        EXPECT_EQ(e->m_lOsError, 32);
        EXPECT_EQ(e->m_strFileName, "C:\\Kestrelix.config");
        char msg[128];
        EXPECT_TRUE(e->GetErrorMessage(msg, sizeof msg));
        EXPECT_STREQ(msg, "A sharing violation occurred while accessing C:\\Kestrelix.config.");
        // The size 5 includes the terminator, leaving four characters. A cut message still counts
        // as success.
        EXPECT_TRUE(e->GetErrorMessage(msg, 5));
        EXPECT_STREQ(msg, "A sh") << "cut to the buffer";
        e->Delete();
        ++caught;
    }
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {
        e->Delete();
        ++caught;
    }
    // A stack exception is not freed by Delete().
    CUserException local(FALSE);
    local.Delete();
    EXPECT_EQ(caught, 3);
    EXPECT_EQ(CFileException::OsErrorToException(2), CFileException::fileNotFound);
    EXPECT_EQ(CFileException::OsErrorToException(5), CFileException::accessDenied);
    EXPECT_EQ(CFileException::OsErrorToException(32), CFileException::sharingViolation);
    // An error code without a mapping of its own becomes genericException.
    EXPECT_EQ(CFileException::OsErrorToException(9999), CFileException::genericException);
}

TEST_F(ObjectTest, TryCatchMacrosDeleteTheException) {
    bool inHandler = false;
    TRY {
        AfxThrowInvalidArgException();
    }
    // The handlers are tried in order by run-time class. This one does not match, so control goes
    // on to AND_CATCH.
    CATCH(CFileException, e) {
        ADD_FAILURE() << "wrong handler";
    }
    AND_CATCH(CInvalidArgException, e) {
        // The macros delete the exception when the handler ends, so there is no Delete() here and
        // only the bool is kept.
        inHandler = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
    }
    END_CATCH
    EXPECT_TRUE(inHandler);

    bool rethrown = false;
    try {
        TRY {
            AfxThrowUserException();
        }
        CATCH_ALL(e) {
            THROW_LAST();
        }
        END_CATCH_ALL
    } catch (CUserException* e) {
        rethrown = true;  // still alive: THROW_LAST kept it
        // Rethrowing passes ownership outward, so this plain handler has to delete the object.
        e->Delete();
    }
    EXPECT_TRUE(rethrown);
}

TEST_F(ObjectTest, MessageBoxesGoToTheContextsHandler) {
    // Declared outside the block because the handler fills it by reference and it is checked after
    // the handler is gone.
    std::vector<std::pair<std::string, UINT>> shown;
    {
        afx::ScopedMessageBoxHandler h([&](const char* text, UINT type, UINT) {
            shown.emplace_back(text, type);
            // The mask removes the icon bits, so MB_YESNO | MB_ICONQUESTION still compares equal
            // to MB_YESNO and gets IDNO.
            return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
        });
        EXPECT_EQ(AfxMessageBox("Insert a cartridge", MB_OK), IDOK);
        EXPECT_EQ(AfxMessageBox("Continue?", MB_YESNO | MB_ICONQUESTION), IDNO);
        CFileException fe(CFileException::fileNotFound, 2, "C:\\input.bin");
        EXPECT_EQ(fe.ReportError(MB_OK), IDOK);
        // A user exception carries no text of its own, so its report falls back to the default
        // message, the fourth one collected.
        CUserException ue(FALSE);
        ue.ReportError();
    }
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].second, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(shown[2].first, "C:\\input.bin was not found.");
    EXPECT_EQ(shown[3].first, "No error message is available.");
    // Without a handler: the default button answers.
    EXPECT_EQ(afx::defaultButton(MB_OK), IDOK);
    EXPECT_EQ(afx::defaultButton(MB_YESNO), IDYES);
    // MB_DEFBUTTON2 makes the second button the default, which is No in a Yes/No box.
    EXPECT_EQ(afx::defaultButton(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox("to stderr", MB_OKCANCEL), IDOK);
}

TEST_F(ObjectTest, EachPlatformContextHasItsOwnAfxState) {
    // Set directly, without the scoped helper, so it stays on this context until the end of the
    // test.
    afx::context().setMessageBoxHandler([](const char*, UINT, UINT) { return IDCANCEL; });
    EXPECT_EQ(AfxMessageBox("x"), IDCANCEL);
    auto other = pf::Context::make(pf::Settings::fromText(""), pf::Clock::makeVirtual());
    {
        // Makes the other context current for this thread until the block ends. The first context
        // and its handler are then back, as the IDCANCEL for "z" shows.
        pf::ThreadContextScope scope(other);
        EXPECT_EQ(AfxMessageBox("y"), IDOK) << "a new context starts with the default handler";
    }
    EXPECT_EQ(AfxMessageBox("z"), IDCANCEL);
}

}  // namespace
