// PFT08, PFT12, PFT14 and PFT16: the tests that write hundreds of megabytes to gigabytes, on a
// virtual VRK-M2 with a cartridge of the size each needs (the content store keeps memory bounded),
// on the virtual clock. What they write (lengths, tags, the generator's sequence), their reports and
// their gates; the DVT forms' counts (their runs carry the label "long").
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "canned/pft08.h"
#include "canned/pft12.h"
#include "canned/pft14.h"
#include "canned/pft16.h"
#include "platform/crt/rand.h"
#include "sim/bytes.h"
#include "tests/canned/canned_fixture.h"

namespace cannedtest {
namespace {

using sim::be::get16;
using sim::be::get24;
using sim::be::get32;

const std::string kSeparator(82, '-');
constexpr uint64_t kPft08Cartridge = 1'200'000'000;
constexpr uint64_t kPft12Cartridge = 2'200'000'000;  // both halves, no rewind between them
constexpr uint64_t kPft14Cartridge = 600'000'000;
constexpr uint64_t kPft16Cartridge = 100'000'000;

// What a run sent, kept without the data; the WRITE(6)s' counts and tags and the compression page
// selects are collected as they pass.
class Records : public CannedFixture {
public:
    using CannedFixture::editReplies;
    void refuse(uint8_t opcode, uint32_t nth) {
        fault_ = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                              {.opcode = opcode, .nth = nth});
    }

protected:
    void startWith(uint64_t capacityBytes, const std::string& profile = "VRK-M2") {
        start(profile);
        loadCartridge(capacityBytes);
        drive_->setKeepData(false);
        watchReplies([this](const sim::ScsiRequest& r, sim::ScsiResult&) {
            if (r.cdb[0] == 0x0A && r.data && r.transferLength >= 4) {
                if (std::find(std::begin(kKeptWrites), std::end(kKeptWrites), writes_.size()) !=
                    std::end(kKeptWrites))
                    keptData_[writes_.size()].assign(r.data + 4, r.data + r.transferLength);
                writes_.push_back({get24(r.cdb + 2), get32(r.data)});
            }
            if (r.cdb[0] == 0x15 && r.data && r.transferLength == 20 && r.data[4] == 0x0F)
                compressionWithoutDescriptor_ += r.data[6] == 0xC0 ? '1' : '0';
            // The compression page behind an 8-byte block descriptor.
            if (r.cdb[0] == 0x15 && r.data && r.transferLength == 28 && r.data[3] == 8 && r.data[12] == 0x0F)
                selects_.push_back({r.data[2], r.data[14], get24(r.data + 9)});
        });
    }
    std::vector<devicetest::Received> sent(uint8_t opcode) const {
        std::vector<devicetest::Received> out;
        for (auto& r : drive_->received())
            if (r.cdb[0] == opcode) out.push_back(r);
        return out;
    }
    struct Write {
        uint32_t count;  // CDB bytes 2-4: bytes (variable) or blocks (fixed)
        uint32_t tag;
    };
    struct Select {
        uint8_t buffered;     // list byte 2
        uint8_t compression;  // byte 2 of the page behind an 8-byte descriptor
        uint32_t blockLength;
    };
    // The WRITE(6)s whose data bytes after the tag are kept, by their index among the writes.
    static constexpr size_t kKeptWrites[] = {0, 1, 2, 799, 800, 801, 15999};
    std::vector<Write> writes_;
    std::map<size_t, std::vector<uint8_t>> keptData_;
    std::vector<Select> selects_;
    std::string compressionWithoutDescriptor_;  // '1' on, '0' off per select of the page without descriptor
    sim::FaultScope fault_;
};

// --- PFT08 ----------------------------------------------------------------------------------------

TEST_F(Records, Pft08WritesEveryEvenSizeReadsItTwiceAndLocatesWhereTheGeneratorSays) {
    startWith(kPft08Cartridge);
    CPFT08TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;

    // 32,765 records of 4 to 65,532 bytes, each tagged with its size.
    ASSERT_EQ(writes_.size(), 32765u);
    for (size_t i = 0; i < writes_.size(); ++i) {
        ASSERT_EQ(writes_[i].count, 4 + 2 * i);
        ASSERT_EQ(writes_[i].tag, writes_[i].count);
    }
    EXPECT_EQ(sent(0x08).size(), 2u * 32765u);
    EXPECT_EQ(sent(0x10).size(), 1u);

    // Compression on at each sub-test's start, flipped once after the write of record 16,383
    // (32,768 bytes): the flip's two MODE SENSEs follow that write.
    const auto got = drive_->received();
    size_t written = 0, senses = 0;
    for (const auto& r : got) {
        if (r.cdb[0] == 0x0A) ++written;
        if (r.cdb[0] == 0x1A && ++senses == 2) {
            EXPECT_EQ(written, 16383u);
            break;
        }
    }
    EXPECT_EQ(Count(cdbs(), "1A 08 0F 00 14 00"), 4u);  // the write's, the flip's two, the read's
    EXPECT_EQ(Count(cdbs(), "15 10 00 00 14 00"), 3u);
    EXPECT_EQ(compressionWithoutDescriptor_, "101");

    // The locate targets continue the generator after the write fill's 65,534 draws.
    crt::srand(1);
    for (int i = 0; i < 65534; ++i) crt::rand();
    const auto locates = sent(0x2B);
    ASSERT_EQ(locates.size(), 64u + 1u);
    for (size_t i = 0; i < 64; ++i) EXPECT_EQ(get32(&locates[i].cdb[3]), static_cast<uint32_t>(crt::rand() % 32767)) << i;
    EXPECT_EQ(get32(&locates[64].cdb[3]), 0u);

    EXPECT_TRUE(Has(lastLog_, "<TS>Min Block Size = 2.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Passed Write Test.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Passed Read Test.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Passed Locate Test.\n"));
    EXPECT_TRUE(Has(lastLog_, "\nTotal Write Blocks = 32765.\n")) << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "\nTotal Read Blocks = 32765.\n")) << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "<TS>PFT08 - Writing variable size records to 65534 test passed\n"));
    EXPECT_EQ(test.GetProgress(), 99);  // the last locate's: 64 x 54.0 / 64 + 45.0
}

