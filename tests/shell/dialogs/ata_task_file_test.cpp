// The ATA task file dialog, its worker and the three fixed ATA commands against a SATA virtual
// drive: registers, data phase, pattern and time-out in, the task file, direction, length, data and
// time-out at the drive, the worker's lines; the refusal of ATAPI PACKET; typed sizes that are
// negative or larger than one request can carry refused before anything is sized or sent.
#include <gtest/gtest.h>

#include "shell/dialogs/ata_task_file.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "tests/shell/dialogs/chosen_drive_fixture.h"

namespace shelltest {
namespace {

// Kept in task-file order, so an index here is the register's place in the task file: the command
// is index 6, the same slot the worker test fills through taskFile[6]. The bytes the drive reports
// have an eighth place that no control sets, 00 in each case of this file.
constexpr int kRegisters[7] = {IDC_ATA_FEATURES,     IDC_ATA_SECTOR_COUNT,  IDC_ATA_SECTOR_NUMBER, IDC_ATA_CYLINDER_LOW,
                               IDC_ATA_CYLINDER_HIGH, IDC_ATA_DEVICE_HEAD, IDC_ATA_COMMAND};

class AtaTaskFileDialog : public ChosenDriveFixture {
protected:
    // The base set-up has to run first. startConnected ends with mark(), so a test begins with an
    // empty drive record and an empty log slice.
    void SetUp() override {
        ChosenDriveFixture::SetUp();
        startConnected("VRK-M2/MORVALE/SATA", true);
    }
    static std::string taskFile(const devicetest::Received& r) {
        return hex(std::vector<uint8_t>(r.taskFile.begin(), r.taskFile.end()));
    }
};

// Expected data for the byte pattern, which restarts after 255: with n = 300, byte 255 is FF, byte
// 256 is 00 and the last byte is 43 (2B).
std::vector<uint8_t> incrementingBytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i % 256);
    return v;
}

