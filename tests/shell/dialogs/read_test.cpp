// Read: the dialog's enabling and record, and the read worker against data on the virtual drive's
// tape — the MODE SENSE / MODE SELECT pair that sets the block length, READ(6) in fixed and
// variable mode, saving to a file, verification against every generated pattern (the random one
// from the run-time generator seeded once) and against a pattern file, and each way a run fails.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "shell/dialogs/read.h"
#include "shell/settings/shell_dialogs.h"
#include "sim/faults.h"
#include "tests/shell/dialogs/scripted_dialog_fixture.h"

namespace shelltest {
namespace {

using devicetest::bytesHex;
using Bytes = std::vector<BYTE>;

// What a test types and ticks for one run. A test names just the members that differ from the
// defaults, which give a single pass in variable mode with no saving and no verification.
struct ReadInput {
    const char* transfer = "0";
    const char* block = nullptr;  // fixed mode when set
    const char* loops = "1";
    bool sili = false;
    bool save = false;
    int pattern = 0;  // verification with this radio when set
    // When null, the seed field is left as the dialog shows it, so the stored seed is used.
    const char* seed = nullptr;
};

class ReadDialog : public ScriptedDialogFixture {
protected:
    ReadDialog() { keepDataOut_ = true; }  // the tests look at the data sent
    // Records written at BOP in variable mode, then the tape rewound.
    void writeTape(const std::vector<Bytes>& records) {
        // Writing starts at BOP, so each call replaces what earlier calls left. A fatal assertion
        // in this helper returns from the helper only; the calling test goes on and fails at its
        // own checks.
        ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 300), 0u);
        for (const Bytes& r : records) {
            // The const record yields only a const pointer; the copy gives Write6 a writable one.
            Bytes copy = r;
            const DWORD n = static_cast<DWORD>(copy.size());
            // One write per entry keeps the record boundaries, so a later variable-mode READ meets
            // exactly one entry of the vector.
            ASSERT_EQ(g_pCurrentDevice->Write6(0, n, copy.data(), n, 1, 300), 0u);
        }
        // The worker sends no rewind of its own, so the tape must already stand at the first
        // record when the dialog starts it.
        ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 300), 0u);
    }
    // Builds the script that fills in the dialog and presses Execute. The input is captured by
    // value because the script runs later, when the temporary ReadInput passed by the caller is
    // gone.
    static Script read(const ReadInput& in) {
        return [in](afx::ui::DialogScript& s) {
            s.type(IDC_READ_TRANSFER_LENGTH, in.transfer).type(IDC_READ_LOOP_COUNT, in.loops);
            // Ticks are set both ways, not only switched on, because the dialog opens with the
            // settings of the run before. A test that runs it twice would otherwise inherit fixed
            // mode, SILI or verification.
            s.check(IDC_READ_FIXED, in.block ? BST_CHECKED : BST_UNCHECKED);
            if (in.block) s.type(IDC_READ_BLOCK_LENGTH, in.block);
            s.check(IDC_READ_SILI, in.sili ? BST_CHECKED : BST_UNCHECKED);
            // Needs no unchecked branch: the dialog opens with the Save tick clear even after a
            // run that saved.
            if (in.save) s.check(IDC_READ_SAVE);
            s.check(IDC_READ_VERIFY, in.pattern ? BST_CHECKED : BST_UNCHECKED);
            // Comes after the Verify tick because the pattern radios are disabled until that is
            // set.
            if (in.pattern) s.click(in.pattern);
            // Comes after the radio because the seed field is enabled only while verification is
            // on with the random pattern.
            if (in.seed) s.type(IDC_READ_SEED, in.seed);
            s.click(IDC_READ_EXECUTE);
        };
    }
    // The READ(6) commands of the latest run, picked by opcode 0x08. This leaves out the MODE
    // SENSE (0x1A) and MODE SELECT (0x15) that precede the loop, so the size is the number of
    // READs issued, a failed one included.
    std::vector<devicetest::Received> reads() const {
        std::vector<devicetest::Received> v;
        for (const auto& r : sent())
            if (r.cdb[0] == 0x08) v.push_back(r);
        return v;
    }
    // The last two entries of a failed run: the device's request and result texts.
    std::string deviceTexts() const {
        // Describes the device's latest command, so it has to be called before the test sends
        // anything else, such as another writeTape.
        const devicetest::CommandTexts t = devicetest::lastCommandTexts(*g_pCurrentDevice);
        return devicetest::stamps("<TS>" + std::string(t.request.GetString()) + "<TS>" + std::string(t.result.GetString()));
    }
    // Reads a file the run wrote; a path such as C:\saved.bin in the settings is saved.bin in the
    // temporary folder. Binary mode keeps every byte as written, and a file that cannot be opened
    // gives an empty string.
    std::string fileBytes(const std::string& name) {
        std::ifstream f(tmp().file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

// The parentheses select the count-and-value constructor; braces would be taken as a list of two
// elements.
Bytes filled(size_t n, BYTE value) { return Bytes(n, value); }

// Pins the generator to literal bytes. The word pattern is a 16-bit counter from 0 with the high
// byte first, so 5 bytes end in the high byte of word 2. "All ones" means bytes of value 0x01, not
// 0xFF. Seed 0 draws 38 (0x0026) and 7719 (0x1E27), which gives 00 26 1E 27.
TEST(ReadPattern, GeneratedPatternsByteForByte) {
    struct {
        int radio;
        size_t size;
        Bytes expected;
    } cases[] = {
        {IDC_READ_INCR_WORD, 6, {0x00, 0x00, 0x00, 0x01, 0x00, 0x02}},
        {IDC_READ_INCR_WORD, 5, {0x00, 0x00, 0x00, 0x01, 0x00}},
        {IDC_READ_INCR_WORD, 1, {0x00}},
        {IDC_READ_INCR_BYTE, 5, {0x00, 0x01, 0x02, 0x03, 0x04}},
        {IDC_READ_ALL_ZEROS, 3, {0x00, 0x00, 0x00}},
        {IDC_READ_ALL_ONES, 3, {0x01, 0x01, 0x01}},
        {IDC_READ_RANDOM, 4, {0x00, 0x26, 0x1E, 0x27}},  // seed 0: the draws 38 and 7719
        {0, 4, {0x00, 0x26, 0x1E, 0x27}},                // no radio chosen: random
        {IDC_READ_RANDOM, 1, {0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        // The filler 0xEE occurs in none of the expected patterns, so a byte the function leaves
        // unwritten shows up, even in the all-zeros case.
        Bytes b(c.size, 0xEE);
        FillReadPattern(b.data(), b.size(), c.radio, 0);
        EXPECT_EQ(bytesHex(b), bytesHex(c.expected));
    }
    // The byte counter starts over after 255: byte 256 is 0 again and byte 299 is 299 - 256 = 43.
    Bytes bytes(300);
    FillReadPattern(bytes.data(), bytes.size(), IDC_READ_INCR_BYTE, 0);
    EXPECT_EQ(bytes[256], 0);
    EXPECT_EQ(bytes[299], 43);
    // 196,685 bytes, three times past what a 16-bit index could reach, and not a multiple of 256,
    // so the last stretch is a partial one.
    Bytes many(3 * 65536 + 77);
    FillReadPattern(many.data(), many.size(), IDC_READ_INCR_BYTE, 0);
    // ASSERT stops at the first wrong byte; EXPECT could print a message for each of the nearly
    // 200,000.
    for (size_t i = 0; i < many.size(); ++i) ASSERT_EQ(many[i], i % 256) << "byte " << i;
    // 0x20004 bytes are 65,538 words. Words 0 to 65535 use up the 16-bit counter and two more
    // follow, so the last three words are FFFF, 0000 and 0001.
    Bytes words(0x20004);
    FillReadPattern(words.data(), words.size(), IDC_READ_INCR_WORD, 0);
    EXPECT_EQ(bytesHex(Bytes(words.end() - 6, words.end())), "FF FF 00 00 00 01");  // the counter wraps
    // An odd length leaves the last draw half used: 22398 is 0x577E, and only its 57 fits into the
    // seventh byte.
    Bytes odd(7);
    FillReadPattern(odd.data(), odd.size(), IDC_READ_RANDOM, 9);
    // One draw of the run-time generator per pair of bytes, high byte first: seed 9 draws 68, 6151,
    // 18175 and 22398, the last of which gives only its high byte.
    EXPECT_EQ(bytesHex(odd), "00 44 18 07 46 FF 57");
}

// The size in bytes must be formed in 64 bits. 65536 blocks of 65536 bytes are 0x100000000, which
// would become 0 in 32 bits and slip under the limit the dialog checks.
TEST(ReadPattern, TheTransferSizeDoesNotWrap) {
    CReadBlock b;
    b.m_nFixed = IDC_READ_FIXED;
    b.m_nTransferLength = 65536;
    b.m_nBlockLength = 65536;
    EXPECT_EQ(ReadTransferSize(b), 0x100000000ull);
    b.m_nTransferLength = 0;
    // A transfer length of 0 counts as 2 bytes in fixed mode too, not as 0 times the block length.
    EXPECT_EQ(ReadTransferSize(b), 2u);
    // In variable mode the transfer length is already in bytes. The block length is still 65536
    // here and must be ignored.
    b.m_nFixed = 0;
    b.m_nTransferLength = 777;
    EXPECT_EQ(ReadTransferSize(b), 777u);
}

// Follows one fixed-mode run from controls to drive, log and settings: one MODE SENSE, one MODE
// SELECT carrying the new block length, then one READ per loop.
TEST_F(ReadDialog, FixedBlocksSetTheBlockLengthThenReadEachTime) {
    // 12 records of 512 bytes are just enough for 3 loops of 4 blocks.
    writeTape(std::vector<Bytes>(12, filled(512, 0x5A)));
    drive_->clear();
    auto dialog = run(ID_SCSI_READ, IDD_READ, read({.transfer = "4", .block = "512", .loops = "3"}));
    EXPECT_EQ(dialog.result, IDOK);
    auto got = sent();
    ASSERT_EQ(got.size(), 5u);
    // MODE SENSE asks for 0x1C = 28 bytes; the MODE SELECT below sends the same number back.
    EXPECT_EQ(bytesHex(got[0].cdb), "1A 00 0F 00 1C 00");
    EXPECT_EQ(got[0].timeout, 300u);
    EXPECT_EQ(bytesHex(got[1].cdb), "15 10 00 00 1C 00");
    ASSERT_EQ(got[1].dataOut.size(), 28u);
    // The first header byte is the mode data length. MODE SENSE fills it in, but it is reserved in
    // MODE SELECT, so the worker has to clear it before sending the data back.
    EXPECT_EQ(got[1].dataOut[0], 0);
    // The 4-byte header is followed by the block descriptor, whose last three bytes hold the block
    // length: offsets 9 to 11. 00 02 00 is 512.
    EXPECT_EQ(bytesHex(Bytes(got[1].dataOut.begin() + 9, got[1].dataOut.begin() + 12)), "00 02 00");
    for (int i = 2; i < 5; ++i) {
        // Bit 0 of byte 1 is the fixed bit, which makes the transfer length count blocks: 4 blocks
        // of 512 give the 2048 bytes expected at the drive.
        EXPECT_EQ(bytesHex(got[i].cdb), "08 01 00 00 04 00");
        EXPECT_EQ(got[i].length, 2048u);
        EXPECT_EQ(got[i].timeout, 300u);
    }
    EXPECT_EQ(drive_->modeSettings().blockLength, 512u);
    // The whole log is compared, so an extra, missing or reordered line fails the test.
    EXPECT_EQ(newLog(),
              "\n<TS>Read\n<TS>Fixed transfers: ENABLED\n<TS>Logical block size: 512(0x000200) bytes\n"
              "<TS>Data persistence disabled\n<TS>SILI disabled\n<TS>Data verification disabled\n"
              "<TS>Completed command count: 3\n");
    const CReadSettings& r = *g_Settings.m_pReadSettings;
    // A ticked box is stored as its control ID and a clear one as 0, not as 1 and 0.
    EXPECT_EQ(r.m_nFixed, IDC_READ_FIXED);
    EXPECT_EQ(r.m_nTransferLength, 4u);
    EXPECT_EQ(r.m_nBlockLength, 512u);
    EXPECT_EQ(r.m_nLoopCount, 3u);
    EXPECT_EQ(r.m_nVerify, 0);
}

// In variable mode the typed length is a byte count, and 0 stands for a READ of 2 bytes.
TEST_F(ReadDialog, VariableModeReadsTheTransferLengthInBytesAndTwoForZero) {
    writeTape({filled(2, 1), filled(2, 2), filled(700, 3)});
    drive_->clear();
    run(ID_SCSI_READ, IDD_READ, read({.transfer = "0", .loops = "2", .sili = true}));
    auto r = reads();
    ASSERT_EQ(r.size(), 2u);
    // Byte 1 is 02: the SILI bit set and the fixed bit clear. The length is 2 although 0 was
    // typed.
    EXPECT_EQ(bytesHex(r[0].cdb), "08 02 00 00 02 00");
    EXPECT_EQ(r[0].length, 2u);
    // Entry 1 is the MODE SELECT, which is sent in variable mode as well.
    EXPECT_EQ(sent()[1].dataOut[0], 0);
    // In variable mode this line shows the typed transfer length, so it says 0 while each READ
    // asks for 2 bytes.
    EXPECT_NE(newLog().find("<TS>Fixed transfers: DISABLED\n<TS>Logical block size: 0(0x000000) bytes\n"
                            "<TS>Data persistence disabled\n<TS>SILI enabled\n"),
              std::string::npos)
        << newLog();
    EXPECT_NE(newLog().find("<TS>Completed command count: 2\n"), std::string::npos);

    // The two READs above took the 2-byte records, so the 700-byte record is next. 700 is 0x02BC,
    // and SILI is now clear.
    run(ID_SCSI_READ, IDD_READ, read({.transfer = "700"}));
    ASSERT_EQ(reads().size(), 1u);
    EXPECT_EQ(bytesHex(reads()[0].cdb), "08 00 00 02 BC 00");
    EXPECT_EQ(reads()[0].length, 700u);
}

// The data on tape is spelled out instead of taken from FillReadPattern, so an error in the
// generator cannot cancel itself out. Both records of a case are equal: the pattern starts anew
// for each READ, and the random one does not go on to further draws.
TEST_F(ReadDialog, EveryGeneratedPatternVerifiesTheDataWrittenWithIt) {
    struct {
        int radio;
        Bytes data;
        const char* lines;
    } cases[] = {
        {IDC_READ_INCR_WORD, {0x00, 0x00, 0x00, 0x01, 0x00, 0x02}, "<TS>Data pattern: INCREMENTING WORD\n"},
        {IDC_READ_INCR_BYTE, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}, "<TS>Data pattern: INCREMENTING BYTE\n"},
        {IDC_READ_ALL_ZEROS, filled(6, 0x00), "<TS>Data pattern: ALL ZERO'S\n"},
        {IDC_READ_ALL_ONES, filled(6, 0x01), "<TS>Data pattern: ALL ONE'S\n"},
        // Seed 713 draws 2366, 3621 and 11640.
        {IDC_READ_RANDOM, {0x09, 0x3E, 0x0E, 0x25, 0x2D, 0x78}, "<TS>Random number generator seed: 713\n<TS>Data pattern: RANDOM\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        writeTape({c.data, c.data});
        run(ID_SCSI_READ, IDD_READ, read({.transfer = "6", .loops = "2", .pattern = c.radio, .seed = "713"}));
        EXPECT_EQ(reads().size(), 2u);
        // A mismatch would have brought up a message box.
        EXPECT_TRUE(boxes().empty());
        // The searched text runs unbroken from the SILI line to the requested count, so a seed
        // line logged for any pattern but the random one breaks the match.
        EXPECT_NE(newLog().find(std::string("<TS>SILI disabled\n<TS>Data verification enabled\n") + c.lines +
                                "<TS>Requested command count: 2\n"),
                  std::string::npos)
            << newLog();
        EXPECT_NE(newLog().find("<TS>Completed command count: 2\n"), std::string::npos) << newLog();
        EXPECT_EQ(g_Settings.m_pReadSettings->m_nPattern, c.radio);
    }
    EXPECT_EQ(g_Settings.m_pReadSettings->m_nSeed, 713u);  // typed while "Random" enabled its field
}

TEST_F(ReadDialog, ProgressFollowsTheCommandsOrThePasses) {
    using Steps = std::vector<WPARAM>;
    // The start notice's 0, the 0 before the loop, one value per command (or pass), the value of
    // the completed count, the end notice's 0.
    writeTape(std::vector<Bytes>(3, filled(16, 0x01)));
    {
        // The relay has to exist before the run, or the start notice's 0 would be missed.
        ProgressRelay relay(frame());
        run(ID_SCSI_READ, IDD_READ, read({.transfer = "16", .loops = "3"}));
        EXPECT_EQ(reads().size(), 3u);
        EXPECT_NE(newLog().find("<TS>Completed command count: 3\n"), std::string::npos) << newLog();
        // Percentages are cut to whole numbers: 1 of 3 gives 33 and 2 of 3 gives 66. The second
        // 100 is the completed count.
        EXPECT_EQ(relay.progress, (Steps{0, 0, 33, 66, 100, 100, 0}));
    }
    // A failed READ ends the loop: the last value is that of the commands completed before it.
    writeTape(std::vector<Bytes>(4, filled(16, 0x01)));
    {
        // The opcode filter makes nth count READs alone, so the mode commands before the loop do
        // not shift it.
        auto medium = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                   sim::Sense::fixed(sim::key::kMediumError, sim::asc::kUnrecoveredReadError),
                                                   {.opcode = 0x08, .nth = 3});
        ProgressRelay relay(frame());
        run(ID_SCSI_READ, IDD_READ, read({.transfer = "16", .loops = "4"}));
        EXPECT_EQ(reads().size(), 3u);
        // Two of four commands succeed, giving 25 and 50. The failed third adds no step of its
        // own, and the final value repeats 50.
        EXPECT_EQ(relay.progress, (Steps{0, 0, 25, 50, 50, 0}));
    }
    // With a pattern file, one value after each pass.
    tmp().write("pattern.bin", std::string(32, '\x01'));
    g_Settings.m_pReadSettings->SetPatternFile("C:\\pattern.bin");
    writeTape(std::vector<Bytes>(4, filled(16, 0x01)));
    {
        ProgressRelay relay(frame());
        run(ID_SCSI_READ, IDD_READ, read({.transfer = "16", .loops = "2", .pattern = IDC_READ_FILE_CONTENTS}));
        EXPECT_EQ(reads().size(), 4u);
        EXPECT_TRUE(boxes().empty());
        // Four READs but only two steps, 50 and 100, since progress counts passes here; then the
        // final 100 and the end notice.
        EXPECT_EQ(relay.progress, (Steps{0, 0, 50, 100, 100, 0}));
    }
}

// Once a run with a pattern file has failed, its remaining passes are not gone through: with a
// large file count the worker would otherwise stay busy reading the file over and over.
TEST_F(ReadDialog, AFailedRunWithAPatternFileGoesThroughNoFurtherPasses) {
    using Steps = std::vector<WPARAM>;
    tmp().write("pattern.bin", std::string(32, '\x01'));
    g_Settings.m_pReadSettings->SetPatternFile("C:\\pattern.bin");
    // Eight records cover all 4 passes of 2 READs, so a run that ends after one READ was ended by
    // the failure and not by the end of the data.
    writeTape(std::vector<Bytes>(8, filled(16, 0x01)));
    {
        // The READ of the first pass fails: that pass ends the run.
        auto medium = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                   sim::Sense::fixed(sim::key::kMediumError, sim::asc::kUnrecoveredReadError),
                                                   {.opcode = 0x08, .nth = 1});
        ProgressRelay relay(frame());
        run(ID_SCSI_READ, IDD_READ, read({.transfer = "16", .loops = "4", .pattern = IDC_READ_FILE_CONTENTS}));
        EXPECT_EQ(reads().size(), 1u);
        // Unlike a failed READ without a pattern file, the failed pass still counts: 1 of 4 gives
        // 25, and the final value repeats it.
        EXPECT_EQ(relay.progress, (Steps{0, 0, 25, 25, 0}));
        EXPECT_EQ(newLog().find("Completed command count"), std::string::npos) << newLog();
    }
    {
        // The MODE SENSE before the loop fails: no pass at all.
        auto sense = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                  sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                                  {.opcode = 0x1A});
        ProgressRelay relay(frame());
        run(ID_SCSI_READ, IDD_READ, read({.transfer = "16", .loops = "4", .pattern = IDC_READ_FILE_CONTENTS}));
        EXPECT_TRUE(reads().empty());
        // Nothing but the start notice, the 0 before the loop, the final value for no passes, and
        // the end notice.
        EXPECT_EQ(relay.progress, (Steps{0, 0, 0, 0}));
    }
}

// A mismatch found by the worker ends the run like a failed command, although the drive completed
// the READ without an error.
TEST_F(ReadDialog, AComparisonErrorStopsTheRunAtItsByte) {
    writeTape(std::vector<Bytes>(3, filled(64, 0x01)));
    drive_->clear();
    // Alters byte 5 of the second READ only; the first must pass verification.
    auto corrupt = drive_->faults().corruptData(5, 0xFF, {.opcode = 0x08, .nth = 2});
    run(ID_SCSI_READ, IDD_READ, read({.transfer = "64", .loops = "3", .pattern = IDC_READ_ALL_ONES}));
    // The third READ is never issued.
    EXPECT_EQ(reads().size(), 2u);
    ASSERT_EQ(boxes().size(), 1u);
    // The offset counts from 0 within the one transfer, not from the start of the run: byte 5 of
    // the second READ is reported as 5, not 69.
    EXPECT_EQ(boxes()[0].text, "Comparison error @ byte #5 (0x0005) Data Verification Error");
    EXPECT_TRUE(boxes()[0].fromWorker);
    const std::string log = newLog();
    EXPECT_EQ(log.find("Completed command count"), std::string::npos) << log;
    const std::string tail = "<TS>Requested command count: 3\n" + deviceTexts();
    // Without this check a log shorter than the tail would make the unsigned subtraction wrap, and
    // substr would throw.
    ASSERT_GE(log.size(), tail.size());
    // The device texts follow the requested count directly and end the log, with no completed
    // count between them.
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
}

TEST_F(ReadDialog, APatternFileIsComparedChunkByChunkAndTheDataIsSaved) {
    std::string file(10000, '\0');
    // The values repeat every 251 bytes, which does not divide 4096, so the chunks differ: chunk0
    // starts with 0 and chunk1 with 4096 * 7 % 251 = 58. Comparing every READ with the start of
    // the file would therefore fail.
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>((i * 7) % 251);
    tmp().write("pattern.bin", file);
    const Bytes chunk0(file.begin(), file.begin() + 4096), chunk1(file.begin() + 4096, file.begin() + 8192);
    // Two passes over the two whole chunks; the second pass expects the file from its start again.
    writeTape({chunk0, chunk1, chunk0, chunk1});
    g_Settings.m_pReadSettings->SetPatternFile("C:\\pattern.bin");
    g_Settings.m_pReadSettings->SetOutputFile("C:\\saved.bin");

    run(ID_SCSI_READ, IDD_READ,
        read({.transfer = "4096", .loops = "2", .save = true, .pattern = IDC_READ_FILE_CONTENTS}));
    // Two READs a pass: the last 1,808 bytes of the file are never compared.
    EXPECT_EQ(reads().size(), 4u);
    EXPECT_TRUE(boxes().empty());
    // With a pattern file both counts are passes, not commands: 2 is logged although 4 READs were
    // sent.
    EXPECT_EQ(newLog(),
              "\n<TS>Read\n<TS>Fixed transfers: DISABLED\n<TS>Logical block size: 4096(0x001000) bytes\n"
              "<TS>Data persistence enabled\n<TS>Save to...\"C:\\saved.bin\"\n<TS>SILI disabled\n"
              "<TS>Data verification enabled\n<TS>Data pattern: READ FROM FILE\n<TS>Requested file count: 2\n"
              "<TS>Completed command count: 2\n");
    const std::string saved = fileBytes("saved.bin");
    // 4 READs of 4096 bytes: the second pass is added after the first instead of overwriting it.
    ASSERT_EQ(saved.size(), 16384u);
    EXPECT_EQ(saved.substr(0, 8192), file.substr(0, 8192));
    EXPECT_EQ(saved.substr(8192), file.substr(0, 8192));

    // A difference in the second pass: its own message, no further READ.
    writeTape({chunk0, chunk1, chunk0, chunk1});
    // The third READ is the first of the second pass, and 4095 is the last byte of its chunk, so
    // the comparison has to cover the chunk to its end.
    auto corrupt = drive_->faults().corruptData(4095, 0x01, {.opcode = 0x08, .nth = 3});
    run(ID_SCSI_READ, IDD_READ, read({.transfer = "4096", .loops = "2", .pattern = IDC_READ_FILE_CONTENTS}));
    EXPECT_EQ(reads().size(), 3u);
    ASSERT_EQ(boxes().size(), 1u);
    // With a pattern file the text has a line break before its last words, where the generated
    // patterns have only a space.
    EXPECT_EQ(boxes()[0].text, "Comparison error @ byte #4095 (0x0FFF) \nData Verification Error");
    EXPECT_EQ(newLog().find("Completed command count"), std::string::npos) << newLog();
}

// Each case breaks one file. The other path is set too but not used, because its tick or radio is
// off.
TEST_F(ReadDialog, FilesThatCannotBeOpenedFailTheRunBeforeAnyRead) {
    struct {
        const char* name;
        ReadInput input;
        const char* output;
        const char* pattern;
        const char* lines;
    } cases[] = {
        {"output", {.transfer = "16", .save = true}, "C:\\no such folder\\out.bin", "C:\\input.bin",
         "<TS>Data persistence enabled\n<TS>Save to...\"C:\\no such folder\\out.bin\"\n"},
        {"pattern", {.transfer = "16", .pattern = IDC_READ_FILE_CONTENTS}, "C:\\output.bin", "C:\\missing.bin",
         "<TS>Data pattern: READ FROM FILE\n<TS>Requested file count: 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.m_pReadSettings->SetOutputFile(c.output);
        g_Settings.m_pReadSettings->SetPatternFile(c.pattern);
        run(ID_SCSI_READ, IDD_READ, read(c.input));
        ASSERT_EQ(boxes().size(), 1u);  // the framework's file-error message
        EXPECT_TRUE(boxes()[0].fromWorker);
        EXPECT_TRUE(reads().empty());
        // MODE SENSE and MODE SELECT go out before either file is opened, so the drive keeps the
        // new block length although the run fails.
        ASSERT_EQ(sent().size(), 2u);  // the block length is still set
        const std::string log = newLog();
        EXPECT_NE(log.find(c.lines), std::string::npos) << log;
        EXPECT_EQ(log.find("Completed command count"), std::string::npos) << log;
        // The log still ends with the device texts, here those of the MODE SELECT, the last
        // command sent.
        EXPECT_EQ(log.substr(log.size() - deviceTexts().size()), deviceTexts());
    }
}

// Compares a failure before the loop with one inside it. The first still logs a completed count of
// 0; the second logs no count.
TEST_F(ReadDialog, AFailedModeSenseOrReadEndsTheRunWithTheDeviceTexts) {
    {
        auto fault = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                  sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                                  {.opcode = 0x1A});
        run(ID_SCSI_READ, IDD_READ, read({.transfer = "16", .loops = "5"}));
        ASSERT_EQ(sent().size(), 1u);  // no MODE SELECT, no READ
        const std::string log = newLog();
        const std::string texts = deviceTexts();
        EXPECT_NE(texts.find("CDB: 1A 00 0F 00 1C 00"), std::string::npos) << texts;
        // Right after the failure and again at the end.
        EXPECT_NE(log.find("<TS>Data verification disabled\n<TS>Completed command count: 0\n" + texts + texts),
                  std::string::npos)
            << log;
    }
    // Three records for 5 loops are enough, because the fault ends the run at the second READ.
    writeTape({filled(16, 9), filled(16, 9), filled(16, 9)});
    auto medium = drive_->faults().failCommand(sim::status::kCheckCondition,
                                               sim::Sense::fixed(sim::key::kMediumError, sim::asc::kUnrecoveredReadError),
                                               {.opcode = 0x08, .nth = 2});
    run(ID_SCSI_READ, IDD_READ, read({.transfer = "16", .loops = "5"}));
    EXPECT_EQ(reads().size(), 2u);
    const std::string log = newLog();
    EXPECT_EQ(log.find("Completed command count"), std::string::npos) << log;
    EXPECT_NE(deviceTexts().find("CDB: 08 00 00 00 10 00"), std::string::npos) << deviceTexts();
    EXPECT_EQ(log.substr(log.size() - deviceTexts().size()), deviceTexts());
}

// Starts the dialog by hand instead of through run(), because Stop Test has to be clicked while
// the worker is still reading.
TEST_F(ReadDialog, StopTestEndsTheLoopAndLogsTheTerminationOnce) {
    writeTape(std::vector<Bytes>(50, filled(32, 7)));
    drive_->clear();
    drv().clearRecords();
    // The script must be in place before the command opens the dialog.
    read({.transfer = "32", .loops = "1000"})(drv().onDialog(IDD_READ));
    ASSERT_TRUE(drv().command(ID_SCSI_READ));
    // Six commands are the two mode commands and four READs, so the stop comes when the loop is
    // well under way.
    ASSERT_TRUE(drv().runUntil([this] { return drive_->count() >= 6; }, 600000));
    EXPECT_TRUE(drv().click(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST));
    // The log and the abort flag are final only once the worker has ended.
    awaitWorkers();
    const std::string log = logText();
    // Fewer than the 50 records on tape, so it was the stop that ended the loop and not the end of
    // the data.
    EXPECT_LT(drive_->count(), 40u);
    const std::string stop = "-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n";
    ASSERT_NE(log.find(stop), std::string::npos);
    // The first and last occurrence coincide, so the line was logged once.
    EXPECT_EQ(log.find(stop), log.rfind(stop));
    EXPECT_EQ(log.substr(log.size() - stop.size()), stop);
    // The flag has to be back at 0, or the next run would look aborted from its start.
    EXPECT_EQ(g_bUserAbort.load(), 0);
}

TEST_F(ReadDialog, AFixedTransferLargerThanOneRequestIsRefusedBeforeAnythingIsSent) {
    CString max;
    max.Format("%u", g_nMaxTransferLength);
    auto dialog = run(ID_SCSI_READ, IDD_READ, [&max](auto& s) {
        // Each value is the highest its own field accepts, so only the check of the product can
        // refuse them.
        s.check(IDC_READ_FIXED).type(IDC_READ_TRANSFER_LENGTH, max).type(IDC_READ_BLOCK_LENGTH, max);
        // The dialog has to be seen open before Cancel; the result alone would not tell when it
        // closed.
        s.click(IDC_READ_EXECUTE).then([](CWnd& dlg) { EXPECT_TRUE(dlg.IsWindowVisible()); }).cancel();
    });
    EXPECT_EQ(dialog.result, IDCANCEL);
    ASSERT_EQ(boxes().size(), 1u);
    CString message;
    message.Format("Transfer length x block length must not exceed %u bytes.", g_nMaxTransferLength);
    EXPECT_EQ(boxes()[0].text, message);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(newLog(), "");
    // A refused Execute stores nothing: the settings still hold variable mode and the length of
    // 65536 they had before.
    EXPECT_EQ(g_Settings.m_pReadSettings->m_nFixed, 0);
    EXPECT_EQ(g_Settings.m_pReadSettings->m_nTransferLength, 65536u);

    // Each length alone stays within its range check.
    CString tooLong;
    tooLong.Format("%u", g_nMaxTransferLength + 1);
    run(ID_SCSI_READ, IDD_READ,
        [&tooLong](auto& s) { s.type(IDC_READ_TRANSFER_LENGTH, tooLong).click(IDC_READ_EXECUTE).cancel(); });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Please enter an integer between 0 and " + max + ".");
    // The seed can be typed once Verify is ticked because Random is the stored pattern.
    run(ID_SCSI_READ, IDD_READ, [](auto& s) {
        s.check(IDC_READ_VERIFY).type(IDC_READ_SEED, "1000").click(IDC_READ_EXECUTE).cancel();
    });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Please enter an integer between 0 and 999.");
    // A loop count of 0 is refused, so a run always has at least one pass.
    run(ID_SCSI_READ, IDD_READ, [](auto& s) { s.type(IDC_READ_LOOP_COUNT, "0").click(IDC_READ_EXECUTE).cancel(); });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Please enter an integer between 1 and 4294967295.");
    EXPECT_TRUE(sent().empty());
}

TEST_F(ReadDialog, TheControlsFollowTheTicksAndRadios) {
    g_Settings.m_pReadSettings->SetOutputFile("C:\\before.bin");
    // Answers are used up in the order they are queued, so it must match the order of the Browse
    // clicks in the script.
    drv().answerFileDialog("C:\\pattern.dat");  // the pattern's Browse... comes first
    drv().answerFileDialog("C:\\chosen.bin");
    auto dialog = run(ID_SCSI_READ, IDD_READ, [](auto& s) {
        s.then([](CWnd& dlg) {
            // A new installation: only the transfer length, the ticks and the loop count.
            for (int id : {IDC_READ_BLOCK_LENGTH, IDC_READ_PATTERN_GROUP, IDC_READ_RANDOM, IDC_READ_SEED,
                           IDC_READ_OUTPUT_FILE, IDC_READ_OUTPUT_BROWSE, IDC_READ_PATTERN_BROWSE})
                EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowEnabled()) << id;
            EXPECT_TRUE(dlg.GetDlgItem(IDC_READ_LOOP_COUNT)->IsWindowEnabled());
        });
        s.check(IDC_READ_FIXED).then([](CWnd& dlg) {
            EXPECT_TRUE(dlg.GetDlgItem(IDC_READ_BLOCK_LENGTH)->IsWindowEnabled());
            EXPECT_TRUE(dlg.GetDlgItem(IDC_READ_BLOCK_LABEL)->IsWindowEnabled());
        });
        s.check(IDC_READ_VERIFY).then([](CWnd& dlg) {
            EXPECT_TRUE(dlg.GetDlgItem(IDC_READ_ALL_ONES)->IsWindowEnabled());
            EXPECT_TRUE(dlg.GetDlgItem(IDC_READ_SEED)->IsWindowEnabled());  // "Random" is the stored choice
            EXPECT_FALSE(dlg.GetDlgItem(IDC_READ_PATTERN_FILE)->IsWindowEnabled());
        });
        // Seed and pattern file exclude each other: choosing the file disables the seed and
        // enables the path with its Browse button.
        s.click(IDC_READ_FILE_CONTENTS).then([](CWnd& dlg) {
            EXPECT_FALSE(dlg.GetDlgItem(IDC_READ_SEED)->IsWindowEnabled());
            EXPECT_TRUE(dlg.GetDlgItem(IDC_READ_PATTERN_BROWSE)->IsWindowEnabled());
            CString text;
            dlg.GetDlgItemText(IDC_READ_PATTERN_FILE, text);
            EXPECT_EQ(text, "C:\\input.bin");
        });
        s.click(IDC_READ_PATTERN_BROWSE);
        s.check(IDC_READ_SAVE).then([](CWnd& dlg) {
            EXPECT_TRUE(dlg.GetDlgItem(IDC_READ_OUTPUT_FILE)->IsWindowEnabled());
            EXPECT_TRUE(dlg.GetDlgItem(IDC_READ_OUTPUT_BROWSE)->IsWindowEnabled());
        });
        s.click(IDC_READ_OUTPUT_BROWSE);
        s.click(IDC_READ_INCR_BYTE).then([](CWnd& dlg) {
            EXPECT_FALSE(dlg.GetDlgItem(IDC_READ_PATTERN_FILE)->IsWindowEnabled());
        });
        s.check(IDC_READ_VERIFY, BST_UNCHECKED).then([](CWnd& dlg) {
            EXPECT_FALSE(dlg.GetDlgItem(IDC_READ_INCR_WORD)->IsWindowEnabled());
            EXPECT_FALSE(dlg.GetDlgItem(IDC_READ_PATTERN_GROUP)->IsWindowEnabled());
        });
        s.cancel();
    });
    // The chosen paths stay in their fields, even in the pattern field, which was disabled again
    // afterwards.
    EXPECT_EQ(dialog.control(IDC_READ_OUTPUT_FILE)->text, "C:\\chosen.bin");
    EXPECT_EQ(dialog.control(IDC_READ_PATTERN_FILE)->text, "C:\\pattern.dat");
    auto files = drv().fileDialogs();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].request.filter, "All Files (*.*)|*.*||");
    // Each file dialog opens with the path its field held at the time.
    EXPECT_EQ(files[0].request.fileName, "C:\\input.bin");
    EXPECT_EQ(files[0].request.defaultExt, "");
    EXPECT_EQ(files[1].request.filter, "Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||");
    EXPECT_EQ(files[1].request.defaultExt, "bin");
    EXPECT_EQ(files[1].request.fileName, "C:\\before.bin");
    // The output file too is chosen with an Open dialog, not a Save As one.
    EXPECT_TRUE(files[1].request.open);
    EXPECT_TRUE(files[1].request.flags & OFN_HIDEREADONLY);
    EXPECT_EQ(g_Settings.m_pReadSettings->GetOutputFile(), "C:\\before.bin");  // cancelled
}

