/*
 * Checks the registry calls together with the file that keeps the keys between contexts. A test
 * makes keys and values through the Win32 functions, then looks at registry.dat itself, or calls
 * useSettings to get a new context that must load the keys from that file. Volatile keys and the
 * HARDWARE subtree must stay out of the file, while a change saved by one context must be seen by
 * another that shares it. The last test covers how the file is replaced on a change: its mode,
 * owner, group and links.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/windows.h"
#include "tests/support/file_owners.h"
#include "tests/support/fixtures.h"

namespace {

class Win32Registry : public vrktest::PlatformFixture {
protected:
    static constexpr const char* kApp = "Software\\Morvale Kestrelix Application\\Settings";

    // Reads the file from disk at each call, so it shows what has been saved, not what the context
    // holds in memory. A missing file gives an empty string, so a check that some text is absent
    // says more beside one that other text is present.
    std::string fileText() {
        std::ifstream f(tmp().file("registry.dat"), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // A failure is recorded but does not end the test, since the ASSERT macros cannot be used in a
    // function that returns a value; the caller then gets a null key. The caller closes the key.
    HKEY create(HKEY root, const char* path, DWORD options = REG_OPTION_NON_VOLATILE, DWORD* disposition = nullptr) {
        HKEY k = nullptr;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &k, disposition),
                  ERROR_SUCCESS);
        return k;
    }
    std::vector<std::string> subkeys(HKEY k) {
        std::vector<std::string> out;
        char name[256];
        for (DWORD i = 0;; ++i) {
            // Set again for each key: the call takes the buffer's size in n and leaves the name's
            // length there, so a short name would shrink the room for the next one.
            DWORD n = sizeof name;
            LONG e = RegEnumKeyExA(k, i, name, &n, nullptr, nullptr, nullptr, nullptr);
            if (e == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(e, ERROR_SUCCESS);
            // Any other error would come back for each index, and the loop would not end.
            if (e) break;
            // The length given back leaves out the closing NUL, though the size passed in has to
            // allow for it.
            EXPECT_EQ(n, std::strlen(name));
            out.push_back(name);
        }
        return out;
    }
};

TEST_F(Win32Registry, ValuesOfEveryTypeRoundTripThroughTheFile) {
    DWORD disposition = 0;
    HKEY k = create(HKEY_CURRENT_USER, kApp, REG_OPTION_NON_VOLATILE, &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    const char name[] = "VRK-M2 Tape";
    DWORD count = 0xDEADBEEF;
    // Zero bytes stand inside the data and at its end, so a length found by looking for a NUL
    // would cut it.
    const BYTE blob[] = {0x00, 0xFF, 0x0A, 0x0D, 0x25, 0x00};
    const char multi[] = "first\0second\0";  // two strings and the closing NUL
    // String sizes count the closing NUL: 11 characters are stored as 12 bytes.
    EXPECT_EQ(RegSetValueExA(k, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(k, "Blob Value", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // sizeof adds the literal's own NUL to the two written out: 6 + 7 + 1 = 14 bytes.
    EXPECT_EQ(RegSetValueExA(k, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
              ERROR_SUCCESS);
    // A null name sets the key's default value, which is read below under the empty name. The 5
    // bytes are "dflt" and its NUL.
    EXPECT_EQ(RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 5), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    EXPECT_NE(fileText().find("VRK-REGISTRY"), std::string::npos);

    // A new context reads the file afresh.
    useSettings("");
    k = nullptr;
    // The path is spelled in other cases than kApp, as the value names below are: lookups ignore
    // case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\morvale kestrelix application\\SETTINGS", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExA(k, "name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);  // size only
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, sizeof name);
    char small[4];
    DWORD smallSize = sizeof small;
    // 4 bytes cannot take the 12 stored, so the call fails and gives the size needed, from which a
    // caller can make its buffer.
    EXPECT_EQ(RegQueryValueExA(k, "Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &smallSize), ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, sizeof name);
    char text[64];
    // The size goes in as the buffer's room and comes out as the data's length, so it is set anew
    // before each query that passes a buffer.
    size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(k, "Name", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, name);
    DWORD got = 0;
    size = sizeof got;
    EXPECT_EQ(RegQueryValueExA(k, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(got, count);
    BYTE b[16];
    size = sizeof b;
    EXPECT_EQ(RegQueryValueExA(k, "BLOB VALUE", nullptr, &type, b, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(b, blob, sizeof blob), 0);
    char m[32];
    size = sizeof m;
    EXPECT_EQ(RegQueryValueExA(k, "List", nullptr, &type, reinterpret_cast<BYTE*>(m), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    // Compared by length, because a C string comparison would stop after "first".
    EXPECT_EQ(std::string(m, size), std::string(multi, sizeof multi));
    size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(k, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "dflt");
    EXPECT_EQ(RegQueryValueExA(k, "Absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // Opened for reading: no writing.
    EXPECT_EQ(RegSetValueExA(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // The first close ended the handle, so a second one is an error, not a silent success.
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);

    // Creating it again opens it.
    k = create(HKEY_CURRENT_USER, kApp, REG_OPTION_NON_VOLATILE, &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(k);
}

TEST_F(Win32Registry, EnumerationOrderAndKeyInformation) {
    HKEY k = create(HKEY_CURRENT_USER, "Software\\Enum");
    for (const char* n : {"Zeta", "alpha", "Beta"}) RegCloseKey(create(k, n));
    // Subkeys come sorted without regard to case, whatever the order they were made in. Plain byte
    // order would give Beta, Zeta, alpha.
    EXPECT_EQ(subkeys(k), (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
    char name[3];
    DWORD n = sizeof name;
    // "alpha" needs 6 bytes with its NUL and the buffer has 3.
    EXPECT_EQ(RegEnumKeyExA(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    // Each value holds its own name as data, so the loop below can tell that a name comes with the
    // data that belongs to it.
    for (const char* v : {"second", "first", "third"})
        RegSetValueExA(k, v, 0, REG_SZ, reinterpret_cast<const BYTE*>(v), static_cast<DWORD>(std::strlen(v) + 1));
    // Values come in the order they were set.
    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        char vn[32];
        DWORD vl = sizeof vn, type = 0;
        BYTE data[32];
        DWORD dl = sizeof data;
        LONG e = RegEnumValueA(k, i, vn, &vl, nullptr, &type, data, &dl);
        if (e == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(e, ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_STREQ(reinterpret_cast<char*>(data), vn);
        values.push_back(vn);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"second", "first", "third"}));
    DWORD subs = 0, maxSub = 0, vals = 0, maxName = 0, maxData = 0;
    EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subs, &maxSub, nullptr, &vals, &maxName, &maxData, nullptr,
                               nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subs, 3u);
    // Name lengths are counted without the NUL: "alpha" gives 5 here and "second" gives 6 for the
    // values. Data sizes include it, so the same "second" stored as data gives 7.
    EXPECT_EQ(maxSub, 5u);
    EXPECT_EQ(vals, 3u);
    EXPECT_EQ(maxName, 6u);
    EXPECT_EQ(maxData, 7u);
    RegCloseKey(k);
}

TEST_F(Win32Registry, DeletingKeysAndValues) {
    // Making the child makes the keys on the way to it too, so Del can be opened next.
    HKEY k = create(HKEY_CURRENT_USER, "Software\\Del\\Child");
    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Del", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
    // A key with subkeys is not deleted by RegDeleteKey.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(k, "none"), ERROR_FILE_NOT_FOUND);
    // k is still open on Child; an open handle does not hold up the deletion.
    EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_SUCCESS);
    DWORD d = 1;
    // The deleted key's handle stays open but refuses work.
    EXPECT_EQ(RegSetValueExA(k, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), 4), ERROR_KEY_DELETED);
    RegCloseKey(k);
    EXPECT_EQ(RegOpenKeyExA(parent, "Child", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    RegCloseKey(create(parent, "A\\B\\C"));
    // A still has B below it, which RegDeleteKeyA would refuse; the tree call takes the key and
    // all below it.
    EXPECT_EQ(RegDeleteTreeA(parent, "A"), ERROR_SUCCESS);
    EXPECT_TRUE(subkeys(parent).empty());
    RegCloseKey(parent);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing\\Here", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(0x4242), "x", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "HARDWARE"), ERROR_ACCESS_DENIED);
}

TEST_F(Win32Registry, HardwareSubtreeIsVolatileAndPerContext) {
    // The device map starts empty in every context, and lives in memory only.
    HKEY devmap = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP", 0, KEY_READ, &devmap), ERROR_SUCCESS);
    RegCloseKey(devmap);
    // create asks for a non-volatile key here, and below HARDWARE that is granted though the key
    // is not saved. Below a volatile key elsewhere the same request fails with
    // ERROR_CHILD_MUST_BE_VOLATILE, as the next test shows.
    HKEY port = create(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0");
    const char drv[] = "vrkvirt";
    EXPECT_EQ(RegSetValueExA(port, "Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(drv), sizeof drv), ERROR_SUCCESS);
    RegCloseKey(port);
    HKEY sw = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared");
    DWORD one = 1;
    RegSetValueExA(sw, "Flag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegCloseKey(sw);
    HKEY hklm = HKEY_LOCAL_MACHINE;
    // HARDWARE is there from the start, while SOFTWARE came with the key made just above.
    EXPECT_EQ(subkeys(hklm), (std::vector<std::string>{"HARDWARE", "SOFTWARE"}));
    std::string file = fileText();
    EXPECT_EQ(file.find("HARDWARE"), std::string::npos);
    EXPECT_EQ(file.find("Scsi"), std::string::npos);
    // Shows that the file was really saved, so that the two absences above mean something.
    EXPECT_NE(file.find("Shared"), std::string::npos);

    // Another stack on the same registry file: the persisted keys are shared, the device map is not.
    auto other = pf::Context::make(pf::Settings::fromText("registry.file = " + tmp().file("registry.dat") + "\n"),
                                   pf::Clock::makeVirtual());
    {
        // Calls in this block work on the other context. After it the fixture's context is current
        // again, and the checks below rely on that.
        pf::ThreadContextScope scope(other);
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\Scsi", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", 0, KEY_READ, &k), ERROR_SUCCESS);
        DWORD v = 0, size = 4;
        EXPECT_EQ(RegQueryValueExA(k, "Flag", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
        EXPECT_EQ(v, 1u);
        RegCloseKey(k);
        // A change made there is seen here.
        k = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared");
        DWORD two = 2;
        RegSetValueExA(k, "Flag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4);
        RegCloseKey(k);
    }
    DWORD v = 0;
    // Asks this context's registry directly. It had stored 1 itself, so a 2 can only have come
    // from the file that the other context saved.
    EXPECT_EQ(pf::win32::state().registry().getDword(pf::win32::RegistryRoot::LocalMachine, "SOFTWARE\\Shared", "Flag", v),
              ERROR_SUCCESS);
    EXPECT_EQ(v, 2u);
    std::string d;
    // Taking in the other context's change must not drop what lives in memory only: the driver
    // name is still here.
    EXPECT_EQ(pf::win32::state().registry().getString(pf::win32::RegistryRoot::LocalMachine,
                                                      "HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0", "Driver", d),
              ERROR_SUCCESS);
    EXPECT_EQ(d, "vrkvirt");
}

TEST_F(Win32Registry, VolatileKeysElsewhereAndAnUnreadableFileKeptAside) {
    HKEY vol = create(HKEY_CURRENT_USER, "Volatile Session", REG_OPTION_VOLATILE);
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(vol, "Stable", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_CHILD_MUST_BE_VOLATILE);
    DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(vol, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    RegCloseKey(vol);
    // An ordinary key made after the volatile one has the file saved while the volatile key
    // exists; without it the check below would say little.
    RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Kept"));
    EXPECT_EQ(fileText().find("Volatile"), std::string::npos);

    tmp().write("registry.dat", "not a registry\n");
    // The new context meets a file it cannot read. The change that follows must still succeed, and
    // the old contents must be found unaltered under the .bad name.
    useSettings("");
    RegCloseKey(create(HKEY_CURRENT_USER, "Software\\After"));
    EXPECT_EQ(tmp().read("registry.dat.bad"), "not a registry\n");
    EXPECT_NE(fileText().find("After"), std::string::npos);
}

// A change keeps what the user gave the registry file: its mode, never wider while the new file is
// written, its owner and group as far as the program may give them, and a symbolic link to it,
// whose target is written. A second link parts: it keeps the keys written before. A file of the new
// file's name is neither followed nor removed.
TEST_F(Win32Registry, AChangeKeepsTheFilesModeOwnerAndGroupAndPartsFromASecondLink) {
    if (!vrktest::mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    auto cases = vrktest::keptFileCases();
    // Adds to the shared cases one where registry.dat is a symbolic link to the real file.
    cases.push_back({"named through a symbolic link", 0600, false, false, true});
    const std::string name = tmp().file("registry.dat");
    const std::string target = tmp().file("kept.dat");
    const std::string other = tmp().file("other.dat");
    // tmp().read takes a name relative to the directory, so the directory and the slash after it
    // are cut off: with a directory /t, "/t/kept.dat" becomes "kept.dat".
    auto contents = [&](const std::string& file) { return tmp().read(file.substr(tmp().path().size() + 1)); };
    // What earlier versions' saves of this process's number left, and a link: never followed.
    tmp().write("victim", "the user's own");
    // Links under names made from this process's number lead to the victim file. A save that wrote
    // through one would change the victim, and one that cleared the name first would remove the
    // link; both are checked at the end of each round.
    std::filesystem::create_symlink(tmp().file("victim"), name + ".tmp" + std::to_string(::getpid()));
    std::filesystem::create_symlink(tmp().file("victim"), target + ".tmp" + std::to_string(::getpid()));
    int round = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each round starts without the files of the one before. Removing a symbolic link leaves
        // its target, so the target is removed by itself.
        std::filesystem::remove(name);
        std::filesystem::remove(target);
        std::filesystem::remove(other);
        useSettings("");
        RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Before"));
        // The file that has to keep its looks: the link's target where there is a link, otherwise
        // registry.dat.
        const std::string file = k.symbolicLink ? target : name;
        if (k.symbolicLink) {
            std::filesystem::rename(name, target);
            std::filesystem::create_symlink(target, name);
        }
        const ino_t ino = vrktest::giveAway(file, k, other);
        const std::string before = contents(file);
        // Held in an optional so that it can be ended in the middle of the round, after the change
        // that has to run under it.
        std::optional<vrktest::CaseRights> without(std::in_place, k);
        ASSERT_TRUE(without->active());
        // A new name each round, so that finding it in the file proves this round's change was
        // saved.
        const std::string key = "Software\\After" + std::to_string(++round);
        {
            // The first try is stopped at its first write and must fail. The files open at that
            // moment are then looked at, to see that none is open to more users than the registry
            // file is.
            vrktest::FirstWrite first;
            HKEY h = nullptr;
            const LONG made = RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr,
                                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, nullptr);
            first.end();
            EXPECT_NE(made, ERROR_SUCCESS);
            ASSERT_TRUE(first.came());
            auto written = first.openFiles(tmp().path() + "/", file);
            // The lock file that keeps other programs' changes out meanwhile is no copy of the keys.
            std::erase_if(written, [&](const vrktest::FileLooks& w) { return w.path == name + ".lock"; });
            vrktest::expectNoWiderThanTheFile(written, k);
        }
        // The failed try has left the old keys as they were, so the same key can be made again,
        // this time for good.
        EXPECT_EQ(contents(file), before);
        RegCloseKey(create(HKEY_CURRENT_USER, key.c_str()));
        without.reset();
        EXPECT_NE(contents(file).find("After" + std::to_string(round)), std::string::npos);
        vrktest::expectKept(file, k, ino, other);
        // The second link still names the old file, with the keys from before the change and
        // without the new one.
        if (k.secondLink) {
            EXPECT_EQ(contents(other), before);
        }
        // A save that renamed its new file over the link would leave a plain file here and the
        // target out of date.
        EXPECT_EQ(k.symbolicLink, std::filesystem::is_symlink(name));
        EXPECT_EQ(tmp().read("victim"), "the user's own");
        EXPECT_TRUE(std::filesystem::is_symlink(name + ".tmp" + std::to_string(::getpid())));
    }
}

}  // namespace