TEST_F(Records, Dvt08LocatesTwoHundredAndFiftySixTimes) {
    startWith(kPft08Cartridge);
    CPFT08TestObj test(1);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    EXPECT_EQ(sent(0x2B).size(), 256u + 1u);
    EXPECT_TRUE(Has(lastLog_, "<TS>DVT08 - Writing variable size records to 65534 test passed\n"));
}

TEST_F(Records, Pft08AWrongPositionAfterALocateNamesTheTargetFirst) {
    startWith(kPft08Cartridge);
    // The READ POSITION after the first locate reports the block behind the target.
    editReplies(0x34, [](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        if (nth == 2) sim::be::put32(r.data + 4, get32(r.data + 4) + 1);
    });
    CPFT08TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    crt::srand(1);
    for (int i = 0; i < 65534; ++i) crt::rand();
    const uint32_t target = static_cast<uint32_t>(crt::rand() % 32767);
    EXPECT_TRUE(Has(lastLog_, "<TS>" + kSeparator + "\n*** FAILED Step 5***\nAction of this step: Send - Read Position.\n"
                              "Expected: GOOD Status\n\n** FAILED on Locate to Position " + std::to_string(target) +
                              ", should be " + std::to_string(target + 1) + ".\n<TS>Tester: \n"))
        << lastLog_;
    EXPECT_FALSE(Has(lastLog_, "Passed Locate Test."));
}

TEST_F(Records, Pft08ACorruptedTagOnReadReplacesTheStepText) {
    startWith(kPft08Cartridge);
    auto corrupt = drive_->faults().corruptData(3, 0xFF, {.opcode = 0x08});  // the first READ: record 4
    CPFT08TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "<TS>" + kSeparator + "\n*** FAILED Step 3***\n Failed - ID should be = 0x4, Read ID = 0xFB.\n"
                              "<TS>Tester: \n"))
        << lastLog_;
    EXPECT_EQ(std::string(test.GetResultRecord().m_strStepText),
              kSeparator + "\n*** FAILED Step 3***\n Failed - ID should be = 0x4, Read ID = 0xFB.");
}

struct StepCase {
    const char* product;
    int step;
};

class Pft08Steps : public Records, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Pft08Steps, AreOneLowerOnThePelmarWhoseGatesSkipTheModeAndLogPages) {
    const StepCase c = GetParam();
    startWith(kPft16Cartridge, c.product);
    refuse(0x0A, 1);
    CPFT08TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step " + std::to_string(c.step) +
                                  "***\nAction of this step: Send - Write 6.\nExpected: GOOD Status\n"
                                  "FAILED to send - Write 6!\n\n Failed Write6, variable size = 0x4.\n"))
        << lastLog_;
    const bool pelmar = std::string(c.product) == "Pelmar 7TQ52-311";
    EXPECT_EQ(Count(cdbs(), "1A") + Count(cdbs(), "15"), pelmar ? 0u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Products, Pft08Steps,
                         ::testing::Values(StepCase{"VRK-M2", 4}, StepCase{"Pelmar 7TQ52-311", 3}),
                         [](const auto& info) { return std::string(info.param.step == 4 ? "VrkM2" : "Pelmar"); });

