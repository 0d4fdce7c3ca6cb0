// The command table: the operating-system codes, the enabling rules over (connected, busy, edition,
// font size), the engineering commands, the dialog slots, and the table against the program's menu
// and toolbar resources.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "apps/kestrelix/resources.h"
#include "platform/win32/system.h"
#include "shell/command_table.h"
#include "shell/main_window.h"
#include "shell/resource.h"

namespace {

// The command table is checked from two sides: its rules, by running rows of cases through
// OsVersionCode and IsCommandEnabled, and its contents, by comparing it with the menu, toolbar and
// strings from KestrelixResources. Further tests hold the accelerators, dialog templates and
// pictures of the same resources against literal values. The tests need no running program and
// share no changing state, so their order does not matter. Most ids are written as plain numbers,
// so a constant that changes its value makes a test fail. The helpers look up a command, flatten a
// menu, print its outline or compare a dialog template.
struct OsCase {
    DWORD major, minor, platform;
    int code;
};

TEST(OsVersionCode, EachReportedVersionHasItsCode) {
    // Of these versions only 4.0 depends on the platform: NT gives 5 and the others 1. 4.10 and
    // 5.2 give one code on both platforms tried. Numbers without a code of their own give 0,
    // whether above the known ones (6.0), below them (3.50) or between them (4.1).
    const OsCase cases[] = {
        {4, 0, VER_PLATFORM_WIN32_WINDOWS, 1},  // Windows 95
        {4, 0, VER_PLATFORM_WIN32s, 1},         // any platform but NT
        {4, 0, VER_PLATFORM_WIN32_NT, 5},       // NT 4.0 reports the same numbers
        {4, 10, VER_PLATFORM_WIN32_WINDOWS, 2}, {4, 10, VER_PLATFORM_WIN32_NT, 2},
        {4, 90, VER_PLATFORM_WIN32_WINDOWS, 3}, {3, 51, VER_PLATFORM_WIN32_NT, 4},
        {5, 0, VER_PLATFORM_WIN32_NT, 6},       {5, 1, VER_PLATFORM_WIN32_NT, 7},
        {5, 2, VER_PLATFORM_WIN32_NT, 8},       {5, 2, VER_PLATFORM_WIN32_WINDOWS, 8},
        {6, 0, VER_PLATFORM_WIN32_NT, 0},       {5, 3, VER_PLATFORM_WIN32_NT, 0},
        {3, 50, VER_PLATFORM_WIN32_NT, 0},      {4, 1, VER_PLATFORM_WIN32_WINDOWS, 0},
    };
    for (const OsCase& c : cases)
        EXPECT_EQ(OsVersionCode(c.major, c.minor, c.platform), c.code) << c.major << "." << c.minor << " " << c.platform;
}

// Looks up a command for use inside an expression. A missing id is recorded as a failure and the
// test goes on with an empty entry, which is static so that the returned reference stays valid.
// EXPECT is needed here because gtest's ASSERT macros work only in functions returning void.
const CommandInfo& command(UINT id) {
    const CommandInfo* c = FindCommand(id);
    EXPECT_NE(c, nullptr) << id;
    static const CommandInfo none{};
    return c ? *c : none;
}

// One command with its expected answers. The array positions follow the order of states in the
// test below, so the two must change together.
struct RuleCase {
    UINT id;
    // Enabled in: {not connected, connected idle, connected busy} x {full, limited}.
    bool full[3];
    bool limited[3];
};

// Three patterns cover the rows: needs a connection and no running work (ID_FILE_NEW), needs only
// that nothing runs (ID_SETUP_CONNECTION), and always enabled (ID_APP_ABOUT). For an engineering
// command the limited edition overrides whichever pattern it has, so ID_HELP_WEB_TOOL goes from
// always on to always off.
TEST(CommandRules, EnablingOverConnectedBusyAndEdition) {
    const RuleCase cases[] = {
        {ID_FILE_NEW, {false, true, false}, {false, true, false}},
        {ID_FILE_SAVE, {false, true, false}, {false, true, false}},
        {ID_FILE_SAVE_AS, {true, true, true}, {true, true, true}},  // framework: a handler exists
        {ID_SETUP_CONNECTION, {true, true, false}, {true, true, false}},
        {ID_TB_SCAN, {true, true, false}, {true, true, false}},
        {ID_SCSI_REQUEST_SENSE, {false, true, false}, {false, true, false}},
        {ID_SCSI_ERASE, {false, true, false}, {false, true, false}},
        {ID_TESTING_DRIVE_TEST, {false, true, false}, {false, true, false}},
        {ID_TOOLS_EV_DUMP, {false, true, false}, {false, true, false}},
        {ID_APP_ABOUT, {true, true, true}, {true, true, true}},
        // Engineering commands: their own rule in the full build, greyed for good in the limited one.
        {ID_SCSI_CUSTOM_CDB, {false, true, false}, {false, false, false}},
        {ID_SENDDIAG_PAGE99, {false, true, false}, {false, false, false}},
        {ID_ATA_IDENTIFY_PACKET_DEVICE, {false, true, false}, {false, false, false}},
        {ID_TOOLS_READ_ANY_TAPE, {false, true, false}, {false, false, false}},
        {ID_TESTING_TQ_COMPLIANCE, {false, true, false}, {false, false, false}},
        {ID_HELP_WEB_TOOL, {true, true, true}, {false, false, false}},
        {ID_TB_WEB_TOOL, {true, true, true}, {false, false, false}},
    };
    // Each pair is connected, then busy. Edition is filled in by the loop, and the font size keeps
    // its default because none of these commands depends on it.
    const CommandState states[3] = {{false, false}, {true, false}, {true, true}};
    for (const RuleCase& c : cases) {
        for (int i = 0; i < 3; ++i) {
            // A copy, so that the edition set for one check does not carry over into the shared
            // states.
            CommandState s = states[i];
            s.edition = Edition::Full;
            EXPECT_EQ(IsCommandEnabled(command(c.id), s), c.full[i]) << c.id << " full, state " << i;
            s.edition = Edition::Limited;
            EXPECT_EQ(IsCommandEnabled(command(c.id), s), c.limited[i]) << c.id << " limited, state " << i;
        }
    }
}

TEST(CommandRules, FontSizeStepsStayWithinSevenToEighteen) {
    // At either end of the range one direction is off: size 7 can only grow and size 18 can only
    // shrink. 8 and 17 make sure that the limits are not reached one step early.
    struct {
        int size;
        bool larger, smaller;
    } cases[] = {{7, true, false}, {8, true, true}, {11, true, true}, {17, true, true}, {18, false, true}};
    for (const auto& c : cases) {
        // The limited edition is used on purpose of the rule: connected and idle, both font
        // commands must work there as well.
        CommandState s{true, false, Edition::Limited, c.size};
        EXPECT_EQ(IsCommandEnabled(command(ID_FONT_LARGER), s), c.larger) << c.size;
        EXPECT_EQ(IsCommandEnabled(command(ID_FONT_SMALLER), s), c.smaller) << c.size;
        // Not connected, or busy: neither.
        EXPECT_FALSE(IsCommandEnabled(command(ID_FONT_LARGER), CommandState{false, false, Edition::Full, c.size}));
        // Size 11 would allow both steps on a connected, idle program, so a refusal here comes
        // from the busy state alone.
        EXPECT_FALSE(IsCommandEnabled(command(ID_FONT_SMALLER), CommandState{true, true, Edition::Full, c.size}));
    }
}

TEST(CommandTable, TheTwentyEightEngineeringCommandsAndTheDialogSlots) {
    const std::set<UINT> engineering = {32775, 32776, 32772, 32793, 32889, 32892, 32929, 32921, 32795, 32796,
                                        32876, 32878, 32872, 32800, 32801, 32875, 32880, 32882, 32818, 32866,
                                        32830, 32839, 32896, 32897, 32893, 32840, 32841, 32865};
    // A set drops duplicates silently, so an id typed twice above would show here as a size below
    // 28.
    ASSERT_EQ(engineering.size(), 28u);
    std::set<UINT> ids, marked;
    std::set<int> slots;
    for (const CommandInfo& c : CommandTable()) {
        // insert() reports false in second when the id is already there, which catches a command
        // listed twice.
        EXPECT_TRUE(ids.insert(c.id).second) << "twice: " << c.id;
        if (c.engineering) marked.insert(c.id);
        if (c.action == CommandAction::Dialog) {
            // The connection dialog has a slot of its own, so command dialogs start above it. Two
            // commands sharing a slot would overwrite each other's entry, hence the uniqueness
            // check below.
            EXPECT_GT(c.dialogSlot, kConnectionDialogSlot) << c.id;
            EXPECT_LT(c.dialogSlot, kActiveDialogSlots) << c.id;
            EXPECT_TRUE(slots.insert(c.dialogSlot).second) << "slot twice: " << c.dialogSlot;
        } else {
            // Commands that open no dialog carry -1, which is no valid index and must not be used
            // as one.
            EXPECT_EQ(c.dialogSlot, -1) << c.id;
        }
    }
    // Comparing whole sets catches both an engineering command that lost its mark and an ordinary
    // one that gained it.
    EXPECT_EQ(marked, engineering);
    EXPECT_EQ(slots.size(), 41u);  // with the connection dialog's slot, 42
    for (UINT unused : {ID_TB_UNUSED1, ID_TB_UNUSED2, ID_TB_UNUSED3})
        EXPECT_EQ(command(unused).action, CommandAction::None);
}

// Flattens a menu depth first, keeping the order in which the items appear. A popup adds its items
// but not its own title, and separators are left out, so the result can be compared with the table
// row by row.
void collect(const afx::ui::MenuTemplate& items, std::vector<std::pair<UINT, std::string>>& out) {
    for (const auto& i : items) {
        if (i.flags & MF_POPUP)
            collect(i.popup, out);
        else if (!(i.flags & MF_SEPARATOR))
            out.emplace_back(i.id, i.text.GetString());
    }
}

TEST(CommandTable, MatchesTheMenuAndTheToolbarOfTheResources) {
    auto r = KestrelixResources();
    const afx::ui::MenuTemplate* menu = r->findMenu(IDR_MAINFRAME);
    ASSERT_NE(menu, nullptr);
    std::vector<std::pair<UINT, std::string>> items;
    collect(*menu, items);
    std::vector<std::string> popups;
    for (const auto& p : *menu) popups.emplace_back(p.text.GetString());
    EXPECT_EQ(popups, (std::vector<std::string>{"&File", "&Setup", "S&CSI", "&ATA/ATAPI", "&Tools", "T&esting", "&Help"}));

    // Every menu item is in the table under its own text, in menu order; what follows is the
    // toolbar's own commands.
    const auto& table = CommandTable();
    // Stops the test if the table is shorter than the menu, since the loop below indexes it by the
    // menu's positions.
    ASSERT_GE(table.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(table[i].id, items[i].first) << i;
        EXPECT_EQ(std::string(table[i].name), items[i].second) << i;
    }
    std::set<UINT> menuIds;
    for (const auto& i : items) menuIds.insert(i.first);

    const afx::ui::ToolbarTemplate* tb = r->findToolbar(IDR_MAINFRAME);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->items, (std::vector<UINT>{57600, 57603, 32780, 32922, 32779, 32783, 32787, 32923, 32819, 32794, 32905,
                                            32786, 32924, 57664, 32866}));
    // Rows after the menu's must be reachable from the toolbar and from nowhere in the menu. The
    // toolbar may also repeat menu commands, such as 57600, and those appear only in the first
    // part of the table.
    for (size_t i = items.size(); i < table.size(); ++i) {
        EXPECT_EQ(menuIds.count(table[i].id), 0u) << table[i].id;
        EXPECT_NE(std::find(tb->items.begin(), tb->items.end(), table[i].id), tb->items.end()) << table[i].id;
        // A toolbar-only command's name is the tooltip of its string.
        const CString* s = r->findString(table[i].id);
        // Entries without an action are the unused toolbar ids, which need no string.
        if (table[i].action != CommandAction::None) {
            ASSERT_NE(s, nullptr) << table[i].id;
            CString text = *s;
            // A command string is prompt, line feed, tooltip, so "Perform a code update\nCode
            // Update" yields "Code Update". Without a line feed Find gives -1 and Mid(0) compares
            // the whole string.
            EXPECT_EQ(std::string(text.Mid(text.Find('\n') + 1).GetString()), table[i].name);
        }
    }
    // Every command has its prompt and tooltip.
    for (const CommandInfo& c : table) {
        if (c.action == CommandAction::None) continue;
        const CString* s = r->findString(c.id);
        ASSERT_NE(s, nullptr) << c.id;
        // Above 0 means that some prompt text stands before the line feed: 0 would be an empty
        // prompt and -1 a string with no tooltip part.
        EXPECT_GT(s->Find('\n'), 0) << c.id;
    }
    EXPECT_EQ(*r->findString(ID_TOOLS_FIRMWARE), "Perform a code update\nCode Update");
}


