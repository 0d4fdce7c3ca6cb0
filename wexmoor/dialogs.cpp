#include "wexmoor/dialogs.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "wexmoor/entry.h"
#include "wexmoor/enumerate.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/transport.h"
#include "wexmoor/wildcard.h"

namespace {

// The text of an item as its column shows it: cut, or shortened in its middle.
std::string shown_text(const listitem& it, int width) {
    std::string t = it.text;
    if (it.flags & LI_DIR) t += '\\';
    if (static_cast<int>(t.size()) <= width) return t;
    if ((it.flags & LI_ELLIPSIS) && width > 3) {
        size_t head = static_cast<size_t>((width - 3) / 2), tail = static_cast<size_t>(width - 3) - head;
        return t.substr(0, head) + "..." + t.substr(t.size() - tail);
    }
    return t.substr(0, static_cast<size_t>(width));
}

void layout(int flags, selwin* sw, const itemlist& items) {
    int W = sw->w.width;
    if (!(flags & LS_COLUMNS)) {
        sw->ncols = 1;
        sw->colwidth = W;
        sw->gap = 0;
        sw->left = 0;
        return;
    }
    int widest = 1;
    for (const listitem& it : items)
        widest = std::max(widest, static_cast<int>(it.text.size()) + ((it.flags & LI_DIR) ? 1 : 0));
    sw->colwidth = std::min(widest, W);
    sw->gap = W > 9 ? 3 : 1;
    sw->ncols = (W + sw->gap) / (sw->colwidth + sw->gap);
    if (sw->ncols <= 1) {
        sw->ncols = 1;
        sw->gap = 0;
    }
    int used = sw->ncols * sw->colwidth + (sw->ncols - 1) * sw->gap;
    sw->left = (W - used) / 2;
}

void draw_row(int flags, selwin* sw, const itemlist& items, int row, int shownrow, int sel) {
    int saved = con_attr;
    int y = sw->w.top + shownrow;
    con_attr = ATTR_NORMAL;
    con_putfield(y, sw->w.left, sw->w.width, "");
    for (int c = 0; c < sw->ncols; ++c) {
        int i = row * sw->ncols + c;
        if (i >= static_cast<int>(items.size())) break;
        con_attr = (i == sel && !(flags & LS_NOHIGHLIGHT)) ? ATTR_INVERSE : ATTR_NORMAL;
        std::string t = shown_text(items[static_cast<size_t>(i)], sw->colwidth);
        con_putfield(y, sw->w.left + sw->left + c * (sw->colwidth + sw->gap), sw->colwidth, t.c_str());
    }
    con_attr = saved;
}

void draw_all(int flags, selwin* sw, const itemlist& items, const listpos* pos) {
    for (int r = 0; r < sw->w.height; ++r) draw_row(flags, sw, items, pos->top + r, r, pos->sel);
}

}  // namespace

int list_select(int flags, selwin* sw, itemlist& items, int start, listpos* pos, const keysource& keys) {
    int n = static_cast<int>(items.size());
    if (n == 0) return 0;
    layout(flags, sw, items);
    int H = sw->w.height;
    int rows = (n + sw->ncols - 1) / sw->ncols;
    int margin = H > 5 ? 2 : H > 2 ? 1 : 0;
    int maxtop = std::max(0, rows - H);
    auto fit = [&](int sel, int top) {
        int r = sel / sw->ncols;
        if (r < top + margin) top = r - margin;
        if (r > top + H - 1 - margin) top = r - (H - 1 - margin);
        return std::clamp(top, 0, maxtop);
    };
    pos->sel = std::clamp(start, 0, n - 1);
    pos->top = fit(pos->sel, std::clamp(pos->top, 0, maxtop));
    draw_all(flags, sw, items, pos);
    if (flags & LS_DRAWONLY) return 0;
    for (;;) {
        int k = keys ? keys() : key_wait();
        if (keys && k < 0) {
            items[static_cast<size_t>(pos->sel)].flags |= LI_ACCEPTED;
            return 1;
        }
        if (k == 0) continue;
        int sel = pos->sel;
        int page = std::max(1, H - 2 * margin) * sw->ncols;
        switch (k) {
            case KEY_HOME: sel = 0; break;
            case KEY_END: sel = n - 1; break;
            case KEY_UP: case 'k': sel -= sw->ncols; break;
            case KEY_DOWN: case 'j': sel += sw->ncols; break;
            case KEY_LEFT: case 'h': sel -= 1; break;
            case KEY_RIGHT: case 'l': sel += 1; break;
            case KEY_PGUP: case KEY_CTRL_U: sel -= page; break;
            case KEY_PGDN: case KEY_CTRL_D: sel += page; break;
            case KEY_ENTER:
                items[static_cast<size_t>(pos->sel)].flags |= LI_CHOSEN;
                return 1;
            case 'q': case 'Q': case KEY_EOF: return 0;
            default:
                if (flags & LS_ONEKEY) return 2;
                continue;
        }
        // Past the last item: the first with wrap-around, else the last; and back.
        if (sel > n - 1) sel = (flags & LS_WRAP) ? 0 : n - 1;
        if (sel < 0) sel = (flags & LS_WRAP) ? n - 1 : 0;
        int top = fit(sel, pos->top);
        int moved = top - pos->top;
        pos->sel = sel;
        if (moved == 1 || moved == -1) con_scroll(sw->w.top, sw->w.left, H, sw->w.width, moved, ATTR_NORMAL);
        pos->top = top;
        draw_all(flags, sw, items, pos);
        if (flags & LS_ONEKEY) return 2;
    }
}

