// The console screen buffer: the model read back after writes, fills and scrolls, and the terminal
// backend on a pseudo-terminal: a terminal read however slowly gets every byte, and one that nobody
// reads gives way to the program's end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/console.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "platform/win32/system.h"
#include "tests/platform/win32/terminal_room.h"
#include "tests/support/fixtures.h"

namespace {

namespace con = pf::win32::console;
const HANDLE kOut = CONSOLE_OUTPUT_HANDLE_VALUE;

class ConsoleModel : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        con::attachModel(20, 6);
    }
    // The screen as text, one string per row.
    std::vector<std::string> rows() {
        std::vector<CHAR_INFO> cells(20 * 6);
        SMALL_RECT r{0, 0, 19, 5};
        EXPECT_TRUE(ReadConsoleOutputA(kOut, cells.data(), COORD{20, 6}, COORD{0, 0}, &r));
        std::vector<std::string> out;
        for (int y = 0; y < 6; ++y) {
            std::string line;
            for (int x = 0; x < 20; ++x) line += cells[static_cast<size_t>(y * 20 + x)].Char.AsciiChar;
            out.push_back(line);
        }
        return out;
    }
    WORD attrAt(int x, int y) {
        CHAR_INFO c{};
        SMALL_RECT r{static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(x), static_cast<SHORT>(y)};
        ReadConsoleOutputA(kOut, &c, COORD{1, 1}, COORD{0, 0}, &r);
        return c.Attributes;
    }
    void writeText(int x, int y, const std::string& text, WORD attr) {
        std::vector<CHAR_INFO> cells;
        for (char ch : text) {
            CHAR_INFO c{};
            c.Char.AsciiChar = ch;
            c.Attributes = attr;
            cells.push_back(c);
        }
        SMALL_RECT r{static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(x + text.size() - 1),
                     static_cast<SHORT>(y)};
        ASSERT_TRUE(WriteConsoleOutputA(kOut, cells.data(), COORD{static_cast<SHORT>(text.size()), 1}, COORD{0, 0}, &r));
    }
};

TEST_F(ConsoleModel, WritesReadBackAndClipAtTheEdge) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(kOut, &info));
    EXPECT_EQ(info.dwSize.X, 20);
    EXPECT_EQ(info.dwSize.Y, 6);
    EXPECT_EQ(info.srWindow.Bottom, 5);

    writeText(2, 1, "hello", 0x1E);
    EXPECT_EQ(rows()[1], "  hello             ");
    EXPECT_EQ(attrAt(2, 1), 0x1E);
    EXPECT_EQ(attrAt(7, 1), 0x07);

    // A block of 2 rows of 4 cells taken from column 1 of a 5-wide buffer, written past the right edge.
    std::vector<CHAR_INFO> block(10);
    for (int i = 0; i < 10; ++i) {
        block[static_cast<size_t>(i)].Char.AsciiChar = static_cast<char>('a' + i);
        block[static_cast<size_t>(i)].Attributes = 0x70;
    }
    SMALL_RECT r{17, 3, 20, 4};
    ASSERT_TRUE(WriteConsoleOutputA(kOut, block.data(), COORD{5, 2}, COORD{1, 0}, &r));
    EXPECT_EQ(r.Left, 17);
    EXPECT_EQ(r.Right, 19);  // clipped to the buffer
    EXPECT_EQ(rows()[3].substr(17), "bcd");
    EXPECT_EQ(rows()[4].substr(17), "ghi");
}