// The menu as one line per popup: item ids, "-" for a separator, "Name{...}" for a submenu.
std::string outline(const afx::ui::MenuTemplate& items) {
    std::string s;
    for (const auto& i : items) {
        if (!s.empty()) s += ",";
        if (i.flags & MF_SEPARATOR)
            s += "-";
        else if (i.flags & MF_POPUP)
            s += std::string(i.text.GetString()) + "{" + outline(i.popup) + "}";
        else
            s += std::to_string(i.id);
    }
    return s;
}

TEST(Resources, TheMenuHasItsSubmenusAndSeparatorsWhereTheyBelong) {
    auto r = KestrelixResources();
    const afx::ui::MenuTemplate* menu = r->findMenu(IDR_MAINFRAME);
    ASSERT_NE(menu, nullptr);
    // Titles are compared as stored, with their ampersands: a single one marks the access key and
    // a doubled one shows as one character.
    const std::pair<const char*, const char*> expected[] = {
        {"&File", "57600,57603,57604,-,57665"},
        {"&Setup", "32771,Font Size{32903,32904}"},
        {"S&CSI", "32876,32929,-,32807,32788,32809,32805,32806,32782,32785,32812,32790,32810,32813,32814,32815,"
                  "32784,TQ Send Diagnostics{32775,32776,32772},32804,32778,32777,32803"},
        {"&ATA/ATAPI", "32878,-,32875,32880,32882"},
        {"&Tools", "Code Update{32786,32789},-,32905,32926,32921,-,32892,-,TQ CAM Features{32800,32801},"
                   "TQ EV Processing{32817,32818},TQ Write && Read{32795,32796,32793,32889,32840,32841},-,"
                   "Custom{32872}"},
        {"T&esting", "32895,-,32830,32839,32896,-,32893,32897"},
        {"&Help", "57664,-,32865"},
    };
    // Both lists are walked with one index below, so their lengths must agree first.
    ASSERT_EQ(menu->size(), std::size(expected));
    for (size_t i = 0; i < menu->size(); ++i) {
        EXPECT_EQ(std::string((*menu)[i].text.GetString()), expected[i].first) << i;
        EXPECT_EQ(outline((*menu)[i].popup), expected[i].second) << expected[i].first;
    }
}

