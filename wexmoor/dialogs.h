// The full-screen dialogs of Wexmoor: the list selector, the dialog around it, the menus built from
// consecutive messages (the bus menu), the device chooser and the file browser.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wexmoor/scsidev.h"
#include "wexmoor/screen.h"

// Item flags.
#define LI_CHOSEN 0x01     // chosen by the operator
#define LI_ACCEPTED 0x02   // accepted by a countdown
#define LI_DIR 0x08        // a directory (shown with a trailing backslash)
#define LI_DRIVELIST 0x10  // leads to the drive list
#define LI_DRIVE 0x20      // a drive
#define LI_ELLIPSIS 0x40   // a long text is shortened in its middle with "..."

struct listitem {
    int flags = 0;
    void* ref = nullptr;  // what the item stands for (a device)
    uint32_t msg = 0;     // or a message number
    std::string text;
};
typedef std::vector<listitem> itemlist;

// Where a selector was: kept between calls.
struct listpos {
    int sel = 0;
    int top = 0;  // the first row shown
};

// Selector flags.
#define LS_ONEKEY 0x01       // handle one key and return
#define LS_DRAWONLY 0x02     // draw only
#define LS_NOHIGHLIGHT 0x04  // no highlight
#define LS_COLUMNS 0x08      // several columns
#define LS_WRAP 0x10         // the selection wraps from the last item to the first and back
// Dialog flags, besides the selector's.
#define DLG_ERROR 0x40  // the pending error is shown instead of the help text

// The keys a selector reads: the next key, 0 when there is none yet, or a negative value, which
// accepts the selected item (a countdown that ran out). Without a callback the keyboard is read.
typedef std::function<int()> keysource;

// The selector's window: a text window and its column layout.
struct selwin {
    textwin w;
    int ncols = 1;
    int left = 0;  // left margin of the columns
    int colwidth = 0;
    int gap = 0;
};

// 1 when an item was chosen (LI_CHOSEN, or LI_ACCEPTED by the key source), 0 when cancelled.
// With LS_ONEKEY, 2 when the key changed nothing but the selection.
int list_select(int flags, selwin* sw, itemlist& items, int start, listpos* pos, const keysource& keys);

// The selector inside the main window with a title above the list and a help text below it; the
// chosen item, or nullptr (cancel, or not in full-screen mode, where only the texts are printed).
listitem* dialog(int flags, itemlist& items, int start, listpos* pos, uint32_t line2, uint32_t title, uint32_t help,
                 int width, const keysource& keys);

// A menu of consecutive messages [first, limit); the index of the chosen item (its number in
// *chosen), or -1.
int msg_menu(uint32_t line2, uint32_t title, uint32_t first, uint32_t limit, uint32_t start, uint32_t help,
             uint32_t* chosen);
// Sets the bus filter; 1, or 0 when cancelled.
int bus_menu();
// The chosen listed device, or nullptr.
scsidev* device_chooser();
// Puts the chosen file name into the -f value; 1, or 0 when cancelled.
int file_browser(const char* pattern);
