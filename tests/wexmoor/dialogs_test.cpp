// The full-screen dialogs on the console model: the list selector's keys, scrolling and columns, the
#include <filesystem>
// dialog around it, the bus menu, the device chooser and the file browser.
#include <string>
#include <vector>

#include "platform/win32/console.h"
#include "tests/wexmoor/wxstack.h"
#include "wexmoor/dialogs.h"
#include "wexmoor/enumerate.h"
#include "wexmoor/profile.h"

using namespace wxtest;

namespace {

const char kUp[] = "\xE0\x48", kDown[] = "\xE0\x50", kHome[] = "\xE0\x47", kEnd[] = "\xE0\x4F", kLeft[] = "\xE0\x4B",
           kRight[] = "\xE0\x4D";

class Dialogs : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        loadShippedMessages();
    }
    void keys(const std::string& k) { pf::win32::console::pushKeys(k.data(), k.size()); }
    std::string row(int r, int col = 0, int n = 80) {
        std::string s;
        for (int c = col; c < col + n; ++c) s += static_cast<char>(con_getcell(r, c) & 0xFF);
        return s;
    }
    int attr(int r, int c) { return con_getcell(r, c) >> 8; }
    itemlist items(std::initializer_list<const char*> texts) {
        itemlist v;
        for (const char* t : texts) {
            listitem it;
            it.text = t;
            v.push_back(it);
        }
        return v;
    }
    selwin window(int top, int left, int height, int width) {
        selwin sw;
        win_init(&sw.w, top, left, height, width, ATTR_NORMAL);
        return sw;
    }
};

TEST_F(Dialogs, SelectorScrollsByOneRowAndRedrawsOnJumps) {
    itemlist it = items({"zero", "one", "two", "three", "four"});
    selwin sw = window(5, 10, 3, 8);
    listpos pos;
    // Down twice: the selection keeps a margin of one row, so the window scrolls by one.
    keys(std::string(kDown) + kDown + "\r");
    EXPECT_EQ(list_select(LS_ONEKEY, &sw, it, 0, &pos, nullptr), 2);
    EXPECT_EQ(row(5, 10, 8), "zero    ");
    EXPECT_EQ(attr(6, 10), ATTR_INVERSE);
    EXPECT_EQ(list_select(LS_ONEKEY, &sw, it, pos.sel, &pos, nullptr), 2);
    EXPECT_EQ(pos.top, 1);
    EXPECT_EQ(row(5, 10, 8), "one     ");
    EXPECT_EQ(row(6, 10, 8), "two     ");
    EXPECT_EQ(row(7, 10, 8), "three   ");
    EXPECT_EQ(attr(6, 10), ATTR_INVERSE);
    EXPECT_EQ(attr(5, 10), ATTR_NORMAL);
    EXPECT_EQ(list_select(0, &sw, it, pos.sel, &pos, nullptr), 1);
    EXPECT_TRUE(it[2].flags & LI_CHOSEN);
    // End redraws the window with the last item selected; Home goes back.
    keys(std::string(kEnd) + "\r");
    EXPECT_EQ(list_select(0, &sw, it, 0, &pos, nullptr), 1);
    EXPECT_EQ(pos.sel, 4);
    EXPECT_EQ(row(5, 10, 8), "two     ");
    EXPECT_EQ(row(7, 10, 8), "four    ");
    EXPECT_EQ(attr(7, 10), ATTR_INVERSE);
    keys(std::string(kHome) + "q");
    EXPECT_EQ(list_select(0, &sw, it, 4, &pos, nullptr), 0);
    EXPECT_EQ(pos.sel, 0);
    EXPECT_EQ(row(5, 10, 8), "zero    ");
}