TEST_F(AtaTaskFileDialog, RegistersPhaseAndPatternReachTheDrive) {
    struct Case {
        const char* name;
        std::vector<const char*> registers;  // typed, in task-file order
        int phase;
        const char* size;
        int pattern;  // 0: left as it opens (Incrementing Word)
        // 0 leaves the radio as it opens, which is the short time-out; those cases expect 30 at
        // the drive, against 300 for medium and 1200 for long.
        int timeoutRadio;
        // Shows how typed text becomes a byte: "0xEC", "ec" and "EC" all give EC, "1ff" keeps its
        // low byte FF, and "zz" and the empty text give 00.
        const char* sentTaskFile;
        sim::DataDirection direction;
        uint32_t length;
        uint32_t timeout;
        // Compared for data-out cases only. Five bytes of words are 0000, 0001 and the high byte
        // of 0002, hence 0 0 0 1 0; "all ones" means bytes of value 1, not FF.
        std::vector<uint8_t> dataOut;
        // Only the beginning of the log is compared, so a case may list just the lines that matter
        // to it and leave out the outcome line.
        const char* lines;
    } cases[] = {
        {"identify packet device", {"0", "0", "0", "0", "0", "0", "a1"}, IDC_ATA_DATA_IN, "512", 0,
         IDC_ATA_MEDIUM_TIMEOUT, "00 00 00 00 00 00 A1 00", sim::DataDirection::In, 512, 300, {},
         "\n<TS>ATA TaskFile\n<TS>Medium ATA timeout being used\n<TS>Data-in phase associated with this task file"},
        {"register texts", {"0xEC", "ec", "EC", "1ff", "zz", "", "E5"}, IDC_ATA_NO_DATA, "", 0, 0,
         "EC EC EC FF 00 00 E5 00", sim::DataDirection::None, 0, 30, {},
         "\n<TS>ATA TaskFile\n<TS>Short ATA timeout being used\n<TS>No data phase associated with this task file"},
        {"five bytes of words", {"0", "1", "0", "0", "0", "0", "30"}, IDC_ATA_DATA_OUT, "5", 0,
         IDC_ATA_LONG_TIMEOUT, "00 01 00 00 00 00 30 00", sim::DataDirection::Out, 5, 1200, {0, 0, 0, 1, 0},
         "\n<TS>ATA TaskFile\n<TS>Long ATA timeout being used\n<TS>Data-out phase associated with this task file"},
        {"one byte of words", {"0", "0", "0", "0", "0", "0", "30"}, IDC_ATA_DATA_OUT, "1", 0, 0,
         "00 00 00 00 00 00 30 00", sim::DataDirection::Out, 1, 30, {0}, "\n<TS>ATA TaskFile\n"},
        {"incrementing bytes", {"0", "0", "0", "0", "0", "0", "30"}, IDC_ATA_DATA_OUT, "300",
         IDC_ATA_INCREMENTING_BYTE, 0, "00 00 00 00 00 00 30 00", sim::DataDirection::Out, 300, 30,
         incrementingBytes(300), "\n<TS>ATA TaskFile\n"},
        {"all zeros", {"0", "0", "0", "0", "0", "0", "30"}, IDC_ATA_DATA_OUT, "4", IDC_ATA_ALL_ZEROS, 0,
         "00 00 00 00 00 00 30 00", sim::DataDirection::Out, 4, 30, {0, 0, 0, 0}, "\n<TS>ATA TaskFile\n"},
        {"all ones", {"0", "0", "0", "0", "0", "0", "30"}, IDC_ATA_DATA_OUT, "3", IDC_ATA_ALL_ONES, 0,
         "00 00 00 00 00 00 30 00", sim::DataDirection::Out, 3, 30, {1, 1, 1}, "\n<TS>ATA TaskFile\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reads the log and the drive from here on, which keeps the seven cases
        // independent although they share one connection.
        mark();
        // The steps are scripted before the command is chosen and are played once the dialog opens
        // inside run().
        auto& s = drv().onDialog(IDD_ATA_TASKFILE);
        for (size_t i = 0; i < c.registers.size(); ++i) s.type(kRegisters[i], c.registers[i]);
        s.click(c.phase);
        // The size is typed only for the phase that enables its edit, after that phase has been
        // clicked; for the no-data case both edits are disabled.
        if (c.phase == IDC_ATA_DATA_IN) s.type(IDC_ATA_IN_SIZE, c.size);
        if (c.phase == IDC_ATA_DATA_OUT) s.type(IDC_ATA_OUT_SIZE, c.size);
        if (c.pattern) s.click(c.pattern);
        if (c.timeoutRadio) s.click(c.timeoutRadio);
        s.click(IDC_ATA_EXECUTE);
        run(ID_ATA_CUSTOM_TASKFILE);
        EXPECT_EQ(lastDialog().result, IDOK);
        // The dialog closes before the exchange is over, so the drive's record and the log may be
        // read only after this wait.
        waitForWorker();
        expectAllStepsDone();

        auto got = received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0].ata);
        EXPECT_EQ(taskFile(got[0]), c.sentTaskFile);
        EXPECT_EQ(got[0].direction, c.direction);
        EXPECT_EQ(got[0].length, c.length);
        EXPECT_EQ(got[0].timeout, c.timeout);
        auto out = ataDrive_->ataDataOut();
        if (c.direction == sim::DataDirection::Out) {
            ASSERT_EQ(out.size(), 1u);
            // Compared as hex text, so a mismatch prints readable bytes.
            EXPECT_EQ(hex(out[0]), hex(c.dataOut));
        } else {
            EXPECT_TRUE(out.empty());
        }
        std::string text = log();
        EXPECT_EQ(text.find(c.lines), 0u) << text;
        // The drive answers IDENTIFY PACKET DEVICE and CHECK POWER MODE and aborts the writes.
        const bool answered = c.phase != IDC_ATA_DATA_OUT;
        // Both outcome lines are counted, so an outcome logged twice, or both outcomes for one
        // command, fails as well.
        EXPECT_EQ(occurrences(text, "<TS>This operation has succedded!\n"), answered ? 1u : 0u) << text;
        EXPECT_EQ(occurrences(text, "<TS>This operation has failed\n"), answered ? 0u : 1u) << text;
        EXPECT_TRUE(drv().messageBoxes().empty());
        // Message boxes and step notes are checked in each case, so those of this case must not be
        // seen by the next.
        drv().clearRecords();
    }
}

TEST_F(AtaTaskFileDialog, ADataOutSizeOfZeroSendsNoData) {
    drv().onDialog(IDD_ATA_TASKFILE)
        .type(IDC_ATA_COMMAND, "30")
        .click(IDC_ATA_DATA_OUT)
        .click(IDC_ATA_EXECUTE);  // the size opens as 0
    run(ID_ATA_CUSTOM_TASKFILE);
    waitForWorker();
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].length, 0u);
    // The request's direction follows the length: with nothing to transfer it goes out as no data,
    // while the log line below still names the phase that was chosen.
    EXPECT_EQ(got[0].direction, sim::DataDirection::None);
    EXPECT_NE(log().find("<TS>Data-out phase associated with this task file"), std::string::npos);
}