TEST(Resources, TheAcceleratorsAreTheUsualEditingKeys) {
    auto r = KestrelixResources();
    const std::vector<ACCEL>* keys = r->findAccelerators(IDR_MAINFRAME);
    ASSERT_NE(keys, nullptr);
    struct Key {
        WORD key;
        BYTE modifiers;
        WORD cmd;
    };
    // The order counts too, as the table is compared entry by entry.
    const Key expected[] = {
        {'N', FCONTROL, ID_FILE_NEW},          {'O', FCONTROL, ID_FILE_OPEN},        {'S', FCONTROL, ID_FILE_SAVE},
        {'Z', FCONTROL, ID_EDIT_UNDO},         {'X', FCONTROL, ID_EDIT_CUT},         {'C', FCONTROL, ID_EDIT_COPY},
        {'V', FCONTROL, ID_EDIT_PASTE},        {'A', FCONTROL, ID_EDIT_SELECT_ALL},  {'F', FCONTROL, ID_EDIT_FIND},
        {VK_F3, 0, ID_EDIT_REPEAT},            {'H', FCONTROL, ID_EDIT_REPLACE},     {VK_RETURN, FALT, 0xE10A},
        {VK_BACK, FALT, ID_EDIT_UNDO},         {VK_DELETE, FSHIFT, ID_EDIT_CUT},     {VK_INSERT, FCONTROL, ID_EDIT_COPY},
        {VK_INSERT, FSHIFT, ID_EDIT_PASTE},    {VK_F6, 0, ID_NEXT_PANE},             {VK_F6, FSHIFT, ID_PREV_PANE},
        {VK_ESCAPE, 0, ID_CANCEL_EDIT_CNTR},
    };
    ASSERT_EQ(keys->size(), std::size(expected));
    for (size_t i = 0; i < keys->size(); ++i) {
        const ACCEL& a = (*keys)[i];
        EXPECT_EQ(a.key, expected[i].key) << i;
        // Only the three modifier bits are compared; other bits of fVirt, such as FVIRTKEY, are
        // masked out and do not affect the result.
        EXPECT_EQ(a.fVirt & (FSHIFT | FCONTROL | FALT), expected[i].modifiers) << i;
        EXPECT_EQ(a.cmd, expected[i].cmd) << i;
    }
    // The in-place container's table, named by the document template.
    ASSERT_NE(r->findAccelerators(IDR_CNTR_INPLACE), nullptr);
    EXPECT_EQ(IDR_CNTR_INPLACE, 6);
}

