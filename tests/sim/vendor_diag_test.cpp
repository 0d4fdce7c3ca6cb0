// The vendor diagnostic pages 0x30, 0x98 and 0x99, the boot monitor with the event-log dump of
// both layouts, the memory windows and the dump buffers.
#include <cctype>

#include "sim/attributes.h"
#include "sim/vendor.h"
#include "tests/sim/vendor_fixture.h"

namespace simtest {
namespace {

using namespace sim;

// Sends vendor diagnostic pages to a simulated tape drive and checks the effects through ordinary
// commands: sense data, the tape position, INQUIRY page 0xFF, and READ BUFFER contents and
// descriptors. Page 0x99 carries its action bits in bytes 4 and 5, the two arguments of
// specialAction, and most tests here are built on it. Waits for a restart are sleeps on the
// fixture's clock, and a TEST UNIT READY then uses up the pending unit attention so that later
// checks see the drive's real state. The event-log tests share dump(), which must enter the boot
// monitor before it asks for the long form. Tests call makeDrive again to switch to another
// profile.
class VendorDiag : public VendorTest {};

TEST_F(VendorDiag, ResetThenAUnitAttention) {
    makeDrive("VRK-M2");
    writeLayout(Layout("3*B1000"));
    ASSERT_TRUE(IsGood(rewind()));
    // Moves two of the three blocks forward, so the position 0 checked below is the work of the
    // reset and not left over from the rewind.
    ASSERT_TRUE(IsGood(space(0, 2)));
    ASSERT_TRUE(IsGood(specialAction(0, 0x80)));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x02}));
    clock().sleepFor(std::chrono::seconds(10));
    EXPECT_EQ(0u, pos()) << "the reset rewinds";
    EXPECT_TRUE(IsGood(tur()));
}

TEST_F(VendorDiag, TheVqResetAlsoReportsTheMediumChange) {
    makeDrive("VRK-M2/VQ/SCSI");
    ASSERT_TRUE(IsGood(specialAction(0, 0x80)));
    // Each REQUEST SENSE takes one pending attention off the drive, so the order matters: 29/02
    // for the reset, then 28/00 for the medium change, and after both TEST UNIT READY is GOOD.
    // Byte 2 is compared whole, so its flag bits above the sense key must be clear as well.
    std::vector<uint8_t> s;
    ASSERT_TRUE(IsGood(requestSense(s, 30)));
    EXPECT_EQ(s[2], key::kUnitAttention);
    EXPECT_EQ(s[12], 0x29);
    EXPECT_EQ(s[13], 0x02);
    ASSERT_TRUE(IsGood(requestSense(s, 30)));
    EXPECT_EQ(s[2], key::kUnitAttention);
    EXPECT_EQ(s[12], 0x28);
    EXPECT_EQ(s[13], 0x00);
    EXPECT_TRUE(IsGood(tur()));
    // The other personalities report the reset alone.
    makeDrive("VRK-M2/KRT/SCSI");
    ASSERT_TRUE(IsGood(specialAction(0, 0x80)));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x02}));
    EXPECT_TRUE(IsGood(tur()));
}

TEST_F(VendorDiag, PowerCycleIsByteFiveTwo) {
    makeDrive("VRK-P3");
    ASSERT_TRUE(IsGood(specialAction(0, 0x02)));
    // Unlike the 0x80 reset, which the drive answers at once with a unit attention, a power cycle
    // shows first as the transport result Away; the attention comes after the wait.
    EXPECT_EQ(Transport::Away, tur().transport);
    clock().sleepFor(std::chrono::seconds(15));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kPowerOnOccurred));
}

