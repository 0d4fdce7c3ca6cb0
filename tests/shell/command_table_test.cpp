// The command table: the operating-system codes, the enabling rules over (connected, busy, edition,
// font size), the engineering commands, the dialog slots, and the table against the program's menu
// and toolbar resources.
#include <gtest/gtest.h>

#include <set>

#include "apps/kestrelix/resources.h"
#include "platform/win32/system.h"
#include "shell/command_table.h"
#include "shell/main_window.h"
#include "shell/resource.h"

namespace {

struct OsCase {
    DWORD major, minor, platform;
    int code;
};

TEST(OsVersionCode, EachReportedVersionHasItsCode) {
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

const CommandInfo& command(UINT id) {
    const CommandInfo* c = FindCommand(id);
    EXPECT_NE(c, nullptr) << id;
    static const CommandInfo none{};
    return c ? *c : none;
}

struct RuleCase {
    UINT id;
    // Enabled in: {not connected, connected idle, connected busy} x {full, limited}.
    bool full[3];
    bool limited[3];
};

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
    const CommandState states[3] = {{false, false}, {true, false}, {true, true}};
    for (const RuleCase& c : cases) {
        for (int i = 0; i < 3; ++i) {
            CommandState s = states[i];
            s.edition = Edition::Full;
            EXPECT_EQ(IsCommandEnabled(command(c.id), s), c.full[i]) << c.id << " full, state " << i;
            s.edition = Edition::Limited;
            EXPECT_EQ(IsCommandEnabled(command(c.id), s), c.limited[i]) << c.id << " limited, state " << i;
        }
    }
}

TEST(CommandRules, FontSizeStepsStayWithinSevenToEighteen) {
    struct {
        int size;
        bool larger, smaller;
    } cases[] = {{7, true, false}, {8, true, true}, {11, true, true}, {17, true, true}, {18, false, true}};
    for (const auto& c : cases) {
        CommandState s{true, false, Edition::Limited, c.size};
        EXPECT_EQ(IsCommandEnabled(command(ID_FONT_LARGER), s), c.larger) << c.size;
        EXPECT_EQ(IsCommandEnabled(command(ID_FONT_SMALLER), s), c.smaller) << c.size;
        // Not connected, or busy: neither.
        EXPECT_FALSE(IsCommandEnabled(command(ID_FONT_LARGER), CommandState{false, false, Edition::Full, c.size}));
        EXPECT_FALSE(IsCommandEnabled(command(ID_FONT_SMALLER), CommandState{true, true, Edition::Full, c.size}));
    }
}

TEST(CommandTable, TheTwentyEightEngineeringCommandsAndTheDialogSlots) {
    const std::set<UINT> engineering = {32775, 32776, 32772, 32793, 32889, 32892, 32929, 32921, 32795, 32796,
                                        32876, 32878, 32872, 32800, 32801, 32875, 32880, 32882, 32818, 32866,
                                        32830, 32839, 32896, 32897, 32893, 32840, 32841, 32865};
    ASSERT_EQ(engineering.size(), 28u);
    std::set<UINT> ids, marked;
    std::set<int> slots;
    for (const CommandInfo& c : CommandTable()) {
        EXPECT_TRUE(ids.insert(c.id).second) << "twice: " << c.id;
        if (c.engineering) marked.insert(c.id);
        if (c.action == CommandAction::Dialog) {
            EXPECT_GT(c.dialogSlot, kConnectionDialogSlot) << c.id;
            EXPECT_LT(c.dialogSlot, kActiveDialogSlots) << c.id;
            EXPECT_TRUE(slots.insert(c.dialogSlot).second) << "slot twice: " << c.dialogSlot;
        } else {
            EXPECT_EQ(c.dialogSlot, -1) << c.id;
        }
    }
    EXPECT_EQ(marked, engineering);
    EXPECT_EQ(slots.size(), 41u);  // with the connection dialog's slot, 42
    for (UINT unused : {ID_TB_UNUSED1, ID_TB_UNUSED2, ID_TB_UNUSED3})
        EXPECT_EQ(command(unused).action, CommandAction::None);
}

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
    for (size_t i = items.size(); i < table.size(); ++i) {
        EXPECT_EQ(menuIds.count(table[i].id), 0u) << table[i].id;
        EXPECT_NE(std::find(tb->items.begin(), tb->items.end(), table[i].id), tb->items.end()) << table[i].id;
        // A toolbar-only command's name is the tooltip of its string.
        const CString* s = r->findString(table[i].id);
        if (table[i].action != CommandAction::None) {
            ASSERT_NE(s, nullptr) << table[i].id;
            CString text = *s;
            EXPECT_EQ(std::string(text.Mid(text.Find('\n') + 1).GetString()), table[i].name);
        }
    }
    // Every command has its prompt and tooltip.
    for (const CommandInfo& c : table) {
        if (c.action == CommandAction::None) continue;
        const CString* s = r->findString(c.id);
        ASSERT_NE(s, nullptr) << c.id;
        EXPECT_GT(s->Find('\n'), 0) << c.id;
    }
    EXPECT_EQ(*r->findString(ID_TOOLS_FIRMWARE), "Perform a code update\nCode Update");
}

}  // namespace