TEST_F(Records, Pft08AboveLevelThreeSendsOnlyItsInquiries) {
    start("VRK-M2");
    CPFT08TestObj test(0);
    EXPECT_EQ(runObject(test, 4), 1);
    EXPECT_EQ(cdbs(), (std::vector<std::string>{"12 00 00 00 3A 00", "12 01 80 00 0E 00"}));
}

// --- PFT12 ----------------------------------------------------------------------------------------

TEST_F(Records, Pft12WritesGrowingFixedBlocksInBothHalvesAndReadsThemBack) {
    startWith(kPft12Cartridge);
    CPFT12TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;

    // Two halves of 31,999 fixed blocks of 4 to 64,000 bytes, identifiers 1 to 31,999, each after
    // the MODE SELECT that sets its block length.
    ASSERT_EQ(writes_.size(), 2u * 31999u);
    for (size_t i = 0; i < writes_.size(); ++i) {
        ASSERT_EQ(writes_[i].count, 1u);
        ASSERT_EQ(writes_[i].tag, i % 31999 + 1) << i;
    }
    const auto reads = sent(0x08);
    ASSERT_EQ(reads.size(), 2u * 31999u);
    for (size_t i = 0; i < reads.size(); i += 997) {
        EXPECT_EQ(devicetest::bytesHex(reads[i].cdb), "08 01 00 00 01 00");
        EXPECT_EQ(reads[i].length, 4 + 2 * (i % 31999));
    }
    // The selects: compression on, then (after the first write half) off, then on again for
    // the read sub-test, which reads both halves with it.
    // The compression page selects: compression on; after the first write half, off (its block
    // length copied from the drive's 64,000); for the read sub-test on again. Every record's own
    // select sets its block length, 4 to 64,000.
    std::string compression;
    for (const Select& s : selects_)
        if (compression.empty() || compression.back() != (s.compression == 0xC0 ? '1' : '0'))
            compression += s.compression == 0xC0 ? '1' : '0';
    EXPECT_EQ(compression, "101");
    ASSERT_EQ(selects_.size(), 4u * 31999u + 3u);
    EXPECT_EQ(selects_[0].blockLength, 0u);
    for (size_t i = 0; i < 31999; i += 1000) EXPECT_EQ(selects_[1 + i].blockLength, 4 + 2 * i);
    EXPECT_EQ(selects_[31999].blockLength, 64000u);
    EXPECT_EQ(selects_[32000].blockLength, 64000u);
    EXPECT_EQ(selects_[32001].blockLength, 4u);

    // The passed record printed twice, once for each half.
    const std::string record = "<TS>Tester: \n<TS>Drive ID: U000000401\n"
                               "<TS>Test ID: PFT12 - Write/Read Incrementing Records, Fixed Mode.\n"
                               "<TS>Cartridge ID: \n<TS>CDB: \n<TS>Error msg: \n";
    EXPECT_TRUE(lastLog_.ends_with("<TS>Read Pass.\n" + record + record +
                                   "<TS>PFT12 - Write/Read Incrementing Records, Fixed Mode. test passed\n<TS>" +
                                   kSeparator + "\n"))
        << lastLog_.substr(lastLog_.size() - 2000);
    EXPECT_EQ(std::string(test.GetResultRecord().m_strStepText), "Passed with compression off");
    for (const char* line : {"<TS>Compression On.\n", "<TS>Compression Off.\n", "<TS>Compressed Data.\n",
                             "<TS>Uncompressed data.\n", "\nTotal Write Blocks = 31999.\n", "\nTotal Read Blocks = 31999.\n"})
        EXPECT_TRUE(Has(lastLog_, line)) << line;
}

TEST_F(Records, Pft12AFixedLengthSelectRefusedAtTheTenthRecord) {
    startWith(kPft16Cartridge);
    refuse(0x15, 2 + 10);  // behind the compression and raw-rate selects
    CPFT12TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "<TS>" + kSeparator + "\n*** FAILED Step 4***\nAction of this step: Send - Mode Select 6.\n"
                              "Expected: GOOD Status\nFAILED to send - Mode Select 6!\n\n"
                              " Failed Compression on, fixed block 0x16.\n<TS>Tester: \n"))
        << lastLog_;
    EXPECT_EQ(writes_.size(), 9u);
}

