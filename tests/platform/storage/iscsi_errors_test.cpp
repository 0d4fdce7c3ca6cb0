// The iscsi backend's error table (the real target is exercised by the peer tests).
#include <gtest/gtest.h>
#include <iscsi/iscsi.h>

#include <cerrno>

#include "platform/win32/errors.h"
#include "platform/win32/storage/iscsi/iscsi_backend.h"

namespace {

using namespace pf::win32::storage;

TEST(IscsiErrors, LoginFailuresAndLostCommandsMapToWindowsErrorsAndWords) {
    struct {
        const char* text;
        DWORD error;
        const char* what;
    } logins[] = {
        {"Failed to log in to target. Status: Target not found(515)", ERROR_DEVICE_NOT_CONNECTED, "target not found"},
        {"Failed to log in to target. Status: Target removed(516)", ERROR_DEVICE_NOT_CONNECTED, "target removed"},
        {"Failed to log in to target. Status: Authentication failure(513)", ERROR_ACCESS_DENIED,
         "login refused: authentication failed"},
        {"Failed to log in to target. Status: Authorization failure(514)", ERROR_ACCESS_DENIED,
         "login refused: not authorized"},
        {"Failed to log in to target. Status: Unsupported version(517)", ERROR_INVALID_PARAMETER,
         "login refused (status 0x0205)"},
        {"Failed to log in to target. Status: Out of resources(770)", ERROR_NOT_READY,
         "target not available now (status 0x0302)"},
        {"Failed to log in to target. Status: Moved(257)", ERROR_NOT_READY, "target moved elsewhere (status 0x0101)"},
        {"iscsi_service failed with : Can not reconnect right now.\n", ERROR_DEVICE_NOT_CONNECTED,
         "login failed: iscsi_service failed with : Can not reconnect right now."},
        {"Status: (nonsense)", ERROR_DEVICE_NOT_CONNECTED, "login failed: Status: (nonsense)"},
        {"", ERROR_DEVICE_NOT_CONNECTED, "login failed"},
    };
    for (auto c : logins) {
        iscsi::Failure f = iscsi::fromLoginFailure(c.text);
        EXPECT_EQ(c.error, f.error) << c.text;
        EXPECT_EQ(c.what, f.what) << c.text;
    }
    struct {
        int socketError;
        const char* what;
    } connects[] = {
        {ECONNREFUSED, "connection refused"},
        {ETIMEDOUT, "no answer from the portal (connection timed out)"},
        {EHOSTUNREACH, "connection failed: No route to host"},
        {0, "connection failed"},
    };
    for (auto c : connects) {
        iscsi::Failure f = iscsi::fromConnectFailure(c.socketError);
        EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), f.error) << c.what;
        EXPECT_EQ(c.what, f.what);
    }
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), iscsi::errorFromTaskStatus(SCSI_STATUS_CANCELLED));
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), iscsi::errorFromTaskStatus(SCSI_STATUS_ERROR));
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), iscsi::errorFromTaskStatus(SCSI_STATUS_TIMEOUT));
    EXPECT_EQ(DWORD(ERROR_NOT_READY), iscsi::errorFromTaskStatus(SCSI_STATUS_REDIRECT));
}

TEST(IscsiErrors, AnUnreachablePortalIsNotConnectedAndAtaIsRefused) {
    auto session = std::make_shared<IscsiSession>(IscsiTargetSpec{"127.0.0.1:1", "iqn.2024-01.org.vrk:none", {}, {}, {}});
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), session->login());
    EXPECT_EQ("connection refused", session->lastFailure());
    auto lun = makeIscsiLun(session, 0);
    const BYTE tur[6] = {};
    ScsiCommand c;
    c.cdb = tur;
    c.cdbLength = 6;
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), lun->execute(c).error);
    EXPECT_EQ(DWORD(ERROR_INVALID_FUNCTION), lun->executeAta(AtaCommand{}).error);
    // A length libiscsi cannot carry is refused before any login is tried.
    BYTE byte = 0;
    c.direction = Direction::In;
    c.data = &byte;
    c.length = 0x80000000u;
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), lun->execute(c).error);
    EXPECT_EQ(0, session->reconnects());
}

}  // namespace
