// The shared routines of the main window: the version caption from the program file's version
// resource, the printable-character test and the device caption's form.
#include <gtest/gtest.h>

#include "platform/win32/version.h"
#include "shell/main_window.h"
#include "tests/support/fixtures.h"

namespace {

class VersionCaption : public vrktest::PlatformFixture {};

TEST_F(VersionCaption, NamesTheFileVersionAndTheEdition) {
    pf::win32::registerVersionInfo(pf::win32::buildVersionInfo("Kestrelix.exe", "Kestrelix", "Kestrelix", "(C)"));
    EXPECT_EQ(GetVersionCaption(), CString("Kestrelix v/") + pf::win32::buildVersionText() + "\nFull Release");
}

TEST_F(VersionCaption, WithoutAVersionResourceItIsTheDefaultRelease) {
    EXPECT_EQ(GetVersionCaption(), "Kestrelix v/Unknown1\nDefault Release");
    // Version data of another program does not count.
    pf::win32::registerVersionInfo(pf::win32::buildVersionInfo("Wexmoor.exe", "Wexmoor", "Wexmoor", "(C)"));
    EXPECT_EQ(GetVersionCaption(), "Kestrelix v/Unknown1\nDefault Release");
}

TEST_F(VersionCaption, WithoutTheUsEnglishStringTableItIsTheDefaultRelease) {
    pf::win32::VersionInfo v = pf::win32::buildVersionInfo("Kestrelix.exe", "Kestrelix", "Kestrelix", "(C)");
    v.languageBlock = "040704B0";
    pf::win32::registerVersionInfo(v);
    EXPECT_EQ(GetVersionCaption(), "Kestrelix v/Unknown3\nDefault Release");
}

TEST(IsPrintableChar, OnlyTheAsciiGraphicsAndTheBlank) {
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(IsPrintableChar(static_cast<char>(b)), b >= 32 && b <= 126) << b;
}

TEST(DeviceCaption, ProductTypeRevisionBusAddressAndSerialNumber) {
    CDeviceRecord r;
    r.SetProduct("VRK M2-Tape");
    r.SetDeviceType("TapeDrive");
    r.SetRevision("A1B2");
    r.SetBusType(1);
    r.SetPort(2);
    r.SetPathId(0);
    r.SetTargetId(3);
    r.SetLun(1);
    r.SetSerialNumber("??????????");
    EXPECT_EQ(FormatDeviceCaption(r), "VRK M2-Tape (TapeDrive)     Rev:A1B2     SCSI Address:2:0:3:1     SN:??????????");
    r.SetBusType(0);  // no bus: the name is empty, the blank stays
    EXPECT_EQ(FormatDeviceCaption(r), "VRK M2-Tape (TapeDrive)     Rev:A1B2      Address:2:0:3:1     SN:??????????");
}

}  // namespace