TEST_F(VendorDiag, PageNinetyNineFields) {
    makeDrive("VRK-M2");
    EXPECT_TRUE(IsGood(specialAction(0, 0))) << "no action";
    EXPECT_TRUE(IsGood(tur())) << "and no unit attention";
    struct Case {
        uint8_t b4, b5;
        // Index of the refused byte in the parameter list, as the sense data's field pointer
        // reports it. The cases set bits that cannot go together: 0x84 is 0x80 and 0x04, each
        // accepted alone in byte 5. In the last case byte 4 holds 0x08 and the pointer is still 5,
        // so that bit by itself is no error.
        uint16_t pointer;
    } cases[] = {{0x1F, 0, 4}, {0x80, 0, 4}, {0, 0x84, 5}, {0x08, 0x84, 5}};
    for (const Case& c : cases) {
        ScsiResult r = specialAction(c.b4, c.b5);
        EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList)) << int(c.b4) << "/" << int(c.b5);
        EXPECT_EQ(c.pointer, sense(r).sksField);
    }
    // The whole page is 22 bytes: a 4-byte header plus the 0x12 (18) bytes its length field
    // announces. Both action bytes stay zero, which is accepted on its own, so the refusal comes
    // from the nonzero last byte.
    std::vector<uint8_t> p(22, 0);
    p[0] = 0x99;
    p[3] = 0x12;
    p[21] = 0x01;
    EXPECT_TRUE(IsCheck(sendDiagnostic(p), key::kIllegalRequest, asc::kInvalidFieldInParameterList));
    EXPECT_TRUE(IsCheck(specialAction(0, 0x08), key::kIllegalRequest, asc::kCommandSequenceError))
        << "the event log is copied by the boot monitor only";
}

// The Send Diagnostics dialog always sends its byte-4 choice beside the byte-5 one.
TEST_F(VendorDiag, ABitInEachByteRunsBothActions) {
    makeDrive("VRK-M2");
    // Page 0x98 by hand: length 0x0C, index 4 in bytes 4 to 7, width 4 in byte 8, and the
    // big-endian value 0x12345678 in bytes 12 to 15. It gives the clear action below something to
    // erase.
    std::vector<uint8_t> p = {0x98, 0, 0, 0x0C, 0, 0, 0, 4, 4, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
    ASSERT_TRUE(IsGood(sendDiagnostic(p)));
    ASSERT_TRUE(IsGood(specialAction(0x02, 0x80)));  // clear the system area, then reset
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x02}));
    std::vector<uint8_t> ff;
    ASSERT_TRUE(IsGood(inquiryPage(0xFF, 46, ff)));
    EXPECT_EQ(0u, be::get32(ff.data() + 14)) << "the byte-4 action ran too";
    // A byte-4 action that is refused stops the command before the byte-5 one.
    drive().removeCartridge();
    // Byte 4 needs a cartridge here and fails without one. Had the reset in byte 5 run all the
    // same, the next answer would be the 29/02 attention instead of medium not present.
    EXPECT_TRUE(IsCheck(specialAction(0x01, 0x80), key::kNotReady, asc::kMediumNotPresent));
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent)) << "no reset came first";
}

TEST_F(VendorDiag, SystemParametersShowInPageFF) {
    makeDrive("VRK-M2");
    auto page98 = [&](uint32_t index, uint8_t width, uint32_t value) {
        std::vector<uint8_t> p = {0x98, 0, 0, 0x0C, 0, 0, 0, 0, width, 0, 0, 0, 0, 0, 0, 0};
        // The index and value are big-endian 32-bit fields at bytes 4 and 12, whatever the width
        // in byte 8 says.
        be::put32(p.data() + 4, index);
        be::put32(p.data() + 12, value);
        return sendDiagnostic(p);
    };
    ASSERT_TRUE(IsGood(page98(4, 4, 0x12345678)));
    ASSERT_TRUE(IsGood(page98(8, 2, 0x1234)));
    std::vector<uint8_t> ff;
    ASSERT_TRUE(IsGood(inquiryPage(0xFF, 46, ff)));
    // A parameter appears in page 0xFF ten bytes past its index: index 4 at offset 14, index 8 at
    // offset 18. The two-byte write of 0x1234 reads back as a 32-bit number, so it lies at the low
    // end of its four bytes.
    EXPECT_EQ(0x12345678u, be::get32(ff.data() + 14));
    EXPECT_EQ(0x1234u, be::get32(ff.data() + 18));
    // Width 5 is refused for any value; width 1 is refused here because 0x100 is one more than a
    // byte can hold.
    EXPECT_TRUE(IsCheck(page98(4, 5, 1), key::kIllegalRequest, asc::kInvalidFieldInParameterList));
    EXPECT_TRUE(IsCheck(page98(4, 1, 0x100), key::kIllegalRequest, asc::kInvalidFieldInParameterList));
    ASSERT_TRUE(IsGood(specialAction(0x02, 0)));  // clear the system area
    ASSERT_TRUE(IsGood(inquiryPage(0xFF, 46, ff)));
    EXPECT_EQ(0u, be::get32(ff.data() + 14));
}