TEST_F(Records, Pft12AWriteFailedInTheSecondHalfIsReportedWithItsSenseText) {
    startWith(kPft12Cartridge);
    refuse(0x0A, 31999 + 5);
    CPFT12TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    const std::string first = "<TS>" + kSeparator + "\n*** FAILED Step 8***\nAction of this step: Send - Write 6.\n"
                              "Expected: GOOD Status\nFAILED to send - Write 6!\n\n Failed Write6, fixed block 0xC.\n";
    const size_t at = lastLog_.find(first);
    ASSERT_NE(at, std::string::npos) << lastLog_;
    const std::string second = lastLog_.substr(at + first.size());
    // The second report: the same step with the WRITE's sense text (the device's result text).
    EXPECT_TRUE(second.starts_with("<TS>" + kSeparator + "\n*** FAILED Step 8***\nAUTO-SENSE:\nERROR: 0x030C00"))
        << second;
}

TEST_F(Records, Pft12PassesOnThePelmarWithoutATapeCommand) {
    start("Pelmar 7TQ52-311");
    CPFT12TestObj test(0);
    EXPECT_EQ(runObject(test), 1);
    EXPECT_TRUE(Has(lastLog_, "<TS>Starting PFT12 - Write/Read Incrementing Records, Fixed Mode.  v/1.0\n"
                              "<TS>PFT12 does not support DDS$ drive.\n<TS>Tester: \n"))
        << lastLog_;
    EXPECT_EQ(cdbs(), (std::vector<std::string>{"12 00 00 00 3A 00", "12 01 80 00 0E 00"}));
}

// --- PFT14 ----------------------------------------------------------------------------------------

// The MSVC generator written out (state = state * 214013 + 2531011, each draw bits 16..30 of the
// new state), with a jump over the draws whose bytes are not looked at: half a gigabyte of them.
struct Generator {
    uint32_t state;
    uint32_t next() {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    }
    void skip(uint64_t n) {
        // The steps of 1, 2, 4 ... draws, taken where n has a bit.
        uint32_t mul = 214013u, add = 2531011u;
        for (; n; n >>= 1) {
            if (n & 1) state = state * mul + add;
            add = add * mul + add;
            mul *= mul;
        }
    }
};

// The generator's draws as PFT14 makes them: one seed, then per batch the lengths and bytes of its
// records and the targets of its locates.
struct Pft14Draws {
    std::vector<uint32_t> lengths;
    std::vector<uint32_t> targets;
    std::map<size_t, std::vector<uint8_t>> data;  // the bytes after the tag of the records asked for
};

Pft14Draws DrawPft14(uint32_t batches, uint32_t records, uint32_t locates,
                     const std::vector<size_t>& keep = {}) {
    Pft14Draws d;
    Generator g{1};
    uint32_t written = 0;
    for (uint32_t b = 0; b < batches; ++b) {
        for (uint32_t w = 0; w < records; ++w) {
            const uint32_t length = w == 0 ? 65534 : (g.next() % 32767 + 2) * 2;
            if (std::find(keep.begin(), keep.end(), d.lengths.size()) != keep.end()) {
                std::vector<uint8_t>& bytes = d.data[d.lengths.size()];
                for (uint32_t i = 4; i < length; ++i) bytes.push_back(static_cast<uint8_t>(g.next() % 256));
            } else {
                g.skip(length - 4);
            }
            d.lengths.push_back(length);
        }
        written += records;
        for (uint32_t l = 0; l < locates; ++l) d.targets.push_back(g.next() % written);
    }
    return d;
}