// A control of a template as the shell's own dialogs have it.
struct ControlCase {
    int id;
    const char* className;
    const char* text;  // null: any text
    // Dialog units, as in a resource script, not pixels.
    short x, y, cx, cy;
    // With 0 here no style is checked, and extra bits in the template never fail the comparison.
    DWORD styles;  // bits that must be set
    // Compared both ways, unlike the styles: a control expected to be hidden fails if it is
    // visible.
    bool visible;
};

// Compares a template's caption, size and font, then its controls in template order. A failed
// ASSERT leaves only this helper, not the test that called it, so a caller that uses the template
// afterwards has to check the pointer itself.
void expectTemplate(const afx::ui::DialogTemplate* t, const char* caption, short cx, short cy, const char* face,
                    std::initializer_list<ControlCase> controls) {
    ASSERT_NE(t, nullptr) << caption;
    SCOPED_TRACE(t->id);
    EXPECT_EQ(t->caption, caption);
    EXPECT_EQ(t->cx, cx);
    EXPECT_EQ(t->cy, cy);
    EXPECT_EQ(t->fontFace, face);
    EXPECT_EQ(t->fontSize, 8);
    // The loop takes one template control for each expected one, so a differing count has to end
    // the helper before it starts.
    ASSERT_EQ(t->controls.size(), controls.size());
    size_t i = 0;
    for (const ControlCase& c : controls) {
        const afx::ui::ControlTemplate& got = t->controls[i++];
        SCOPED_TRACE(got.text.GetString());
        EXPECT_EQ(got.id, c.id);
        EXPECT_EQ(got.className, c.className);
        if (c.text) {
            EXPECT_EQ(got.text, c.text);
        }
        // Compared as one vector, so a failure prints the whole position and size, not just the
        // number that differs.
        EXPECT_EQ((std::vector<short>{got.x, got.y, got.cx, got.cy}), (std::vector<short>{c.x, c.y, c.cx, c.cy}));
        EXPECT_EQ(got.style & c.styles, c.styles);
        EXPECT_EQ((got.style & WS_VISIBLE) != 0, c.visible);
    }
}