// The Save tick is the one setting not shown again. It is stored, yet the dialog opens with it
// clear, so another run leaves the file alone until the user ticks it anew.
TEST_F(ReadDialog, ReopenedAfterARunThatSavedTheSaveTickIsClearAndThePathShown) {
    writeTape({filled(8, 1)});
    g_Settings.m_pReadSettings->SetOutputFile("C:\\kept.bin");
    run(ID_SCSI_READ, IDD_READ, read({.transfer = "8", .save = true, .pattern = IDC_READ_ALL_ONES}));
    EXPECT_EQ(fileBytes("kept.bin"), std::string(8, '\x01'));
    EXPECT_EQ(g_Settings.m_pReadSettings->m_nSave, IDC_READ_SAVE);
    auto again = run(ID_SCSI_READ, IDD_READ, [](auto& s) { s.cancel(); });
    EXPECT_EQ(again.control(IDC_READ_SAVE)->check, BST_UNCHECKED);
    EXPECT_EQ(again.control(IDC_READ_OUTPUT_FILE)->text, "C:\\kept.bin");
    // The path is shown but disabled, since its tick is clear.
    EXPECT_FALSE(again.control(IDC_READ_OUTPUT_FILE)->enabled);
    EXPECT_EQ(again.control(IDC_READ_VERIFY)->check, BST_CHECKED);
    EXPECT_EQ(again.control(IDC_READ_ALL_ONES)->check, BST_CHECKED);
    EXPECT_TRUE(again.control(IDC_READ_ALL_ONES)->enabled);
    EXPECT_FALSE(again.control(IDC_READ_SEED)->enabled);

    // Run without verification: the pattern stays chosen for the next time.
    run(ID_SCSI_READ, IDD_READ, [](auto& s) { s.check(IDC_READ_VERIFY, BST_UNCHECKED).click(IDC_READ_EXECUTE); });
    // Only the Verify tick is cleared by such a run; the radio's ID is stored even while its group
    // is disabled.
    EXPECT_EQ(g_Settings.m_pReadSettings->m_nPattern, IDC_READ_ALL_ONES);
}

}  // namespace
}  // namespace shelltest