TEST_F(Records, Pft14AppendsRandomRecordsTaggedWithTheirBlocksAndLocatesWhereTheGeneratorSays) {
    startWith(kPft14Cartridge);
    CPFT14TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;

    const Pft14Draws d = DrawPft14(20, 800, 5, {std::begin(kKeptWrites), std::end(kKeptWrites)});
    ASSERT_EQ(writes_.size(), 16000u);
    for (size_t i = 0; i < writes_.size(); ++i) {
        ASSERT_EQ(writes_[i].count, d.lengths[i]) << i;
        ASSERT_EQ(writes_[i].tag, i) << i;
    }
    // The data bytes are the generator's draws mod 256, in the order drawn.
    ASSERT_EQ(keptData_.size(), std::size(kKeptWrites));
    for (const auto& [index, bytes] : keptData_) EXPECT_TRUE(bytes == d.data.at(index)) << "write " << index;
    const auto locates = sent(0x2B);
    ASSERT_EQ(locates.size(), d.targets.size());
    for (size_t i = 0; i < locates.size(); ++i) EXPECT_EQ(get32(&locates[i].cdb[3]), d.targets[i]) << i;
    // Each located record read for four bytes with SILI clear; after the rewind, the first record
    // with SILI set.
    EXPECT_EQ(Count(cdbs(), "08 00 00 00 04 00"), 100u);
    const auto reads = sent(0x08);
    EXPECT_EQ(devicetest::bytesHex(reads.back().cdb), "08 02 00 FF FE 00");
    // Compression toggled before each batch, from on.
    std::string compression;
    for (const Select& s : selects_) compression += s.compression == 0xC0 ? '1' : '0';
    EXPECT_EQ(compression.substr(0, 5), "10101");
    EXPECT_EQ(compression.size(), 1u + 20u);
    EXPECT_EQ(drive_->position().eod, 16000u);
    EXPECT_TRUE(Has(lastLog_, "<TS>WriteLocate Tests.\n<TS>Tester: \n"));
    EXPECT_TRUE(Has(lastLog_, "\nTotal Write Blocks = 16000.\n")) << lastLog_;
}

// Steps: 0 rewind, 1 compression, 2 LOG SELECT; then per batch the toggle, 800 writes, READ
// POSITION, five locates of three commands each and the space to EOD.
constexpr int kBatchSteps = 1 + 800 + 1 + 3 * 5 + 1;

struct Pft14Case {
    const char* name;
    void (*arrange)(Records&);
    int step;
    const char* counters;
    const char* text;
};

const Pft14Case kPft14Cases[] = {
    // The 10th record of the 3rd batch.
    {"RefusedWrite", [](Records& f) { f.refuse(0x0A, 2 * 800 + 10); }, 2 + 2 * kBatchSteps + 1 + 10,
     " OuterLoop = 2, WriteLoop = 9, LocateLoop = 0.",
     "Action of this step: Send - Write 6.\nExpected: GOOD Status\nFAILED to send - Write 6!\n\n"
     " Failed Write6, variable block 0x"},
    {"CheckWithoutIli",
     [](Records& f) {
         f.editReplies(0x08, [](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
             if (r.transferLength == 4 && res.status == 2) res.sense[2] &= ~0x20;
         });
     },
     2 + 1 + 800 + 1 + 3, " OuterLoop = 0, WriteLoop = 0, LocateLoop = 0.",
     "Action of this step: Send - Read 6.\nExpected: GOOD Status\nFAILED to send - Read 6!\n\n"
     " Failed - Check condition but ILI not set.\n"},
    {"EndOfDataZero",
     [](Records& f) {
         f.editReplies(0x34, [](const sim::ScsiRequest& r, sim::ScsiResult&, int) { sim::be::put32(r.data + 4, 0); });
     },
     2 + 1 + 800 + 1, " OuterLoop = 0, WriteLoop = 0, LocateLoop = 0.",
     "Action of this step: Send - Read Position.\nExpected: GOOD Status\n\n"
     " Failed - Read Position gives end of data at block 0.\n"},
    // The first locate of the second batch.
    {"PositionMissesTheTarget",
     [](Records& f) {
         f.editReplies(0x34, [](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
             if (nth == 1 + 5 + 1 + 1) sim::be::put32(r.data + 4, get32(r.data + 4) + 1);
         });
     },
     2 + kBatchSteps + 1 + 800 + 1 + 2, " OuterLoop = 1, WriteLoop = 0, LocateLoop = 0.", " Failed - Located to 0x"},
};

class Pft14Reports : public Records, public ::testing::WithParamInterface<Pft14Case> {};

TEST_P(Pft14Reports, CarryTheLoopCounters) {
    const Pft14Case& c = GetParam();
    startWith(kPft14Cartridge);
    c.arrange(*this);
    CPFT14TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "<TS>" + kSeparator + "\n*** FAILED Step " + std::to_string(c.step) + "***\n" +
                                  c.counters + "\n" + c.text))
        << lastLog_.substr(lastLog_.size() > 3000 ? lastLog_.size() - 3000 : 0);
    EXPECT_TRUE(Has(lastLog_, "<TS>PFT14 - Write Random size Records and Locates. test failed\n"));
}