TEST_F(VendorDiag, InternalTapeDiagnosticRunsFromBop) {
    makeDrive("VRK-M2");
    writeLayout(Layout("4*B4096"));
    std::vector<uint8_t> p(20, 0);
    p[0] = 0x30;
    p[3] = 0x10;
    be::put32(p.data() + 4, 0x5020);
    be::put32(p.data() + 8, 1);
    // The test's duration is measured on the fixture's clock, so the 30 s are simulated time.
    const Ns before = now();
    ASSERT_TRUE(IsGood(sendDiagnostic(p)));
    EXPECT_GT(now() - before, std::chrono::seconds(30));
    EXPECT_EQ(0u, pos());
    drive().removeCartridge();
    EXPECT_TRUE(IsCheck(sendDiagnostic(p), key::kNotReady, asc::kMediumNotPresent));
    // Only the test number changes; the same page that was just refused without a cartridge is now
    // accepted.
    be::put32(p.data() + 4, 0x001A);
    EXPECT_TRUE(IsGood(sendDiagnostic(p))) << "a controller test needs no tape";
}

TEST_F(VendorDiag, CartridgeMarks) {
    makeDrive("VRK-M2");
    // The handle is taken once and shows later changes, so the effect of each action can be read
    // straight from the cartridge: 0x40 in byte 5 adds attribute 0xFF02 and 0x20 removes it.
    auto cart = drive().cartridge();
    ASSERT_TRUE(IsGood(specialAction(0, 0x40)));
    EXPECT_EQ(1u, cart->attributes().count(0xFF02));
    ASSERT_TRUE(IsGood(specialAction(0, 0x20)));
    EXPECT_EQ(0u, cart->attributes().count(0xFF02));
    ASSERT_TRUE(IsGood(specialAction(0x01, 0)));  // a Glacet tape
    EXPECT_TRUE(cart->worm());
    drive().removeCartridge();
    EXPECT_TRUE(IsCheck(specialAction(0, 0x40), key::kNotReady, asc::kMediumNotPresent));
}

// ---- event log dump ---------------------------------------------------------------------------------

