// Wexmoor against a real iSCSI peer: a private tgtd with a tape LUN, declared in the platform
// settings of the built program, which lists, reports, scans and questions it.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/peer/tgtd.h"
#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;

const char* const kIqn = "iqn.2024-01.org.vrk:wexmoor-tape";

class WexmoorPeer : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_TGTD();
        tgtd = std::make_unique<peer::Tgtd>(tmp.path());
        std::string error;
        ASSERT_TRUE(tgtd->start(&error)) << error;
        ASSERT_TRUE(tgtd->addTapeTarget(1, kIqn, 16, &error)) << error;
        // The program's own folder: the program, its message file and an ini file for the peer's tape.
        fs::path built(WEXMOOR_EXE);
        exe = tmp.file("wexmoor");
        fs::copy_file(built, exe);
        fs::copy_file(built.parent_path() / "Wexmoor.msg", tmp.file("Wexmoor.msg"));
        tmp.write("Wexmoor.ini",
                  "[Wexmoor]\nmagic=0x5400\ndevices00=PeerTape\ndevices01=EndOfDevices\n\n"
                  "[PeerTape]\nInquiryStd=Tape:????????????????????????????\nUpdateAlgorithm=standard\n"
                  "AutoFileVersion=ZZZZ\nAutoFileName=PEER.IMG\n");
        tmp.write("platform.ini", "[iscsi.peer]\nportal = " + tgtd->portal() + "\ntarget = " + kIqn + "\n" +
                                      "[registry]\nfile = " + tmp.file("registry.dat") + "\n");
    }
    void TearDown() override {
        if (tgtd) {
            EXPECT_TRUE(tgtd->stop()) << "tgtd is still running";
        }
    }
    int wexmoor(const std::vector<std::string>& args, std::string* out) {
        std::vector<std::string> argv{exe};
        argv.insert(argv.end(), args.begin(), args.end());
        return peer::runProgram(argv, {"VRK_SETTINGS=" + tmp.file("platform.ini")}, out);
    }
    vrktest::TempDir tmp;
    std::unique_ptr<peer::Tgtd> tgtd;
    std::string exe;
};

TEST_F(WexmoorPeer, ListAndStatusShowThePeersTape) {
    std::string out;
    EXPECT_EQ(wexmoor({"list"}, &out), 0) << out;
    // The controller at LUN 0 is no tape drive and is never listed.
    EXPECT_NE(out.find("Tape drives and libraries found:\n  0  0:0:1.0        IET      VIRTUAL-TAPE     0001 Tape"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Controller"), std::string::npos) << out;

    EXPECT_EQ(wexmoor({"status", "-r"}, &out), 0) << out;
    EXPECT_EQ(out.rfind("##Wexmoor_status=1\n", 0), 0u) << out;
    EXPECT_NE(out.find("##Device=0:0:1.0,Tape,IET     VIRTUAL-TAPE    ,0001,0001,ZZZZ,9,Out of date\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("##FwStateUnrecognized=0\n"), std::string::npos);
    EXPECT_NE(out.find("##FwStateOutOfDate=1\n"), std::string::npos);
}

TEST_F(WexmoorPeer, ScanShowsEveryUnitAndInquiryReadsTheListedPages) {
    std::string out;
    EXPECT_EQ(wexmoor({"scan"}, &out), 0) << out;
    size_t ctl = out.find("  0:0:0.0\n     IET      Controller");
    size_t tape = out.find("  0:0:1.0\n     IET      VIRTUAL-TAPE     0001  Tape\n");
    size_t hba = out.find("  0:0:7.0\n");
    EXPECT_NE(out.find("1 host adapter(s) found\nSCSI ports:\nPort 0 bus 0: driver"), std::string::npos) << out;
    EXPECT_TRUE(ctl != std::string::npos && tape != std::string::npos && hba != std::string::npos) << out;
    EXPECT_LT(ctl, tape);
    EXPECT_LT(tape, hba);

    EXPECT_EQ(wexmoor({"inquiry"}, &out), 0) << out;
    EXPECT_NE(out.find("0 0:0:1.0 [IET      VIRTUAL-TAPE     0001]\nInquiry:\n   0: 01 80"), std::string::npos) << out;
    // Every page that page 0x00 lists, in its order.
    size_t p0 = out.find("VPD page 0x00:\n   0: 01 00 00");
    size_t p80 = out.find("VPD page 0x80:\n");
    size_t p83 = out.find("VPD page 0x83:\n");
    EXPECT_TRUE(p0 != std::string::npos && p80 != std::string::npos && p83 != std::string::npos) << out;
    EXPECT_LT(p0, p80);
    EXPECT_LT(p80, p83);
}

// A target that cannot be attached is named on the program's diagnostic output with what failed;
// the drives that could be attached are still served.
TEST_F(WexmoorPeer, ATargetThatCannotBeAttachedIsReportedWithWhatFailed) {
    tmp.write("platform.ini", "[iscsi.peer]\nportal = " + tgtd->portal() + "\ntarget = " + kIqn + "\n" +
                                  "[iscsi.wrong]\nportal = " + tgtd->portal() + "\ntarget = iqn.2024-01.org.vrk:nothing\n" +
                                  "[registry]\nfile = " + tmp.file("registry.dat") + "\n");
    std::string out;
    EXPECT_EQ(wexmoor({"list"}, &out), 0) << out;
    EXPECT_NE(out.find("Wexmoor: iscsi target wrong (" + tgtd->portal() +
                       " iqn.2024-01.org.vrk:nothing): target not found (error 1167)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("IET      VIRTUAL-TAPE     0001 Tape"), std::string::npos) << out;
}

}  // namespace