INSTANTIATE_TEST_SUITE_P(Faults, Pft14Reports, ::testing::ValuesIn(kPft14Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Records, Pft14OnThePelmarSendsNoModeOrLogPage) {
    startWith(kPft16Cartridge, "Pelmar 7TQ52-311");
    refuse(0x0A, 2);
    CPFT14TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    // The LOG SELECT is step 1, the first record step 2.
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 3***\n OuterLoop = 0, WriteLoop = 1, LocateLoop = 0.\n")) << lastLog_;
    EXPECT_EQ(Count(cdbs(), "1A") + Count(cdbs(), "15") + Count(cdbs(), "4D"), 0u);
    EXPECT_EQ(Count(cdbs(), "4C"), 1u);
}

// --- PFT16 ----------------------------------------------------------------------------------------

TEST_F(Records, Pft16AppendsGrowingGroupsFramedByUnbufferedFilemarksAndReadsEachBack) {
    startWith(kPft16Cartridge);
    CPFT16TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;

    // Group 1 of the first pass, command by command.
    const std::vector<std::string> all = cdbs();
    auto first = std::find(all.begin(), all.end(), "0A 00 00 00 50 00");
    ASSERT_NE(first, all.end());
    const std::vector<std::string> group1(first, first + 17);
    const std::string select = "15 10 00 00 1C 00";
    std::vector<std::string> expected = {"0A 00 00 00 50 00", select, "10 00 00 00 01 00", select};
    expected.insert(expected.end(), 13, "0A 00 00 01 00 00");
    EXPECT_EQ(group1, expected);
    expected = {"0A 00 00 00 04 00", select, "10 00 00 00 02 00", select, "11 01 FF FF FC 00", "11 01 00 00 01 00",
                "08 00 00 00 50 00", "11 01 00 00 01 00"};
    EXPECT_EQ(std::vector<std::string>(first + 17, first + 25), expected);
    expected.assign(13, "08 00 00 01 00 00");
    expected.insert(expected.end(), {"08 00 00 00 04 00", "10 00 00 00 01 00", "10 00 00 00 01 00"});
    EXPECT_EQ(std::vector<std::string>(first + 25, first + 41), expected);

    // Identifiers are the WRITEs' step numbers: the marker of group 1 is step 4, its records 8 to
    // 21; group n takes 15 + 26 x n steps, so the marker of group 2 is step 45.
    ASSERT_GE(writes_.size(), 16u);
    EXPECT_EQ(writes_[0].tag, 4u);
    for (uint32_t i = 1; i <= 14; ++i) EXPECT_EQ(writes_[i].tag, 7 + i);
    EXPECT_EQ(writes_[15].tag, 45u);
    EXPECT_EQ(writes_[15].count, 0x50u);
    // Group 32: 416 records of 8192 bytes and one of 66.
    size_t records = 0;
    for (const Write& w : writes_) records += w.count == 8192 ? 1 : 0;
    EXPECT_EQ(records, 2u * 416u);
    for (size_t i = 1; i < writes_.size(); ++i) ASSERT_GT(writes_[i].tag, writes_[i - 1].tag);

    // Buffered mode off around each group's filemarks; compression on for the first pass, off for
    // the second.
    std::string buffered, compression;
    for (const Select& s : selects_) {
        buffered += s.buffered ? '1' : '0';
        if (compression.empty() || compression.back() != (s.compression == 0xC0 ? '1' : '0'))
            compression += s.compression == 0xC0 ? '1' : '0';
    }
    EXPECT_EQ(buffered.substr(0, 10), "1010101010");
    EXPECT_EQ(compression, "10");
    EXPECT_EQ(selects_.size(), 2u * (1 + 4 * 32));

    // Steps: 2 before the passes; each pass 1 + the sum of 15 + 26 x n; the closing rewind.
    int steps = 2;
    for (int pass = 0; pass < 2; ++pass) {
        steps += 1;
        for (int n = 1; n <= 32; ++n) steps += 15 + 26 * n;
    }
    steps += 1;
    EXPECT_TRUE(Has(lastLog_, "<TS># Steps = " + std::to_string(steps) + ".\n<TS>WriteReadAppend Tests.\n")) << lastLog_;
    EXPECT_EQ(steps, 28421);
}

TEST_F(Records, Pft16ReportsTheFirstByteThatDiffersFromTheReference) {
    startWith(kPft16Cartridge);
    // Reads of group 1: marker, 13 records, the short one; group 2: 1 + 26 + 1. The 46th READ is
    // the second record of group 3.
    auto corrupt = drive_->faults().corruptData(100, 0xFF, {.opcode = 0x08, .nth = 46});
    CPFT16TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    crt::srand(1);
    uint8_t written = 0;
    for (int i = 4; i <= 100; ++i) written = static_cast<uint8_t>(crt::rand() % 256);
    char text[160];
    std::snprintf(text, sizeof text, " Failed - Written[100] = 0x%X, Read[100] = 0x%X.", written, written ^ 0xFF);
    // Group 3's marker is step 4 + 41 + 67 = 112; its second record is read at step 164.
    EXPECT_TRUE(Has(lastLog_, "<TS>" + kSeparator + "\n*** FAILED Step 164***\n Compress = 0, OuterLoop = 3, InnerLoop = 2.\n"
                              "Action of this step: Send - Read 6.\nExpected: GOOD Status\n\n"
                              " Failed comparing Read block to Written block.\n" + std::string(text) + "\n<TS>Tester: \n"))
        << lastLog_.substr(lastLog_.size() > 3000 ? lastLog_.size() - 3000 : 0);
}

TEST_F(Records, Pft16ATagReadOutOfOrderNamesBothIdentifiers) {
    startWith(kPft16Cartridge);
    auto corrupt = drive_->faults().corruptData(3, 0x01, {.opcode = 0x08, .nth = 2});  // group 1, record 1: step 8
    CPFT16TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, " Compress = 0, OuterLoop = 1, InnerLoop = 1.\nAction of this step: Send - Read 6.\n"
                              "Expected: GOOD Status\n\n Failed comparing Read ID to Written ID.\n"
                              " Failed - Written ID = 0x8, Read ID = 0x9.\n"))
        << lastLog_.substr(lastLog_.size() > 3000 ? lastLog_.size() - 3000 : 0);
}