namespace {

std::vector<std::string> wrapped_lines(const std::string& text) {
    std::vector<std::string> out;
    const char* p = text.c_str();
    std::string line;
    while (word_wrap(&p, 76, line)) {
        if (!line.empty() && line.back() == '\n') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::string message_or_empty(uint32_t n) {
    if (!n) return std::string();
    const char* t = msg_find(n);
    return t ? std::string(t) : std::string();
}

}  // namespace

listitem* dialog(int flags, itemlist& items, int start, listpos* pos, uint32_t line2, uint32_t title, uint32_t help,
                 int width, const keysource& keys) {
    std::vector<std::string> tl = wrapped_lines(message_or_empty(title));
    std::vector<std::string> hl;
    const bool showsError = (flags & DLG_ERROR) && error_pending();
    if (showsError)
        hl = wrapped_lines(error_pending_text());
    else
        hl = wrapped_lines(message_or_empty(help));
    if (!wx.fullscreen) {
        // Without the window the dialog only prints its texts; the error it printed stays on the
        // console, so it is not printed again at the end.
        std::string out;
        for (auto& l : tl) out += l + "\n";
        for (auto& it : items) out += " " + it.text + "\n";
        for (auto& l : hl) out += l + "\n";
        out_write(out);
        if (showsError) error_mark_shown();
        return nullptr;
    }
    cell_t saved[2][80];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 80; ++c) saved[r][c] = con_getcell(r + 1, c);
    if (line2) con_status_line(2, 0, ATTR_YELLOW, message_or_empty(line2).c_str());

    int n = static_cast<int>(items.size());
    int listrows = n;
    if (static_cast<int>(tl.size()) + listrows + static_cast<int>(hl.size()) >= 20) {
        listrows = std::max(4, 19 - static_cast<int>(tl.size()) - static_cast<int>(hl.size()));
        bool title_turn = true;
        while (static_cast<int>(tl.size() + hl.size()) + listrows > 19 && (!tl.empty() || !hl.empty())) {
            if ((title_turn && !tl.empty()) || hl.empty())
                tl.pop_back();
            else
                hl.pop_back();
            title_turn = !title_turn;
        }
    }
    if (width <= 0) {
        width = 2;
        for (auto& it : items) width = std::max(width, static_cast<int>(it.text.size()) + ((it.flags & LI_DIR) ? 1 : 0));
    }
    width = std::min(width, 76);

    textwin* mw = main_window();
    win_clear(mw);
    for (auto& l : tl) win_puts(mw, (l + "\n").c_str());
    selwin sw;
    int left = std::min(40 - width / 2, 6);
    win_init(&sw.w, 4 + static_cast<int>(tl.size()), left, std::max(1, listrows), width, ATTR_NORMAL);
    mw->line = static_cast<int>(tl.size()) + std::max(1, listrows);
    mw->col = 0;
    mw->flags = 0;
    for (auto& l : hl) win_puts(mw, (l + "\n").c_str());

    listpos local;
    if (!pos) pos = &local;
    list_select(flags & (LS_ONEKEY | LS_DRAWONLY | LS_NOHIGHLIGHT | LS_COLUMNS | LS_WRAP), &sw, items, start, pos, keys);
    listitem* chosen = nullptr;
    for (auto& it : items)
        if (it.flags & (LI_CHOSEN | LI_ACCEPTED)) chosen = &it;
    int rows = std::max(1, listrows);
    for (int i = pos->top * sw.ncols; i < n && i < (pos->top + rows) * sw.ncols; ++i) {
        const listitem& it = items[static_cast<size_t>(i)];
        log_printf("%s%s\n", &it == chosen ? "*" : " ", it.text);
    }
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 80; ++c) con_putcell(r + 1, c, saved[r][c]);
    return chosen;
}

int msg_menu(uint32_t line2, uint32_t title, uint32_t first, uint32_t limit, uint32_t start, uint32_t help,
             uint32_t* chosen) {
    itemlist items;
    int startidx = 0;
    uint32_t num;
    const char* t = msg_find(first);
    num = first;
    while (t) {
        listitem it;
        it.msg = num;
        it.text = t;
        if (num == start) startidx = static_cast<int>(items.size());
        items.push_back(it);
        t = msg_next(limit, &num);
    }
    listitem* c = dialog(LS_WRAP, items, startidx, nullptr, line2, title, help, 0, nullptr);
    if (!c) return -1;
    if (chosen) *chosen = c->msg;
    return static_cast<int>(c - items.data());
}