TEST_F(ConsoleModel, FillsRunOnToTheNextRowsAndStopAtTheEnd) {
    DWORD done = 0;
    ASSERT_TRUE(FillConsoleOutputCharacterA(kOut, 'x', 25, COORD{10, 0}, &done));
    EXPECT_EQ(done, 25u);
    EXPECT_EQ(rows()[0], "          xxxxxxxxxx");
    EXPECT_EQ(rows()[1], "xxxxxxxxxxxxxxx     ");
    ASSERT_TRUE(FillConsoleOutputAttribute(kOut, 0x4F, 1000, COORD{0, 5}, &done));
    EXPECT_EQ(done, 20u);
    EXPECT_EQ(attrAt(19, 5), 0x4F);
    EXPECT_EQ(attrAt(19, 4), 0x07);
    ASSERT_TRUE(WriteConsoleOutputCharacterA(kOut, "abc", 3, COORD{18, 2}, &done));
    EXPECT_EQ(rows()[2].substr(18), "ab");
    EXPECT_EQ(rows()[3][0], 'c');
    EXPECT_FALSE(FillConsoleOutputCharacterA(kOut, 'x', 1, COORD{20, 0}, &done));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ConsoleModel, ScrollsMoveARectangleAndFillWhatItLeaves) {
    for (int y = 0; y < 6; ++y) writeText(0, y, std::string(20, static_cast<char>('0' + y)), 0x07);
    // Rows 1 to 4, columns 2 to 9, up by one; the fill is '.' in 0x1F.
    SMALL_RECT rect{2, 1, 9, 4};
    CHAR_INFO fill{};
    fill.Char.AsciiChar = '.';
    fill.Attributes = 0x1F;
    ASSERT_TRUE(ScrollConsoleScreenBufferA(kOut, &rect, &rect, COORD{2, 0}, &fill));
    auto r = rows();
    EXPECT_EQ(r[0], "00000000000000000000");  // the clip keeps row 0
    EXPECT_EQ(r[1], "11222222221111111111");
    EXPECT_EQ(r[3], "33444444443333333333");
    EXPECT_EQ(r[4], "44........4444444444");
    EXPECT_EQ(attrAt(2, 4), 0x1F);
    EXPECT_EQ(r[5], "55555555555555555555");

    // Down by two without a clip rectangle: rows 4 and 5 take rows 2 and 3.
    SMALL_RECT all{0, 2, 19, 3};
    ASSERT_TRUE(ScrollConsoleScreenBufferA(kOut, &all, nullptr, COORD{0, 4}, &fill));
    r = rows();
    EXPECT_EQ(r[2], "....................");
    EXPECT_EQ(r[4], "22333333332222222222");
    EXPECT_EQ(r[5], "33444444443333333333");
}

TEST_F(ConsoleModel, TextOutputFollowsTheCursorAndScrolls) {
    DWORD done;
    const char text[] = "ab\tc\r\nline2\nX\b";
    ASSERT_TRUE(WriteConsoleA(kOut, text, sizeof text - 1, &done, nullptr));
    auto r = rows();
    EXPECT_EQ(r[0], "ab      c           ");
    EXPECT_EQ(r[1], "line2               ");
    EXPECT_EQ(r[2].substr(0, 1), "X");
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(kOut, &info);
    EXPECT_EQ(info.dwCursorPosition.X, 0);
    EXPECT_EQ(info.dwCursorPosition.Y, 2);
    const char more[] = "\n\n\n\nlast";
    WriteConsoleA(kOut, more, sizeof more - 1, &done, nullptr);
    r = rows();
    EXPECT_EQ(r[0], "line2               ");  // the first row scrolled away
    EXPECT_EQ(r[5].substr(0, 4), "last");
}

TEST_F(ConsoleModel, CursorKeysAndCodePage) {
    ASSERT_TRUE(SetConsoleCursorPosition(kOut, COORD{3, 4}));
    EXPECT_FALSE(SetConsoleCursorPosition(kOut, COORD{20, 0}));
    CONSOLE_CURSOR_INFO ci{10, FALSE};
    ASSERT_TRUE(SetConsoleCursorInfo(kOut, &ci));
    CONSOLE_CURSOR_INFO back{};
    GetConsoleCursorInfo(kOut, &back);
    EXPECT_EQ(back.dwSize, 10u);
    EXPECT_EQ(back.bVisible, FALSE);
    EXPECT_EQ(GetConsoleOutputCP(), 437u);
    DWORD mode;
    EXPECT_TRUE(GetConsoleMode(con::stdHandle(STD_OUTPUT_HANDLE), &mode));
    EXPECT_TRUE(GetConsoleMode(con::stdHandle(STD_INPUT_HANDLE), &mode));

    con::pushKeys("a\xE0H", 3);
    EXPECT_EQ(con::kbhit(), 1);
    EXPECT_EQ(con::getch(), 'a');
    EXPECT_EQ(con::getch(), 0xE0);
    EXPECT_EQ(con::getch(), 'H');
    EXPECT_EQ(con::kbhit(), 0);
    EXPECT_EQ(con::getch(), -1);  // the end of the input

    useSettings("console.codepage = 850\n");
    EXPECT_EQ(GetConsoleOutputCP(), 850u);
}

