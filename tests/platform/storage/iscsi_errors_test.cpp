// The iscsi backend's error table (the real target is exercised by the peer tests).
#include <gtest/gtest.h>
#include <iscsi/iscsi.h>

#include "platform/win32/errors.h"
#include "platform/win32/storage/iscsi/iscsi_backend.h"

namespace {

using namespace pf::win32::storage;

TEST(IscsiErrors, LoginFailuresAndLostCommandsMapToWindowsErrors) {
    struct {
        const char* text;
        DWORD error;
    } logins[] = {
        {"Failed to log in to target. Status: Target not found(515)", ERROR_DEVICE_NOT_CONNECTED},
        {"Failed to log in to target. Status: Authentication failure(513)", ERROR_ACCESS_DENIED},
        {"Failed to log in to target. Status: Authorization failure(514)", ERROR_ACCESS_DENIED},
        {"Failed to log in to target. Status: Out of resources(770)", ERROR_NOT_READY},
        {"iscsi_service failed with : Can not reconnect right now.", ERROR_DEVICE_NOT_CONNECTED},
        {"Status: (nonsense)", ERROR_DEVICE_NOT_CONNECTED},
    };
    for (auto c : logins) EXPECT_EQ(c.error, iscsi::errorFromLoginFailure(c.text)) << c.text;
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), iscsi::errorFromTaskStatus(SCSI_STATUS_CANCELLED));
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), iscsi::errorFromTaskStatus(SCSI_STATUS_ERROR));
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), iscsi::errorFromTaskStatus(SCSI_STATUS_TIMEOUT));
    EXPECT_EQ(DWORD(ERROR_NOT_READY), iscsi::errorFromTaskStatus(SCSI_STATUS_REDIRECT));
}

TEST(IscsiErrors, AnUnreachablePortalIsNotConnectedAndAtaIsRefused) {
    auto session = std::make_shared<IscsiSession>(IscsiTargetSpec{"127.0.0.1:1", "iqn.2024-01.org.vrk:none", {}, {}, {}});
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), session->login());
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