int bus_menu() {
    uint32_t num = 0;
    int r = msg_menu(0x5110, 0x5111, 0x5121, 0x512F + 1, 0x512F, 0x5130, &num);
    con_status_line(2, 0, ATTR_NORMAL, nullptr);
    if (r < 0) return 0;
    switch (num & 0x0F) {
        case 1: wx.busfilter = BUS_ATAPI; break;
        case 2: wx.busfilter = BUS_SCSI; break;
        default: wx.busfilter = BUS_SCSI | BUS_ATAPI; break;
    }
    return 1;
}

scsidev* device_chooser() {
    itemlist items;
    for (scsidev* d = devlist; d; d = d->next) {
        listitem it;
        it.ref = d;
        std::string who = d->serial[0] ? std::string(d->serial) : std::string(device_type_name(scsidev_pdt(d)));
        it.text = msg_format(0x5325, d->number, scsidev_address(d), scsidev_ident(d), who).substr(0, 80);
        items.push_back(it);
    }
    // The transport is SCSI pass-through on every Windows version.
    listitem* c = dialog(LS_WRAP, items, 0, nullptr, 0x5320, 0x5322, 0x5326, 76, nullptr);
    return c ? static_cast<scsidev*>(c->ref) : nullptr;
}

namespace {

itemlist directory_items(const std::string& pattern, bool* files) {
    itemlist dirs, plain;
    bool dot = false;
    bool root = port_cwd_is_root();
    *files = false;
    port_list_directory("", [&](const char* name, bool isdir) {
        if (isdir) {
            if (std::strcmp(name, "..") == 0 && root) return true;
            if (std::strcmp(name, ".") == 0) dot = true;
            listitem it;
            it.flags = LI_DIR | LI_ELLIPSIS;
            it.text = name;
            dirs.push_back(it);
        } else if (match_path(pattern.c_str(), name) > 0) {
            listitem it;
            it.flags = LI_ELLIPSIS;
            it.text = name;
            plain.push_back(it);
            *files = true;
        }
        return true;
    });
    if (!dot) {
        listitem it;
        it.flags = LI_DIR;
        it.text = ".";
        dirs.push_back(it);
    }
    if (root) {
        listitem it;
        it.flags = LI_DIR | LI_DRIVELIST;
        it.text = "..";
        dirs.push_back(it);
    }
    auto byname = [](const listitem& a, const listitem& b) { return strcasecmp(a.text.c_str(), b.text.c_str()) < 0; };
    std::stable_sort(dirs.begin(), dirs.end(), byname);
    std::stable_sort(plain.begin(), plain.end(), byname);
    dirs.insert(dirs.end(), plain.begin(), plain.end());
    return dirs;
}

itemlist drive_items() {
    itemlist items;
    listitem dot;
    dot.flags = LI_DIR | LI_DRIVELIST;
    dot.text = ".";
    items.push_back(dot);
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (!port_drive_has_volume(c)) continue;
        listitem it;
        it.flags = LI_DIR | LI_DRIVE;
        it.text = std::string(1, c) + ":";
        items.push_back(it);
    }
    return items;
}

}  // namespace

int file_browser(const char* given) {
    std::string pattern = given && *given ? given : "*";
    std::string current = pattern;
    bool drives = false;
    listpos pos;
    for (;;) {
        textwin* mw = main_window();
        win_clear(mw);
        win_write_wrapped(mw, msg_format(0x5360, current) + "\n");
        bool files = false;
        itemlist items = drives ? drive_items() : directory_items(current, &files);
        con_status_line(2, 0, ATTR_YELLOW, message_or_empty(0x5390).c_str());
        win_write_wrapped(mw, drives ? std::string("\n") : std::string(".\\\n"));
        win_write_wrapped(mw, message_or_empty(0x5370 + (files ? 1 : 0) + (current != "*" ? 2 : 0)) + "\n");
        selwin sw;
        win_init(&sw.w, 7, 1, 16, 78, ATTR_NORMAL);
        for (int r = 0; r < 16; ++r) con_fill(7 + r, 1, 78, make_cell(' ', ATTR_NORMAL));
        pos.top = 0;
        if (list_select(LS_COLUMNS, &sw, items, 0, &pos, nullptr) == 0) {
            con_status_line(2, 0, ATTR_NORMAL, nullptr);
            return 0;
        }
        listitem chosen;
        for (auto& it : items)
            if (it.flags & LI_CHOSEN) chosen = it;
        if (chosen.flags & LI_DRIVELIST) {
            // ".." of a root leads to the drives; "." of the drive list back to the folder.
            drives = chosen.text == "..";
            continue;
        }
        if (chosen.flags & LI_DRIVE) {
            port_chdir(chosen.text + "\\");
            drives = false;
            continue;
        }
        if (chosen.flags & LI_DIR) {
            if (chosen.text == ".")
                current = current == pattern ? std::string("*") : pattern;
            else
                port_chdir(chosen.text);
            continue;
        }
        std::snprintf(wx.opt.firmware, sizeof wx.opt.firmware, "%s", chosen.text.c_str());
        con_status_line(2, 0, ATTR_NORMAL, nullptr);
        return 1;
    }
}