TEST_F(Records, Pft16OnThePelmarKeepsTheSensedCompressionInEveryBufferedModeSelect) {
    startWith(kPft16Cartridge, "Pelmar 7TQ52-311");
    drive_->setCompression(true);
    CPFT16TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    ASSERT_EQ(selects_.size(), 2u * 4u * 32u);
    for (const Select& s : selects_) ASSERT_EQ(s.compression, 0xC0);
    EXPECT_EQ(Count(cdbs(), "4D"), 0u);
    EXPECT_EQ(Count(cdbs(), "1A"), 1u);
    EXPECT_TRUE(drive_->modeSettings().compression);
}

// --- the detailed lines ----------------------------------------------------------------------------

// At verbosity 3 every step says what it does: the four tests' openings up to their first WRITE,
// which the drive refuses here.
TEST_F(Records, AtVerbosityThreeTheOpeningsLogEveryStep) {
    struct Case {
        std::function<CTestObj*()> make;
        const char* lines;
        const char* report;
    } cases[] = {
        {[] { return new CPFT08TestObj(0); },
         "<TS>Starting PFT08 - Writing variable size records to 65534  v/1.0\n"
         "<TS>Starting write variable size records to 65534.\n<TS>Start Write Test.\n<TS>Start Write Test\n"
         "<TS>Rewind.\n<TS>Rewinding.\n<TS>Start Write Pass.\n<TS>Mode Sense/Select Compression on.\n"
         "<TS>Mode Sense/Select RawErrorRatesOn.\n<TS>Log Select to clear retries.\n<TS>Issue Read Block Limit.\n"
         "<TS>Min Block Size = 2.\n<TS>Write6 variable size = 0x4.\n",
         "*** FAILED Step 4***\nAction"},
        {[] { return new CPFT12TestObj(0); },
         "<TS>Starting PFT12 - Write/Read Incrementing Records, Fixed Mode.  v/1.0\n<TS>Start Write Tests.\n"
         "<TS>Rewind.\n<TS>Rewinding.\n<TS>Start Write Test.\n<TS>Mode Sense/Select Compression on.\n"
         "<TS>Mode Sense/Select RawErrorRatesOn.\n<TS>Log Select to clear retries.\n<TS>Issue Read Block Limit.\n"
         "<TS>Set fixed block length.\n<TS>Write fixed.\n",
         "*** FAILED Step 4***\nAction"},
        {[] { return new CPFT14TestObj(0); },
         "<TS>Starting PFT14 - Write Random size Records and Locates.  v/1.0\n<TS>Starting WriteLocate Tests.\n"
         "<TS>Start WriteLocate Tests.\n<TS>Start WriteLocate Tests.\n<TS>Rewind.\n<TS>Rewinding.\n"
         "<TS>Start WriteLocate Tests.\n<TS>Mode Sense/Select Compression on.\n<TS>Mode Sense/Select RawErrorRatesOn.\n"
         "<TS>Log Select to clear retries.\n<TS>Outer Loop = 0.\n<TS>Mode Sense/Select Toggle Compression.\n"
         "<TS>Write 'Random' Length 'Random' data.\n",
         "*** FAILED Step 4***\n OuterLoop = 0, WriteLoop = 0, LocateLoop = 0.\nAction"},
        {[] { return new CPFT16TestObj(0); },
         "<TS>Starting PFT16 - Write/Read/Append Records.  v/1.0\n<TS>Start WriteReadAppend Tests.\n"
         "<TS>Start WriteReadAppend Tests.\n<TS>Start WriteReadAppend Tests.\n<TS>Rewind.\n<TS>Rewinding.\n"
         "<TS>Start Test.\n<TS>Mode Sense/Select Compression off.\n<TS>Mode Sense/Select RawErrorRatesOn.\n"
         "<TS>Log Select to clear retries.\n<TS>Compress toggle loop = 0.\n<TS>Mode Select Toggle Compression.\n"
         "<TS>Write 1 File Mark.\n<TS>Outer loop = 1.\n<TS>Write 1 0x50 byte record.\n",
         "*** FAILED Step 4***\n Compress = 0, OuterLoop = 1, InnerLoop = 0.\nAction"},
    };
    startWith(kPft16Cartridge);
    for (const Case& c : cases) {
        std::unique_ptr<CTestObj> test(c.make());
        SCOPED_TRACE(std::string(test->GetName()));
        refuse(0x0A, 1);
        EXPECT_EQ(runObject(*test, 0, 3), 0);
        EXPECT_TRUE(lastLog_.starts_with(std::string(c.lines) + "<TS>" + kSeparator + "\n" + c.report)) << lastLog_;
    }
}