TEST_F(Dialogs, SelectionWrapsOnlyWhenAsked) {
    itemlist it = items({"a", "b", "c"});
    selwin sw = window(5, 0, 3, 10);
    listpos pos;
    keys(std::string(kUp) + "\r");
    list_select(LS_WRAP, &sw, it, 0, &pos, nullptr);
    EXPECT_EQ(pos.sel, 2);
    keys(std::string(kUp) + "k\r");
    list_select(0, &sw, it, 0, &pos, nullptr);
    EXPECT_EQ(pos.sel, 0);
    keys("jj\r");  // j and k move like Down and Up
    list_select(0, &sw, it, 0, &pos, nullptr);
    EXPECT_EQ(pos.sel, 2);
    // The end of the input cancels.
    EXPECT_EQ(list_select(0, &sw, it, 0, &pos, nullptr), 0);

    // A page beyond the last item goes to the first with wrap-around, and stops at the last without.
    itemlist ten = items({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    selwin tall = window(5, 0, 7, 10);  // margins of 2 rows: a page is 3 rows
    const char kPgDn[] = "\xE0\x51", kPgUp[] = "\xE0\x49";
    keys(std::string(kPgDn) + "\r");
    list_select(LS_WRAP, &tall, ten, 8, &pos, nullptr);
    EXPECT_EQ(pos.sel, 0);
    keys(std::string(kPgUp) + "\r");
    list_select(LS_WRAP, &tall, ten, 1, &pos, nullptr);
    EXPECT_EQ(pos.sel, 9);
    keys(std::string(kPgDn) + "\r");
    list_select(0, &tall, ten, 8, &pos, nullptr);
    EXPECT_EQ(pos.sel, 9);
}

TEST_F(Dialogs, ColumnsRunAcrossThenDown) {
    itemlist it = items({"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "i9", "longer"});
    it[9].flags = LI_DIR;
    selwin sw = window(5, 0, 4, 30);
    listpos pos;
    keys(std::string(kRight) + kDown + kLeft + "\r");
    EXPECT_EQ(list_select(LS_COLUMNS, &sw, it, 0, &pos, nullptr), 1);
    // Columns of 7 (the directory's backslash included) with gaps of 3: three fit in 30, centred.
    EXPECT_EQ(sw.ncols, 3);
    EXPECT_EQ(sw.colwidth, 7);
    EXPECT_EQ(sw.left, 1);
    EXPECT_EQ(pos.sel, 3);
    EXPECT_EQ(row(5, 0, 30), " a1" + std::string(8, ' ') + "b2" + std::string(8, ' ') + "c3" + std::string(7, ' '));
    EXPECT_EQ(row(8, 0, 30), " longer\\" + std::string(22, ' '));
    EXPECT_EQ(attr(6, 1), ATTR_INVERSE);
}

TEST_F(Dialogs, LongTextsAreShortenedInTheMiddle) {
    itemlist it = items({"a_rather_long_file_name.img", "cut_at_the_end_of_its_column"});
    it[0].flags = LI_ELLIPSIS;
    selwin sw = window(5, 0, 2, 12);
    listpos pos;
    list_select(LS_DRAWONLY, &sw, it, 0, &pos, nullptr);
    EXPECT_EQ(row(5, 0, 12), "a_ra...e.img");
    EXPECT_EQ(row(6, 0, 12), "cut_at_the_e");
}

TEST_F(Dialogs, DialogPrintsTitleListAndHelpAndLogsTheChoice) {
    ASSERT_EQ(fullscreen_enter(), 0);
    itemlist it = items({"first item", "second item"});
    keys(std::string(kDown) + "\r");
    listitem* c = dialog(0, it, 0, nullptr, 0x5110, 0x5111, 0x5130, 0, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text, "second item");
    EXPECT_EQ(row(4, 2, 37), "On which bus is the device to update?");
    // Under the one-line title: the list at 40 minus half its width, at most column 6.
    EXPECT_EQ(row(5, 6, 11), "first item ");
    EXPECT_EQ(row(7, 2, 11), "Arrow keys:");
    EXPECT_TRUE(logged(" first item\n*second item\n"));
    EXPECT_TRUE(logged("line2: Choose the bus of the device"));
    fullscreen_leave();
    // Without the window the dialog prints its texts and chooses nothing.
    wx.opt.console = 1;
    pf::win32::console::detach();
    testing::internal::CaptureStdout();
    EXPECT_EQ(dialog(0, it, 0, nullptr, 0x5110, 0x5111, 0x5130, 0, nullptr), nullptr);
    std::string o = testing::internal::GetCapturedStdout();
    EXPECT_EQ(o, "On which bus is the device to update?\n first item\n second item\n"
                 "Arrow keys: choose   Enter: select   Q: cancel\n");
}

TEST_F(Dialogs, BusMenuSetsTheFilter) {
    ASSERT_EQ(fullscreen_enter(), 0);
    struct Case {
        std::string keys;
        int ok;
        int filter;
    };
    const Case cases[] = {
        {"\r", 1, BUS_SCSI | BUS_ATAPI},      // starts on "Both"
        {std::string(kUp) + "\r", 1, BUS_SCSI},
        {std::string(kDown) + "\r", 1, BUS_ATAPI},  // wraps to the first item
        {"q", 0, 0},
    };
    for (const Case& c : cases) {
        wx.busfilter = 0;
        keys(c.keys);
        EXPECT_EQ(bus_menu(), c.ok) << c.keys;
        EXPECT_EQ(wx.busfilter, c.filter) << c.keys;
    }
}

TEST_F(Dialogs, DeviceChooserListsTheDevices) {
    int port = addAdapter();
    attach(port, 1, makeDrive("VRK-M2"));
    attach(port, 2, makeDrive("VRK-P3"));
    writeIni({"M2", "P3"}, section("M2", "Tape:MORVALE VRK-M2??????????????", "UpdateAlgorithm=standard\nAutoFileVersion=X") +
                               section("P3", "Tape:MORVALE VRK-P3??????????????", "UpdateAlgorithm=standard\nAutoFileVersion=X"));
    wx.opt.has_i = true;
    std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", iniPath().c_str());
    prof_preload();
    ASSERT_EQ(scsienumerate(SE_LIST), 2);
    ASSERT_EQ(fullscreen_enter(), 0);
    keys(std::string(kDown) + "\r");
    scsidev* d = device_chooser();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->number, 1);
    EXPECT_TRUE(logged("* 1 0:0:2.0        MORVALE  VRK-P3           V630 S000000601"));
    EXPECT_EQ(row(4, 2, 40), "Devices found through SCSI pass-through:");
}

TEST_F(Dialogs, FileBrowserWalksFoldersAndDrives) {
    std::filesystem::create_directory(tmp().file("sub"));
    tmp().write("sub/FW.IMG", "x");
    tmp().write("A.IMG", "x");
    tmp().write("b.img", "x");
    tmp().write("notes.txt", "x");
    std::string home;
    ASSERT_TRUE(port_getcwd(home));
    ASSERT_TRUE(port_chdir("C:\\"));  // the fixture's drive C: is its folder
    ASSERT_EQ(fullscreen_enter(), 0);
    // The root lists ".", ".." (to the drives), the folder and the matching files, folders first.
    keys("q");
    EXPECT_EQ(file_browser("*.img"), 0);
    std::string r = row(7, 1, 78);
    size_t dot = r.find(".\\"), up = r.find("..\\"), sub = r.find("sub\\"), a = r.find("A.IMG"), b = r.find("b.img");
    EXPECT_EQ(dot, 0u) << r;
    EXPECT_TRUE(up != std::string::npos && sub != std::string::npos && a != std::string::npos && b != std::string::npos)
        << r;
    EXPECT_LT(up, sub);
    EXPECT_LT(sub, a);
    EXPECT_LT(a, b);
    EXPECT_EQ(r.find("notes"), std::string::npos);
    EXPECT_EQ(row(4, 2, 25), "Firmware files: *.img    ");
    // The drive list: "." back to the folder, then the drives, shown as folders.
    keys(std::string(kRight) + "\r" + "q");
    EXPECT_EQ(file_browser("*.img"), 0);
    r = row(7, 1, 78);
    EXPECT_NE(r.find("C:\\"), std::string::npos) << r;
    EXPECT_LT(r.find(".\\"), r.find("C:\\")) << r;
    // "..": the drive list; "C:" back into the drive; "sub": into the folder; the file.
    keys(std::string(kRight) + "\r" + kRight + "\r" + kRight + kRight + "\r" + kRight + kRight + "\r");
    EXPECT_EQ(file_browser("*.img"), 1);
    EXPECT_STREQ(wx.opt.firmware, "FW.IMG");
    std::string cwd;
    port_getcwd(cwd);
    EXPECT_EQ(cwd.substr(cwd.size() - 3), "sub");
    // "." switches to all files.
    ASSERT_TRUE(port_chdir("C:\\"));
    keys(std::string("\r") + kEnd + "\r");
    EXPECT_EQ(file_browser("*.img"), 1);
    EXPECT_STREQ(wx.opt.firmware, "test.log");  // the last of all files
    port_chdir(home);
}

}  // namespace