TEST_F(AtaTaskFileDialog, AtapiPacketIsRefusedAndNothingIsSent) {
    // Queued before the command because the box comes up while the command is being carried out,
    // and something has to answer it.
    drv().answerMessageBox(IDOK, "ATAPI packet");
    drv().onDialog(IDD_ATA_TASKFILE).type(IDC_ATA_COMMAND, "A0").click(IDC_ATA_EXECUTE);
    run(ID_ATA_CUSTOM_TASKFILE);
    waitForWorker();
    EXPECT_EQ(drive_->count(), 0u);
    auto boxes = drv().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "ATAPI packet commands are not supported in the ATA menu.\nPlease use the SCSI COMMANDS menu to issue ATAPI "
              "packet commands");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    // The refusal happens in the worker, after the dialog was accepted, and not in the dialog's
    // own checks.
    EXPECT_TRUE(boxes[0].fromWorker);
    // The whole log is compared: the refusal comes after the time-out line and before a phase line
    // would be written.
    EXPECT_EQ(log(), "\n<TS>ATA TaskFile\n<TS>Short ATA timeout being used\n<TS>This operation has failed\n");
}

TEST_F(AtaTaskFileDialog, ASizeThatIsNegativeOrBeyondOneRequestIsRefusedBeforeAnythingIsSized) {
    // The messages below spell out the limit as 1048576, so they hold only while the global has
    // this value.
    ASSERT_EQ(g_nMaxTransferLength, 0x100000u);
    struct Case {
        int phase, edit;
        // -1 and 1048577 lie one step outside the range. 4000000000 is above 2147483647, the
        // largest 32-bit signed integer, and gets the message without a range.
        const char* size;
        const char* message;
    } cases[] = {
        {IDC_ATA_DATA_IN, IDC_ATA_IN_SIZE, "-1", "Please enter an integer between 0 and 1048576."},
        {IDC_ATA_DATA_IN, IDC_ATA_IN_SIZE, "1048577", "Please enter an integer between 0 and 1048576."},
        {IDC_ATA_DATA_OUT, IDC_ATA_OUT_SIZE, "-5", "Please enter an integer between 0 and 1048576."},
        {IDC_ATA_DATA_OUT, IDC_ATA_OUT_SIZE, "4000000000", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        drv().clearRecords();
        mark();
        // Set by a scripted step while the dialog is up. The step holds a reference to this local,
        // so it has to run before this pass of the loop ends.
        bool stayedOpen = false;
        drv().answerMessageBox(IDOK);
        // The script goes on after Execute because a refused size leaves the dialog open; without
        // the final cancel nothing would close it.
        drv().onDialog(IDD_ATA_TASKFILE)
            .type(IDC_ATA_COMMAND, "a1")
            .click(c.phase)
            .type(c.edit, c.size)
            .click(IDC_ATA_EXECUTE)
            .then([&](CWnd& dlg) { stayedOpen = dlg.IsWindowVisible() != FALSE; })
            .cancel();
        run(ID_ATA_CUSTOM_TASKFILE);
        auto boxes = drv().messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_TRUE(stayedOpen);
        // waitForWorker() cannot be used here, as it fails when no thread starts. The tick gives a
        // worker started by mistake time to show itself in the checks below.
        tick(100);
        EXPECT_EQ(g_bBusy, 0);
        EXPECT_EQ(drive_->count(), 0u);
        // Not even the worker's heading line appears, unlike the refusals made inside the worker.
        EXPECT_EQ(log(), "");
    }
    // The largest size goes; the size of the phase not chosen is not read.
    mark();
    drv().onDialog(IDD_ATA_TASKFILE)
        .type(IDC_ATA_COMMAND, "a1")
        .click(IDC_ATA_DATA_IN)
        .type(IDC_ATA_IN_SIZE, "1048576")
        .type(IDC_ATA_OUT_SIZE, "junk")
        .click(IDC_ATA_EXECUTE);
    run(ID_ATA_CUSTOM_TASKFILE);
    waitForWorker();
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    // The upper limit is inclusive: 1048576 passes where 1048577 was refused above.
    EXPECT_EQ(got[0].length, 1048576u);
}

TEST_F(AtaTaskFileDialog, TheWorkerNeverSizesABufferBeyondOneRequest) {
    // Bypasses the dialog and its range check to show that the worker checks the size itself: one
    // value below zero, and one a single byte past 0x100000.
    for (int size : {-5, 0x100001}) {
        SCOPED_TRACE(size);
        mark();
        // Made anew for each size and handed to the worker as a bare pointer; the test neither
        // uses nor frees it after StartWorker.
        auto* p = new AtaTaskFileParams;
        // 30 is what makes the worker log the short time-out line expected below.
        p->timeout = 30;
        p->taskFile[6] = 0xA1;
        p->dataPhase = IDC_ATA_DATA_IN;
        p->transferSize = size;
        ASSERT_NE(CCommandDialog::StartWorker(AtaTaskFileThread, p), nullptr);
        // run() was not called, so its thread count was not refreshed; the thread StartWorker has
        // just started is enough to pass the first wait.
        waitForWorker();
        EXPECT_EQ(drive_->count(), 0u);
        // The refusal comes before the phase line, although a data-in phase was set.
        EXPECT_EQ(log(), "\n<TS>ATA TaskFile\n<TS>Short ATA timeout being used\n<TS>This operation has failed\n");
    }
}

TEST_F(AtaTaskFileDialog, OpensWithItsFixedChoicesAndEachPhaseEnablesItsControls) {
    struct Look {
        bool inSize, outSize, pattern;
    };
    // Reads the enabled state of the live controls, so it can only be used from a step while the
    // dialog exists.
    auto look = [](CWnd& dlg) {
        auto on = [&](int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
        Look l;
        l.inSize = on(IDC_ATA_IN_SIZE) && on(IDC_ATA_IN_SIZE_LABEL);
        // The && above would hide an edit and a label that disagree, so their agreement is checked
        // separately. The four pattern buttons are held to their group box in the same way.
        EXPECT_EQ(on(IDC_ATA_IN_SIZE), on(IDC_ATA_IN_SIZE_LABEL));
        l.outSize = on(IDC_ATA_OUT_SIZE) && on(IDC_ATA_OUT_SIZE_LABEL);
        EXPECT_EQ(on(IDC_ATA_OUT_SIZE), on(IDC_ATA_OUT_SIZE_LABEL));
        l.pattern = on(IDC_ATA_PATTERN_GROUP);
        for (int id : {IDC_ATA_INCREMENTING_WORD, IDC_ATA_INCREMENTING_BYTE, IDC_ATA_ALL_ZEROS, IDC_ATA_ALL_ONES})
            EXPECT_EQ(on(id), l.pattern) << id;
        return l;
    };
    std::vector<Look> seen;
    auto snap = [&](CWnd& dlg) { seen.push_back(look(dlg)); };
    // Four snapshots: as opened, data-in, data-out, and back to no data. The later clicks leave
    // non-default choices behind before the cancel, so the second opening would show them if the
    // dialog kept any.
    drv().onDialog(IDD_ATA_TASKFILE)
        .then(snap)
        .click(IDC_ATA_DATA_IN).then(snap)
        .click(IDC_ATA_DATA_OUT).then(snap)
        .click(IDC_ATA_NO_DATA).then(snap)
        .click(IDC_ATA_DATA_OUT)
        .click(IDC_ATA_ALL_ONES)
        .click(IDC_ATA_LONG_TIMEOUT)
        .type(IDC_ATA_COMMAND, "EC")
        .cancel();
    run(ID_ATA_CUSTOM_TASKFILE);
    // Must stop the test on failure, since the lines below index four entries.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].inSize || seen[0].outSize || seen[0].pattern);
    EXPECT_TRUE(seen[1].inSize && !seen[1].outSize && !seen[1].pattern);
    EXPECT_TRUE(!seen[2].inSize && seen[2].outSize && seen[2].pattern);
    EXPECT_FALSE(seen[3].inSize || seen[3].outSize || seen[3].pattern);

    // It remembers nothing: the next one opens as the first did.
    drv().onDialog(IDD_ATA_TASKFILE).cancel();
    run(ID_ATA_CUSTOM_TASKFILE);
    // A record of the closed dialog, so texts and check marks can still be read although its
    // window is gone.
    auto d = lastDialog();
    for (int id : kRegisters) EXPECT_EQ(d.control(id)->text, "0") << id;
    EXPECT_EQ(d.control(IDC_ATA_IN_SIZE)->text, "0");
    EXPECT_EQ(d.control(IDC_ATA_OUT_SIZE)->text, "0");
    EXPECT_EQ(d.control(IDC_ATA_NO_DATA)->check, BST_CHECKED);
    EXPECT_EQ(d.control(IDC_ATA_SHORT_TIMEOUT)->check, BST_CHECKED);
    EXPECT_EQ(d.control(IDC_ATA_INCREMENTING_WORD)->check, BST_CHECKED);
    EXPECT_EQ(d.control(IDC_ATA_ALL_ONES)->check, BST_UNCHECKED);
    EXPECT_EQ(d.control(IDC_ATA_LONG_TIMEOUT)->check, BST_UNCHECKED);
    EXPECT_EQ(drive_->count(), 0u);
}

TEST_F(AtaTaskFileDialog, TheFixedMenuCommandsSendTheirTaskFilesAtOnce) {
    struct Case {
        UINT command;
        const char* sentTaskFile;
        sim::DataDirection direction;
        uint32_t length;
        // The log line shows the seven registers in the order of kRegisters, without the eighth
        // byte seen at the drive.
        const char* logged;
    } cases[] = {
        {ID_ATA_DEVICE_RESET, "00 00 00 00 00 00 08 00", sim::DataDirection::None, 0,
         "TASKFILE (Send): F:00 SC:00 SN:00 CL:00 CH:00 D:00 C:08\n"},
        {ID_ATA_IDENTIFY_DEVICE, "00 00 00 00 00 00 EC 00", sim::DataDirection::In, 512,
         "TASKFILE (Send): F:00 SC:00 SN:00 CL:00 CH:00 D:00 C:EC\n"},
        {ID_ATA_IDENTIFY_PACKET_DEVICE, "00 00 00 00 00 00 A1 00", sim::DataDirection::In, 512,
         "TASKFILE (Send): F:00 SC:00 SN:00 CL:00 CH:00 D:00 C:A1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        mark();
        // Chosen directly and not through run(), since there is no worker whose start would have
        // to be counted.
        ASSERT_TRUE(drv().command(c.command));
        // Sent on the user-interface thread before the command returns, without a worker.
        auto got = received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(g_bBusy, 0);
        EXPECT_TRUE(got[0].ata);
        EXPECT_EQ(taskFile(got[0]), c.sentTaskFile);
        EXPECT_EQ(got[0].direction, c.direction);
        EXPECT_EQ(got[0].length, c.length);
        // These commands have a time-out of their own, shorter than the 30 of the dialog's short
        // choice.
        EXPECT_EQ(got[0].timeout, 5u);
        EXPECT_NE(log().find(c.logged), std::string::npos) << log();
    }
    // The identify data is shown in the log, all 512 bytes.
    std::string text = log();
    // mark() ran at the start of each case, so this text belongs to the last one, IDENTIFY PACKET
    // DEVICE. 0x01F0 is 496, and a row of 16 bytes from there ends at byte 511.
    EXPECT_NE(text.find("\n  0x01F0: "), std::string::npos) << text;
    EXPECT_NE(text.find("<TS>STATUS: Good\n"), std::string::npos) << text;
}

TEST(AtaPattern, IncrementingWordsAreHighByteFirstAndAnOddSizeEndsWithAHighByte) {
    // Prefilled with CC so that a byte left unwritten would show. Seven bytes hold the words 0, 1
    // and 2 and then only the high byte of word 3, which is 00.
    std::vector<BYTE> b(7, 0xCC);
    FillAtaPattern(IDC_ATA_INCREMENTING_WORD, b.data(), 7);
    EXPECT_EQ(hex(std::vector<uint8_t>(b.begin(), b.end())), "00 00 00 01 00 02 00");
    // The counter is 16 bits: byte pair 256 holds 01 00, pair 65536 wraps to 00 00.
    std::vector<BYTE> big(2 * 65537);
    // 65537 words make 131074 bytes, one word more than the counter can number without wrapping.
    FillAtaPattern(IDC_ATA_INCREMENTING_WORD, big.data(), static_cast<int>(big.size()));
    // Word n starts at byte 2 * n, so word 256 is at 512 and 513, high byte first.
    EXPECT_EQ(big[512], 0x01);
    EXPECT_EQ(big[513], 0x00);
    // Word 65535 is the last before the wrap and the only one with both bytes FF.
    EXPECT_EQ(big[2 * 65535], 0xFF);
    EXPECT_EQ(big[2 * 65535 + 1], 0xFF);
    EXPECT_EQ(big[2 * 65536], 0x00);
    EXPECT_EQ(big[2 * 65536 + 1], 0x00);
}

}  // namespace
}  // namespace shelltest
