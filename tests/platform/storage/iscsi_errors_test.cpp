// The iscsi backend's error table (the real target is exercised by the peer tests).
#include <gtest/gtest.h>
#include <iscsi/iscsi.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/win32/errors.h"
#include "platform/win32/storage/iscsi/iscsi_backend.h"

namespace {

using namespace pf::win32::storage;

// Both mappings are driven by tables, so no connection is made. The decimal in parentheses is the
// login status with its class in the high byte and its detail in the low one: 517 is 0x0205, which
// is how the expected words show it.
TEST(IscsiErrors, LoginFailuresAndLostCommandsMapToWindowsErrorsAndWords) {
    struct {
        // A trailing newline is dropped before the text is quoted, text without a readable number
        // is quoted whole, and an empty text leaves "login failed" with no colon after it.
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
        // An errno value. One without words of its own gets the system's text appended, as
        // EHOSTUNREACH does; 0 means no reason is known, so none is added.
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
        // The cast gives both sides one unsigned type, which EXPECT_EQ needs to compare them
        // without a signedness warning. Every connect failure shares this error; only the words
        // differ.
        EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), f.error) << c.what;
        EXPECT_EQ(c.what, f.what);
    }
    // These statuses are libiscsi's own, not bytes a target sent, so the command has no answer to
    // pass on and must end as an error.
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), iscsi::errorFromTaskStatus(SCSI_STATUS_CANCELLED));
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), iscsi::errorFromTaskStatus(SCSI_STATUS_ERROR));
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), iscsi::errorFromTaskStatus(SCSI_STATUS_TIMEOUT));
    // A redirect is reported as not ready, the same error as the "Moved(257)" login above.
    EXPECT_EQ(DWORD(ERROR_NOT_READY), iscsi::errorFromTaskStatus(SCSI_STATUS_REDIRECT));
}

TEST(IscsiErrors, AnUnreachablePortalIsNotConnectedAndAtaIsRefused) {
    // The test relies on nothing listening on loopback port 1, so that the connection is refused
    // at once instead of timing out.
    auto session = std::make_shared<IscsiSession>(IscsiTargetSpec{"127.0.0.1:1", "iqn.2024-01.org.vrk:none", {}, {}, {}});
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), session->login());
    EXPECT_EQ("connection refused", session->lastFailure());
    auto lun = makeIscsiLun(session, 0);
    // Six zero bytes are TEST UNIT READY, which moves no data, so the command needs no buffer yet.
    const BYTE tur[6] = {};
    ScsiCommand c;
    c.cdb = tur;
    c.cdbLength = 6;
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), lun->execute(c).error);
    // The answer is "invalid function" although the session is down, so the refusal does not
    // depend on a connection.
    EXPECT_EQ(DWORD(ERROR_INVALID_FUNCTION), lun->executeAta(AtaCommand{}).error);
    // A length libiscsi cannot carry is refused before any login is tried.
    BYTE byte = 0;
    c.direction = Direction::In;
    c.data = &byte;
    // This is 2147483648, one more than a signed 32-bit length can hold. The buffer has a single
    // byte, so the refusal must also come before the data is touched.
    c.length = 0x80000000u;
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), lun->execute(c).error);
    // The count covers the whole test: neither the failed login nor the earlier command may have
    // raised it.
    EXPECT_EQ(0, session->reconnects());
}