// --- the counts of both forms ---------------------------------------------------------------------

TEST_F(Records, EachFormHasItsCountsAndOnlyModesZeroAndOneHaveAName) {
    EXPECT_EQ(CPFT08TestObj(0).GetLocateCount(), 64u);
    EXPECT_EQ(CPFT08TestObj(1).GetLocateCount(), 256u);
    EXPECT_EQ(CPFT12TestObj(0).GetPassCount(), 1u);
    EXPECT_EQ(CPFT12TestObj(1).GetPassCount(), 10u);
    EXPECT_EQ(CPFT12TestObj(1).GetRecordBound(), 32000u);
    const CPFT14TestObj pft14(0), dvt14(1);
    EXPECT_EQ(std::vector<DWORD>({pft14.GetOuterCount(), pft14.GetWriteCount(), pft14.GetLocateCount()}),
              std::vector<DWORD>({20, 800, 5}));
    EXPECT_EQ(std::vector<DWORD>({dvt14.GetOuterCount(), dvt14.GetWriteCount(), dvt14.GetLocateCount()}),
              std::vector<DWORD>({40, 1000, 10}));
    EXPECT_EQ(CPFT16TestObj(0).GetOuterCount(), 32u);
    EXPECT_EQ(CPFT16TestObj(0).GetInnerFactor(), 13u);
    EXPECT_EQ(CPFT16TestObj(1).GetOuterCount(), 100u);
    EXPECT_EQ(CPFT16TestObj(1).GetInnerFactor(), 25u);
    for (int mode : {2, -1}) {
        EXPECT_EQ(std::string(CPFT08TestObj(mode).GetName()), "");
        EXPECT_EQ(std::string(CPFT12TestObj(mode).GetName()), "");
        EXPECT_EQ(std::string(CPFT14TestObj(mode).GetName()), "");
        EXPECT_EQ(std::string(CPFT16TestObj(mode).GetName()), "");
        EXPECT_EQ(CPFT14TestObj(mode).GetOuterCount(), 0u);
    }
    std::unique_ptr<CTestObj> clone(CPFT14TestObj(1).Clone());
    auto* copy = dynamic_cast<CPFT14TestObj*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->GetName()), "DVT14 - Write Random size Records and Locates.");
    EXPECT_EQ(copy->GetWriteCount(), 1000u);
}

}  // namespace
}  // namespace cannedtest