class EvDump : public VendorTest {
protected:
    // Where a drive family keeps the two forms of the log. The flash range is half open, from
    // flashStart up to but not including flashEnd; both layouts used below span 0x80000 bytes, at
    // most 64 reads of 8192. The SRAM form is read from offset 0.
    struct EvLayout {
        uint8_t flashId;
        uint32_t flashStart, flashEnd;
        uint8_t sramId;
    };
    static bool alnumIn(const std::vector<uint8_t>& piece, size_t from, size_t to) {
        // The second bound makes a short piece answer false instead of being read past its end.
        for (size_t i = from; i < to && i < piece.size(); ++i)
            if (std::isalnum(piece[i])) return true;
        return false;
    }
    // Reads a section piece by piece until its run of 60 'M' bytes.
    std::string section(uint8_t id, uint32_t from, uint32_t to, bool* ended) {
        std::string out;
        // Kept outside the loop over the pieces, so that an end mark split between two reads is
        // still counted as one run.
        size_t ms = 0;
        *ended = false;
        for (uint32_t at = from; at < to && !*ended; at += 8192) {
            std::vector<uint8_t> b;
            EXPECT_TRUE(IsGood(readBuffer(0x02, id, at, 8192, b)));
            EXPECT_EQ(8192u, b.size());
            for (uint8_t c : b) {
                ms = c == 'M' ? ms + 1 : 0;
                // Bytes from 0x80 up, such as erased 0xFF, are dropped to leave searchable text.
                // Positions in the result can therefore be lower than offsets in the buffer.
                if (c < 0x80) out.push_back(static_cast<char>(c));
                if (ms == 60) {
                    *ended = true;
                    break;
                }
            }
        }
        return out;
    }
    void dump(const EvLayout& l) {
        for (int i = 0; i < 3; ++i) tur();
        ASSERT_TRUE(IsGood(specialAction(0, 0x04)));  // into the boot monitor, at once
        // Only the transport is checked, since the status may be the restart's unit attention.
        // Entering the monitor must not make the drive go away as a power cycle does.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Transport::Delivered, tur().transport);
        std::vector<uint8_t> first;
        ASSERT_TRUE(IsGood(readBuffer(0x02, l.flashId, l.flashStart, 8192, first)));
        EXPECT_TRUE(alnumIn(first, 4096, 4112)) << "the flash copy exists";
        // Text, erased bytes and the log: no zero byte before the end mark, which the dump's
        // readers would take as the end of the section.
        const std::string piece(first.begin(), first.end());
        EXPECT_EQ(0u, piece.find("VRK EVENT LOG DIRECTORY\r\n"));
        // If the end mark is not in this first piece, find returns npos and substr keeps the whole
        // piece, so all 8192 bytes are searched for a zero.
        EXPECT_EQ(std::string::npos, piece.substr(0, piece.find(std::string(60, 'M'))).find('\0'));
        bool ended = false;
        const std::string flash = section(l.flashId, l.flashStart, l.flashEnd, &ended);
        EXPECT_TRUE(ended);
        EXPECT_NE(std::string::npos, flash.find("Cartridge loaded"));
        // Accepted because the drive is in the boot monitor by now; outside it the same action
        // ends in a command sequence error. It must come before the SRAM section is read.
        ASSERT_TRUE(IsGood(specialAction(0, 0x08)));  // copy the long form to SRAM
        const std::string sram = section(l.sramId, 0, 0x200000, &ended);
        EXPECT_TRUE(ended);
        EXPECT_EQ(0u, sram.find("VRK EVENT LOG (LONG FORM)"));
        EXPECT_NE(std::string::npos, sram.find("Restarting into the boot monitor"));
        // The boot monitor keeps the tape away; a power cycle ends it.
        clock().sleepFor(std::chrono::seconds(30));
        EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kNotReadyCauseNotReportable));
        drive().powerCycle();
        clock().sleepFor(std::chrono::seconds(30));
        // Uses up the unit attention of the power cycle; the next answer shows whether the tape is
        // back.
        tur();
        EXPECT_TRUE(IsGood(tur()));
    }
};

TEST_F(EvDump, AnswerBufferLayout) {
    makeDrive("VRK TQ160");
    std::vector<uint8_t> b;
    ASSERT_TRUE(IsGood(readBuffer(0x02, 0x36, 0, 8192, b))) << "the probe that selects this layout";
    dump({0x30, 0x160000, 0x1E0000, 0x36});
}

TEST_F(EvDump, StreamedLayout) {
    makeDrive("VRK-M2");
    std::vector<uint8_t> b;
    // The probe that succeeds on the other layout must fail here, before the monitor is entered,
    // as the choice between the layouts rests on it.
    ASSERT_FALSE(IsGood(readBuffer(0x02, 0x36, 0, 8192, b)));
    ASSERT_TRUE(IsGood(inquiryPage(0xFF, 255, b)));
    ASSERT_GT(b.size(), 22u);
    EXPECT_EQ(0x10, b[22] & 0xF0) << "the VRK-M2 family";
    dump({0x38, 0, 0x80000, 0x37});
}