TEST_F(ConsoleModel, WithoutAConsoleTheCallsFail) {
    con::detach();
    CONSOLE_SCREEN_BUFFER_INFO info;
    EXPECT_FALSE(GetConsoleScreenBufferInfo(kOut, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(con::stdHandle(STD_OUTPUT_HANDLE), nullptr);
    DWORD mode;
    EXPECT_FALSE(GetConsoleMode(nullptr, &mode));
    con::attachModel(20, 6);
    EXPECT_FALSE(GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(0x1234), &info));
}

// The terminal backend on a pseudo-terminal.
class ConsoleTerminal : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
        con::attachTerminal(slave_, slave_);
    }
    void TearDown() override {
        con::detach();
        ::close(master_);
        ::close(slave_);
        PlatformFixture::TearDown();
    }
    // What the terminal received so far.
    std::string drain() {
        std::string out;
        char buf[4096];
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, 100) > 0) {
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // What the terminal received until `text` is in it. A pseudo-terminal hands written bytes to
    // its other end in its own time, later on a loaded machine: the wait is only a guard.
    std::string until(const std::string& text) {
        std::string out;
        char buf[4096];
        pollfd p{master_, POLLIN, 0};
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (out.find(text) == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
            if (::poll(&p, 1, 100) <= 0) continue;
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // Waits until the keys typed so far have reached the program's end of the terminal.
    bool arrived(size_t count) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int ready = 0;
        while (::ioctl(slave_, FIONREAD, &ready) == 0 && static_cast<size_t>(ready) < count &&
               std::chrono::steady_clock::now() < giveUp)
            ::usleep(1000);
        return static_cast<size_t>(ready) >= count;
    }
    bool receives(const std::string& text) { return until(text).find(text) != std::string::npos; }
    void type(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    // The terminal sends what it is given as it is.
    bool makeRaw() {
        termios raw{};
        if (tcgetattr(slave_, &raw) != 0) return false;
        cfmakeraw(&raw);
        return tcsetattr(slave_, TCSANOW, &raw) == 0;
    }
    // Reads the terminal slowly, a small piece with a pause after each, until `count` bytes came (or
    // nothing came for a guard far above any machine's need). The slowest reader reads only while
    // the terminal takes no more (its writer then waits for room), anything once `written` holds.
    std::string readSlowly(size_t count, const std::atomic<bool>& written, bool slowest = false) {
        std::string got;
        char piece[128];
        auto last = std::chrono::steady_clock::now();
        while (got.size() < count && std::chrono::steady_clock::now() - last < std::chrono::seconds(60)) {
            ::usleep(1000);
            if (slowest && !written && !vrktest::terminalFull(slave_)) continue;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(master_, piece, sizeof piece);
            if (n <= 0) break;
            got.append(piece, static_cast<size_t>(n));
            last = std::chrono::steady_clock::now();
        }
        return got;
    }
    // All the terminal received so far: it is read until it has room, a mark is written to it
    // directly, and it is read up to the mark (a terminal keeps the order of what was written).
    std::string receivedSoFar() {
        std::string got;
        char buf[4096];
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (vrktest::terminalFull(slave_) && std::chrono::steady_clock::now() < giveUp) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        const std::string mark = "<mark>";
        if (::write(slave_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return got;
        got += until(mark);
        const size_t at = got.rfind(mark);
        if (at != std::string::npos) got.erase(at);
        return got;
    }

    int master_ = -1, slave_ = -1;
};

TEST_F(ConsoleTerminal, CellsAreDrawnWithPositionColourAndGlyphs) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(kOut, &info));
    EXPECT_EQ(info.dwSize.X, 80);
    EXPECT_EQ(info.dwSize.Y, 25);
    drain();
    DWORD done;
    ASSERT_TRUE(FillConsoleOutputAttribute(kOut, 0x1E, 2, COORD{2, 3}, &done));
    ASSERT_TRUE(FillConsoleOutputCharacterA(kOut, static_cast<CHAR>(0xC4), 2, COORD{2, 3}, &done));
    std::string out = until("\x1b[0;93;44m\xE2\x94\x80\xE2\x94\x80");
    // Row 4, column 3 (1-based), yellow on blue, the box-drawing line of code page 437.
    EXPECT_NE(out.find("\x1b[4;3H"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[0;93;44m\xE2\x94\x80\xE2\x94\x80"), std::string::npos) << out;
    CONSOLE_CURSOR_INFO hidden{25, FALSE};
    SetConsoleCursorInfo(kOut, &hidden);
    EXPECT_TRUE(receives("\x1b[?25l"));
    // Console text goes straight through, converted.
    const char text[] = "caf\x82\n";
    WriteConsoleA(kOut, text, sizeof text - 1, &done, nullptr);
    EXPECT_TRUE(receives("caf\xC3\xA9"));
}

TEST_F(ConsoleTerminal, KeysArriveAsGetchGivesThem) {
    // Keys typed while the terminal is in the raw mode that key reads use.
    termios raw{};
    ASSERT_EQ(tcgetattr(slave_, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &raw), 0);
    const std::string typed = "x\r\x7f\x1b[A\x1b[6~\x1bOP";
    type(typed);
    ASSERT_TRUE(arrived(typed.size()));
    std::vector<int> keys;
    while (con::kbhit()) keys.push_back(con::getch());
    EXPECT_EQ(keys, (std::vector<int>{'x', '\r', 8, 0xE0, 0x48, 0xE0, 0x51, 0, 0x3B}));
    EXPECT_EQ(con::kbhit(), 0);
    // A lone escape is the escape key.
    type("\x1b");
    EXPECT_EQ(con::getch(), 0x1B);
    DWORD mode;
    EXPECT_TRUE(GetConsoleMode(con::stdHandle(STD_INPUT_HANDLE), &mode));
}

// Lines of many lengths and runs of empty lines: more than a terminal holds, many times over.
std::string manyLines(size_t bytes) {
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) {
        text += "line " + std::to_string(i) + " " +
                std::string(i * 37 % 70, static_cast<char>('a' + i % 26)) + "\n";
        if (i % 100 == 99) text += std::string(300, '\n');
    }
    return text;
}

// What a terminal that sends a line feed as carriage return and line feed shows of `text`.
std::string withCarriageReturns(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// What the terminal gets for a fill of the whole 80 by 25 screen with `c` in the normal colours, the
// cursor left at the top left: each row from its start, the colour once, then the cursor.
std::string screenOf(char c) {
    std::string out;
    for (int row = 1; row <= 25; ++row) {
        out += "\x1b[" + std::to_string(row) + ";1H";
        if (row == 1) out += "\x1b[0;37;40m";
        out += std::string(80, c);
    }
    return out + "\x1b[0m\x1b[1;1H\x1b[?25h";
}

// A reader that reads slowly gets every byte, on a terminal that sends what it is given as it is and
// on one that adds a carriage return to each line feed; so does the slowest reader, who reads only
// while the terminal takes no more.
TEST_F(ConsoleTerminal, AReaderThatReadsHoweverSlowlyGetsEveryByte) {
    struct Case {
        const char* name;
        bool raw, cells, slowest;
        size_t bytes;
    };
    const Case cases[] = {
        {"console text, line feeds after carriage returns", false, false, false, 64 * 1024},
        {"console text, sent as given", true, false, false, 64 * 1024},
        {"screen cells", true, true, false, 0},
        {"console text to the slowest reader", true, false, true, 40 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.raw) {
            ASSERT_TRUE(makeRaw());
        }
        ASSERT_TRUE(SetConsoleCursorPosition(kOut, COORD{0, 0}));
        ASSERT_TRUE(receives("\x1b[1;1H\x1b[?25h"));  // all before is read
        const std::string text = manyLines(c.bytes);
        std::string expected;
        for (char ch = 'A'; c.cells && ch < 'A' + 20; ++ch) expected += screenOf(ch);
        if (!c.cells) expected = c.raw ? text : withCarriageReturns(text);
        std::atomic<bool> written{false};
        std::string got;
        std::thread reader([&] { got = readSlowly(expected.size(), written, c.slowest); });
        DWORD done = 0;
        for (char ch = 'A'; c.cells && ch < 'A' + 20; ++ch)
            EXPECT_TRUE(FillConsoleOutputCharacterA(kOut, ch, 80 * 25, COORD{0, 0}, &done));
        if (!c.cells) {
            EXPECT_TRUE(WriteConsoleA(kOut, text.data(), static_cast<DWORD>(text.size()), &done, nullptr));
            EXPECT_EQ(done, text.size());
        }
        written = true;
        reader.join();
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected)
            << "they differ from byte "
            << std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin();
    }
}

// The program's end as the tests below ask for it (SIGTERM): whether it was asked for, and how often
// its end point ran.
std::atomic<bool> gEndAsked{false};
std::atomic<int> gEndPoints{0};

bool endOnSignals() {
    return pf::win32::endProgramOnSignals([](int) { gEndAsked = true; }, [] { ++gEndPoints; });
}

// Waits for `done`: false once a limit far above any machine's need has passed without it.
bool within(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        ::usleep(2000);
    }
    return true;
}

class ConsoleTerminalDeathTest : public ConsoleTerminal {
protected:
    // A terminal that nobody reads, a text written to it, and SIGTERM once the write waits for the
    // terminal: the write gives way and returns, the end not taken inside it; what the terminal got
    // is a part of the text from its start, and nothing of what the program wrote later, though the
    // screen buffer has that; the program's next key check takes the end, and the terminal's mode
    // is as it was. The terminal sends what it is given as it is (`raw`), or sends a line feed as a
    // carriage return and a line feed: near full, it then takes only a part of a piece that it
    // reported room for. The text is written by the thread that gets the signal, or by a thread of
    // its own (`ownThread`), which the signal never reaches. Ends the process with 0 when all of that
    // holds, else with the number of the first step missed.
    [[noreturn]] void anOutputNobodyReadsGivesWay(bool raw, bool ownThread) {
        termios before{};
        if ((raw && !makeRaw()) || tcgetattr(slave_, &before) != 0 || !endOnSignals()) std::_Exit(10);
        const std::string text = manyLines(256 * 1024);
        std::atomic<pid_t> writer{0};
        std::atomic<bool> finished{false};
        std::thread watcher([&] {
            if (!within([&] {
                    return writer && vrktest::threadWaitsForTerminalRoom(::getpid(), writer, slave_);
                }))
                std::_Exit(11);
            ::kill(::getpid(), SIGTERM);
            if (!within([&] { return finished.load(); })) std::_Exit(12);  // the write never gave way
        });
        DWORD done = 0;
        BOOL wrote = FALSE;
        auto write = [&] {
            writer = ::gettid();
            wrote = WriteConsoleA(kOut, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        };
        if (ownThread) {
            auto ctx = pf::currentPtr();
            std::thread([&] {
                pf::ThreadContextScope scope(ctx);
                write();
            }).join();
        } else {
            write();
        }
        if (!wrote || done != text.size()) std::_Exit(13);
        if (!within([] { return gEndAsked.load(); })) std::_Exit(14);
        if (gEndPoints != 0) std::_Exit(15);
        // Later output goes nowhere, at once; the screen buffer keeps it.
        const std::string later = "later output\n";
        DWORD n = 0;
        if (!WriteConsoleA(kOut, later.data(), static_cast<DWORD>(later.size()), &n, nullptr) ||
            !FillConsoleOutputCharacterA(kOut, 'Z', 3, COORD{0, 0}, &n) ||
            !SetConsoleCursorPosition(kOut, COORD{5, 5}))
            std::_Exit(16);
        CHAR_INFO cell{};
        SMALL_RECT r{0, 0, 0, 0};
        if (!ReadConsoleOutputA(kOut, &cell, COORD{1, 1}, COORD{0, 0}, &r) || cell.Char.AsciiChar != 'Z')
            std::_Exit(17);
        const std::string sent = raw ? text : withCarriageReturns(text);
        const std::string got = receivedSoFar();
        if (got.empty() || got.size() >= sent.size() || sent.compare(0, got.size(), got) != 0) std::_Exit(18);
        con::kbhit();
        if (gEndPoints != 1) std::_Exit(19);
        termios after{};
        if (tcgetattr(slave_, &after) != 0 || after.c_lflag != before.c_lflag ||
            after.c_iflag != before.c_iflag || after.c_oflag != before.c_oflag)
            std::_Exit(20);
        finished = true;
        watcher.join();
        std::_Exit(0);
    }

    // The end asked for while the program holds it (a firmware download): the terminal waits for a
    // reader that is slow, who gets every byte; once nobody reads, the writer waits its patience
    // (10 s without a byte taken), then the output is dropped, the end still not taken. Ends the
    // process with 0 when all of that holds, else with the number of the first step missed.
    [[noreturn]] void aHeldEndWaitsForASlowReader() {
        if (!makeRaw() || !endOnSignals()) std::_Exit(10);
        pf::win32::holdProgramEnd(true);
        ::kill(::getpid(), SIGTERM);
        if (!within([] { return gEndAsked.load(); })) std::_Exit(11);
        const std::string text = manyLines(128 * 1024);
        std::atomic<bool> written{false};
        std::string got;
        std::thread reader([&] { got = readSlowly(text.size(), written); });
        DWORD done = 0;
        const BOOL wrote = WriteConsoleA(kOut, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        written = true;
        reader.join();
        if (!wrote || got != text) std::_Exit(12);
        std::atomic<bool> finished{false};
        std::thread watcher([&] {
            if (!within([&] { return finished.load(); }, std::chrono::seconds(120))) std::_Exit(13);
        });
        const auto start = std::chrono::steady_clock::now();
        if (!WriteConsoleA(kOut, text.data(), static_cast<DWORD>(text.size()), &done, nullptr))
            std::_Exit(14);
        if (std::chrono::steady_clock::now() - start < std::chrono::seconds(9)) std::_Exit(15);
        const std::string later = "later output\n";
        if (!WriteConsoleA(kOut, later.data(), static_cast<DWORD>(later.size()), &done, nullptr))
            std::_Exit(16);
        const std::string dropped = receivedSoFar();
        if (dropped.empty() || dropped.size() >= text.size() || text.compare(0, dropped.size(), dropped) != 0)
            std::_Exit(17);
        if (gEndPoints != 0) std::_Exit(18);
        finished = true;
        watcher.join();
        std::_Exit(0);
    }
};

TEST_F(ConsoleTerminalDeathTest, AnOutputNobodyReadsGivesWayToTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(anOutputNobodyReadsGivesWay(true, false), ::testing::ExitedWithCode(0), "");
}

TEST_F(ConsoleTerminalDeathTest, ATerminalNobodyReadsThatAddsCarriageReturnsGivesWayToTheEndOfAnyThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(anOutputNobodyReadsGivesWay(false, true), ::testing::ExitedWithCode(0), "");
}

TEST_F(ConsoleTerminalDeathTest, AHeldEndWaitsForASlowReaderThenDropsTheOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(aHeldEndWaitsForASlowReader(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