// What a target's answers hold is taken only as far as it can be right: each LUN of a REPORT LUNS
// answer once (a target that lists one LUN 511 times has one device there, not 255), an answer
// that gives no LUN says why, and a residual larger than the transfer is no count of bytes moved.
TEST(IscsiAnswers, ReportLunsNamesEachLunOnceOrWhyItGivesNoneAndAResidualStaysWithinItsTransfer) {
    using Entries = std::vector<std::array<BYTE, 2>>;
    // A REPORT LUNS answer: the list length (of `listed` entries, all of them by default), then each
    // entry's first two bytes; `received` cuts it (0: all of it came).
    auto report = [](const Entries& entries, size_t listed = SIZE_MAX, size_t received = 0) {
        std::vector<BYTE> b(8 + 8 * entries.size(), 0);
        // The length field counts bytes and leaves out the 8-byte header, so three entries give
        // 24.
        const size_t length = 8 * (listed == SIZE_MAX ? entries.size() : listed);
        // The field is big-endian: 511 entries make 4088, or 0x0FF8, stored as 00 00 0F F8.
        b[0] = static_cast<BYTE>(length >> 24);
        b[1] = static_cast<BYTE>(length >> 16);
        b[2] = static_cast<BYTE>(length >> 8);
        b[3] = static_cast<BYTE>(length);
        for (size_t i = 0; i < entries.size(); ++i) {
            // The top two bits select the addressing method: 00 is peripheral, 01 flat. Flat
            // addressing keeps six more LUN bits here, so 0x41 0x02 is 1 * 256 + 2 = 258, while
            // 0x40 0x05 is LUN 5 again.
            b[8 + 8 * i] = entries[i][0];
            b[9 + 8 * i] = entries[i][1];
        }
        // Cutting comes after the length is written, so the header still promises the full list.
        if (received) b.resize(received);
        return b;
    };
    const Entries three = {{0x00, 0x01}, {0x00, 0x02}, {0x00, 0x03}};
    struct {
        const char* what;
        // The shorter of the listed and the received length decides: 24 bytes listed with 16
        // received give two LUNs, and 8 listed with 24 received give one.
        std::vector<BYTE> answer;
        // LUNs are expected in the order of their first appearance.
        std::vector<int> luns;
        iscsi::Failure none;  // why the answer gives no LUN
    } cases[] = {
        {"one LUN listed 511 times", report(Entries(511, {0x00, 0x00})), {0}, {}},
        {"LUNs listed again later",
         report({{0x00, 0x00}, {0x00, 0x01}, {0x00, 0x00}, {0x00, 0x02}, {0x00, 0x01}}),
         {0, 1, 2},
         {}},
        {"one LUN in peripheral and in flat addressing",
         report({{0x00, 0x05}, {0x40, 0x05}, {0x41, 0x02}}),
         {5, 258},
         {}},
        {"logical unit and extended addressing left out",
         report({{0x80, 0x01}, {0xC0, 0x01}, {0x00, 0x03}}),
         {3},
         {}},
        {"a list longer than what came", report(three, 3, 8 + 16), {1, 2}, {}},
        {"a list shorter than what came", report(three, 1), {1}, {}},
        {"no data", {}, {}, {ERROR_IO_DEVICE, "REPORT LUNS answered without data"}},
        {"less than the header",
         report({{0x00, 0x01}}, SIZE_MAX, 7),
         {},
         {ERROR_IO_DEVICE, "REPORT LUNS answered 7 bytes, less than the 8 of its header"}},
        {"the header alone",
         report(three, 3, 8),
         {},
         {ERROR_IO_DEVICE, "REPORT LUNS answered 8 bytes, not one LUN of the 24 bytes it lists"}},
        {"the header and part of a LUN",
         report(three, 3, 15),
         {},
         {ERROR_IO_DEVICE, "REPORT LUNS answered 15 bytes, not one LUN of the 24 bytes it lists"}},
        {"an empty list", report({}), {}, {ERROR_DEVICE_NOT_CONNECTED, "REPORT LUNS lists no LUN"}},
        {"zeros where no answer came",
         std::vector<BYTE>(4096, 0),
         {},
         {ERROR_DEVICE_NOT_CONNECTED, "REPORT LUNS lists no LUN"}},
        {"only addressing methods left out",
         report({{0x80, 0x01}, {0xC0, 0x01}}),
         {},
         {ERROR_DEVICE_NOT_CONNECTED, "REPORT LUNS lists no LUN in peripheral or flat addressing"}},
    };
    for (const auto& c : cases) {
        // The marker values show whether the call wrote a failure; an answer that gives LUNs must
        // leave them as they are.
        iscsi::Failure none{12345, "untouched"};
        EXPECT_EQ(c.luns, iscsi::lunsOfReport(c.answer.data(), c.answer.size(), &none)) << c.what;
        const bool gives = !c.luns.empty();
        EXPECT_EQ(gives ? DWORD(12345) : c.none.error, none.error) << c.what;
        EXPECT_EQ(gives ? "untouched" : c.none.what, none.what) << c.what;
    }
    // A residual as large as the transfer leaves no data to read a list from.
    const std::vector<BYTE> full = report(three);
    // Starting at 1 proves that the call stores the 0 itself.
    DWORD came = 1;
    ASSERT_TRUE(iscsi::movedByResidual(4096, 4096, &came));
    iscsi::Failure none;
    // The buffer holds three valid LUNs, so only the length of 0 keeps them from being read.
    EXPECT_TRUE(iscsi::lunsOfReport(full.data(), came, &none).empty());
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), none.error);
    EXPECT_EQ("REPORT LUNS answered without data", none.what);

    struct {
        // The width matters for the last row: cut to 32 bits, 2^40 would become 0 and pass as a
        // complete transfer.
        size_t length, residual;
        bool right;
        DWORD moved;
    } residuals[] = {{36, 0, true, 36},   {36, 10, true, 26}, {36, 36, true, 0},
                     {36, 37, false, 0},  {0, 1, false, 0},   {36, size_t(1) << 40, false, 0}};
    for (const auto& r : residuals) {
        DWORD moved = 12345;
        // A residual equal to the length is still right and means nothing moved; at 37 of 36 the
        // unsigned subtraction would wrap around.
        EXPECT_EQ(r.right, iscsi::movedByResidual(r.length, r.residual, &moved))
            << r.length << " " << r.residual;
        // A refused residual must leave the output alone, so the 0 in those rows is never
        // compared.
        EXPECT_EQ(r.right ? r.moved : 12345u, moved) << r.length << " " << r.residual;
    }
}

}  // namespace