TEST_F(EvDump, ClearedFlashCopyReadsErased) {
    makeDrive("VRK TQ160");
    ASSERT_TRUE(IsGood(specialAction(0x04, 0)));
    std::vector<uint8_t> b;
    ASSERT_TRUE(IsGood(readBuffer(0x02, 0x30, 0x160000, 8192, b)));
    EXPECT_EQ(std::vector<uint8_t>(8192, 0xFF), b);
}

TEST_F(EvDump, ADriveWithAnErasedFlashCopyKeepsItErasedThroughTheDump) {
    // The flash area stays erased although the boot monitor's restart and other events are logged;
    // the long form still holds them.
    auto check = [this](uint8_t flashId, uint32_t flashStart, uint8_t sramId) {
        // A failed ASSERT leaves only this lambda, so the second scope below still runs after a
        // failure in the first.
        std::vector<uint8_t> b;
        ASSERT_TRUE(IsGood(specialAction(0, 0x04)));
        tur();  // the restart's unit attention
        ASSERT_TRUE(IsGood(readBuffer(0x02, flashId, flashStart, 8192, b)));
        EXPECT_EQ(std::vector<uint8_t>(8192, 0xFF), b);
        ASSERT_TRUE(IsGood(specialAction(0, 0x08)));
        ASSERT_TRUE(IsGood(readBuffer(0x02, sramId, 0, 8192, b)));
        const std::string sram(b.begin(), b.end());
        EXPECT_EQ(0u, sram.find("VRK EVENT LOG (LONG FORM)"));
        EXPECT_NE(std::string::npos, sram.find("Restarting into the boot monitor"));
    };
    {
        SCOPED_TRACE("the setting");
        makeDrive("VRK TQ160", options(true, pf::Settings::fromText("[sim]\nev.flash-erased = true\n")));
        check(0x30, 0x160000, 0x36);
    }
    {
        SCOPED_TRACE("the drive's state");
        makeDrive("VRK-M2");
        // Sets the flag in the drive core itself, after the drive is made, where the scope above
        // passes a setting in at creation. Both ways must give the same result.
        drive().withCore([](DriveCore& c) { c.ext<EventLogState>().flashErased = true; });
        check(0x38, 0, 0x37);
    }
}

TEST_F(EvDump, TheLongFormBufferIsTheConsolesOutsideTheMonitor) {
    makeDrive("VRK TQ160");
    // The console reads its argument as hexadecimal: 40 is 0x40, or 64 bytes, the length of the
    // expected pattern.
    EXPECT_EQ(pattern(64), console("xfertest 40"));
}

// ---- memory windows and dumps ----------------------------------------------------------------------

TEST_F(VendorDiag, MemoryWindowsByGeneration) {
    struct Case {
        const char* profile;
        uint8_t id;
        int64_t size;  // -1: not there
    } cases[] = {
        {"VRK TQ160", 0x30, 0x200000}, {"VRK TQ160", 0x32, 0x20000}, {"VRK TQ160", 0x33, 0xFFFFFF},
        {"VRK-M2", 0x31, 0x40000},     {"VRK-M2", 0x32, -1},         {"VRK-M2", 0x33, 0xF00000},
        {"VRK-M2", 0x38, 0x80000},     {"VRK TQ160", 0x38, -1},      {"HVRK600", 0x35, 0x400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + hex(c.id));
        makeDrive(c.profile);
        std::vector<uint8_t> b;
        if (c.size < 0) {
            EXPECT_EQ(0, capacity(c.id));
            EXPECT_TRUE(IsCheck(readBuffer(0x02, c.id, 0, 8192, b), key::kIllegalRequest, asc::kInvalidFieldInCdb));
            continue;
        }
        EXPECT_EQ(c.size, capacity(c.id));
        // Reads the last 8192 bytes, so the window must be readable right up to its announced
        // size: for 0x20000 the read starts at 0x1E000.
        ASSERT_TRUE(IsGood(readBuffer(0x02, c.id, static_cast<uint32_t>(c.size - 8192), 8192, b)));
        EXPECT_EQ(8192u, b.size());
    }
}