TEST(Resources, TheShellsDialogTemplates) {
    using namespace afx::ui::wc;
    auto r = KestrelixResources();
    // The three controls 1491 to 1493 are expected to start disabled, while the rest of the bar
    // starts enabled.
    expectTemplate(r->findDialog(IDD_DIALOGBAR), "", 486, 35, "MS Sans Serif",
                   {
                       {1080, Static, "Connected: ", 7, 1, 39, 14, 0, true},
                       {1490, Static, "HOST NAME", 48, 1, 356, 14, 0, true},
                       {1504, Static, "Progress:", 7, 19, 31, 10, 0, true},
                       {1505, Progress, "", 40, 17, 173, 14, 0, true},
                       {1506, Button, "Stop Test", 216, 17, 28, 14, BS_ICON, true},
                       {1491, Static, "SOS:", 262, 17, 17, 14, WS_DISABLED, true},
                       {1492, Edit, "", 280, 17, 122, 14, ES_AUTOHSCROLL | WS_DISABLED, true},
                       {1493, Button, "Execute", 401, 17, 6, 14, BS_DEFPUSHBUTTON | WS_DISABLED, true},
                       {1736, Static, "Verbosity:", 407, 5, 32, 8, 0, true},
                       {1549, Button, "Default", 441, 2, 35, 14, 0, true},
                   });
    expectTemplate(r->findDialog(IDD_CONNECTION), "Connection", 403, 90, "MS Sans Serif",
                   {
                       {912, Button, "Connect", 346, 7, 50, 14, BS_DEFPUSHBUTTON, true},
                       {IDCANCEL, Button, "Cancel", 346, 28, 50, 14, 0, true},
                       {910, ListBox, "", 6, 7, 330, 76, 0, false},
                   });
    const afx::ui::DialogTemplate* about = r->findDialog(IDD_ABOUTBOX);
    expectTemplate(about, "About Kestrelix", 235, 65, "MS Shell Dlg",
                   {
                       {IDOK, Button, "OK", 178, 7, 50, 14, BS_DEFPUSHBUTTON, true},
                       {IDC_STATIC, Static, "#128", 8, 16, 20, 20, SS_ICON, true},
                       {IDC_STATIC, Static, nullptr, 41, 7, 119, 28, 0, true},
                       {1690, Static, "Kestrelix v/?.?.?.? \nLimited Release", 41, 41, 119, 17, 0, true},
                   });
    // The null check inside expectTemplate does not stop this test, so it is repeated before the
    // pointer is used here.
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->style & DS_MODALFRAME);
    const CString& maker = about->controls[2].text;
    // The text was passed as null above and so accepted as it is; here only its shape is checked,
    // two line feeds for three lines.
    EXPECT_EQ(std::count(maker.GetString(), maker.GetString() + maker.GetLength(), '\n'), 2)
        << "three lines of the maker's name and address";

    // The strings the start-up and the frame read.
    const std::pair<UINT, const char*> strings[] = {
        {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {128, "Kestrelix\n\nKestre\n\n\nKestrelix.Document\nKestre Document"},
        {57344, "Kestrelix"},
        {57345, "Ready"},
        {104, "Show or hide dialog bar\nToggle DialogBar"},
        {32925, "CustomStatusBarItem1<------------------------------------------->"},
    };
    // String 128 is the document template's: MFC splits it at its line feeds into seven fields,
    // found by position, so the empty ones have to stay.
    for (const auto& s : strings) {
        const CString* text = r->findString(s.first);
        ASSERT_NE(text, nullptr) << s.first;
        EXPECT_EQ(*text, s.second) << s.first;
    }
    // The splash picture: 520 by 317 pixels in 16 colours.
    const afx::ui::Image* splash = r->findBitmap(IDB_SPLASH);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->width, 520);
    EXPECT_EQ(splash->height, 317);
    EXPECT_EQ(splash->bitsPerPixel, 4);
    // It names the program and its edition.
    EXPECT_NE(splash->svg.find(">Kestrelix</text>"), std::string::npos);
    EXPECT_NE(splash->svg.find(">Full Release</text>"), std::string::npos);
    // A remaining {edition} would mean that the picture's placeholder was not replaced by the
    // edition's name.
    EXPECT_EQ(splash->svg.find("{edition}"), std::string::npos);
    // The toolbar's strip of 15 pictures of 32 by 32, the application's icon and Stop Test's.
    const afx::ui::Image* strip = r->findBitmap(IDR_MAINFRAME);
    ASSERT_NE(strip, nullptr);
    // 15 pictures of 32 pixels make a strip 480 wide, one picture for each of the fifteen toolbar
    // ids listed in the toolbar test above.
    EXPECT_EQ(strip->width, 15 * 32);
    EXPECT_EQ(strip->height, 32);
    ASSERT_NE(r->findIcon(IDR_MAINFRAME), nullptr);
    EXPECT_EQ(r->findIcon(IDR_MAINFRAME)->width, 32);
    EXPECT_EQ(r->findIcon(IDR_MAINFRAME)->height, 32);
    // The Stop Test button has the BS_ICON style, so it shows this icon in place of its text.
    EXPECT_NE(r->findIcon(IDI_STOP_TEST), nullptr);
}

}  // namespace