TEST_F(VendorDiag, DescriptorsOfTheGenerationThreeDriveOnlyForItsBuffers) {
    makeDrive("VRK-M2");
    const std::vector<uint8_t> announced = {0x00, 0x03, 0x04, 0x07, 0x08, 0x10, 0x11, 0x30, 0x31, 0x33,
                                            0x34, 0x35, 0x36, 0x37, 0x38, 0x80, 0xDD};
    // Checks one direction: an id outside the list must have capacity 0, while listed ids are
    // skipped. The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would
    // not end.
    for (int id = 0; id < 256; ++id) {
        if (std::find(announced.begin(), announced.end(), id) != announced.end()) continue;
        EXPECT_EQ(0, capacity(static_cast<uint8_t>(id))) << "buffer " << id;
    }
}

TEST_F(VendorDiag, DumpBufferSets) {
    // The harness's choice: 0x81 above 2 MiB, or else 0xA0 at 0, is the first set.
    auto firstSet = [&] { return capacity(0x81) > 0x200000 || capacity(0xA0) == 0; };

    makeDrive("HVRK220");
    EXPECT_TRUE(firstSet());
    // With 0x81 empty, the choice above can only have come from 0xA0 being 0. After the bug check
    // further down, 0x81 alone is enough, as it exceeds 2 MiB.
    EXPECT_EQ(0, capacity(0x81)) << "no bugcheck";
    const int64_t live = capacity(0x82);
    ASSERT_GT(live, 0);
    std::string text;
    for (uint32_t at = 0; at < live; at += 0x8000) {
        std::vector<uint8_t> b;
        ASSERT_TRUE(IsGood(readBuffer(0x02, 0x82, at, 0x8000, b)));
        text.append(b.begin(), b.end());
    }
    // Holds only if the reads together return exactly the announced size, so a size that is no
    // multiple of 0x8000 needs a short last read.
    EXPECT_EQ(size_t(live), text.size());
    EXPECT_EQ(0u, text.find("VRKDUMP1 live dump"));

    ASSERT_TRUE(IsGood(specialAction(0, 0x01)));  // bug check
    clock().sleepFor(std::chrono::seconds(10));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kPowerOnOccurred));
    EXPECT_GT(capacity(0x81), 0x200000);
    EXPECT_TRUE(firstSet());
    // Asking for this descriptor changes the drive's state: 0x81 drops to 0 afterwards. The checks
    // that need the dump have to stay above this line.
    EXPECT_EQ(0, capacity(0x83));  // the follow-up acknowledges the bugcheck dump
    EXPECT_EQ(0, capacity(0x81));

    makeDrive("VRK-P3");
    EXPECT_FALSE(firstSet());
    const int64_t zipped = capacity(0xA2);
    // A ZIP local file header has 30 fixed bytes before the name, so a smaller buffer could not
    // hold an entry.
    ASSERT_GT(zipped, 30);
    std::vector<uint8_t> b;
    ASSERT_TRUE(IsGood(readBuffer(0x02, 0xA2, 0, 0x8000, b)));
    EXPECT_EQ((std::vector<uint8_t>{'P', 'K', 3, 4}), std::vector<uint8_t>(b.begin(), b.begin() + 4));
    // The name length is little-endian at offset 26, unlike the big-endian SCSI fields elsewhere.
    const uint16_t nameLength = uint16_t(b[26] | (b[27] << 8));
    const std::string name(b.begin() + 30, b.begin() + 30 + nameLength);
    EXPECT_NE(std::string::npos, name.find(".dmp"));
    // The dump's text must follow the name directly, which means no extra field and data stored
    // uncompressed. With a 10-byte name, the eight characters would be bytes 40 to 47.
    EXPECT_EQ("VRKDUMP1", std::string(b.begin() + 30 + nameLength, b.begin() + 38 + nameLength));
    EXPECT_EQ(0, capacity(0x81));
    EXPECT_EQ(0, capacity(0x82)) << "not this drive's set";
}

}  // namespace
}  // namespace simtest
