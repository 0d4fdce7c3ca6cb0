// Every kind of file the programs save (the tape image, the log, Kestrelix.config, the registry
// file, the dump zip, a copy over a file), saved over files of every kind of owner and link by
// vrk_save_child and killed (SIGKILL) at each point of its save where the files change: the name
// gives the old file whole or the new one whole at every point, with the mode, owner and group
// that file must have; a second name keeps the old file, a symbolic link stays and leads to what
// was saved. Files the save left beside the name are allowed (each test says which), none wider
// than the file.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/saves/outcomes.h"
#include "tests/saves/save_kinds.h"
#include "tests/saves/tracer.h"
#include "tests/support/file_owners.h"
#include "tests/support/fixtures.h"

namespace {

using namespace savetest;
namespace fs = std::filesystem;

const FileCase kCases[] = {
    {"TheSaversOwnFile", 0644},
    {"AnotherUsersPrivateFile", 0600, true},
    {"AnotherUsersFileItsGroupMayRead", 0640, true},
    {"AFileWithASecondLink", 0644, false, Rights::Own, true},
    {"ASymbolicLinkToTheFile", 0644, false, Rights::Own, false, true},
    {"AGroupMembersSaveOfAnotherUsersFile", 0664, true, Rights::GroupMember},
    {"RootWithoutCapChown", 0640, true, Rights::NoChown},
    {"RootWithoutCapFowner", 0640, true, Rights::NoFowner},
    {"AnotherUsersSetIdFile", 06750, true},
    {"ASetUserIdFileSavedWithoutCapChown", 04750, true, Rights::NoChown},
    {"ASetGroupIdFileSavedByAGroupMember", 02664, true, Rights::GroupMember},
};

std::string fileNameOf(const std::string& kind) {
    if (kind == "tape") return "tape.img";
    if (kind == "log") return "run.log";
    if (kind == "config") return "Kestrelix.config";
    if (kind == "registry") return "registry.dat";
    if (kind == "zip") return "dump.dmz";
    return "A.ini";
}

void emptyFolder(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
}

// Runs the traced child up to its mark before the save: false when it never came there.
bool toTheSave(Traced& t) {
    return t.run(false, [](const Stop& s) {
        return s.kind == Stop::Signal && s.signal == SIGSTOP ? Then::Pause : Then::Go;
    }) == Traced::kRunning;
}

using Param = std::tuple<std::string, FileCase>;

class KilledSave : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        kind_ = std::get<0>(GetParam());
        case_ = std::get<1>(GetParam());
        if (case_.needsRoot() && !vrktest::mayGiveFilesAway())
            GTEST_SKIP() << "files of other users and rights given up: only as root";
        child_ = vrktest::binaryRoot() + "/tests/saves/vrk_save_child";
        ASSERT_TRUE(fs::exists(child_)) << child_;
        tmp_ = std::make_unique<vrktest::TempDir>();
        ASSERT_FALSE(tmp_->path().empty());
        // A group member saves too: the folders must let it through.
        ASSERT_EQ(0, ::chmod(tmp_->path().c_str(), 0755));
        files_ = tmp_->file("files");
        kept_ = tmp_->file("kept");
        temp_ = tmp_->file("temp");
        ref_ = tmp_->file("ref");
        sources_ = tmp_->file("sources");
        for (const std::string& f : {files_, kept_, temp_, ref_, sources_}) fs::create_directory(f);
        if (case_.rights == Rights::GroupMember) {
            for (const std::string& f : {files_, kept_, temp_}) ASSERT_EQ(0, ::chown(f.c_str(), kMember, kMemberGroup));
        }
        file_ = fileNameOf(kind_);
        name_ = files_ + "/" + file_;
        target_ = case_.symbolicLink ? kept_ + "/" + file_ : name_;
        other_ = files_ + "/link-" + file_;
        output_ = tmp_->file("child.out");
        saver_ = saverWith(case_.rights);
    }

    // The child's start: one save of the test's kind of `seed` over `path`, with --marks where
    // `marks`, with the case's rights where `asSaver` (else with the test's own).
    Start childStart(const std::string& path, int seed, bool marks, bool asSaver) {
        Start s;
        s.argv = {child_, kind_, path, std::to_string(seed), "--temp", temp_};
        if (marks) s.argv.push_back("--marks");
        if (asSaver && case_.rights == Rights::NoChown) s.argv.push_back("--no-chown");
        if (asSaver && case_.rights == Rights::NoFowner) s.argv.push_back("--no-fowner");
        if (asSaver && case_.rights == Rights::GroupMember) {
            s.argv.push_back("--user");
            s.argv.push_back(std::to_string(kMember) + ":" + std::to_string(kMemberGroup) + ":" +
                             std::to_string(vrktest::kOtherGroup));
        }
        if (kind_ == "copy") {
            s.argv.push_back("--source");
            s.argv.push_back(sources_ + (seed == 1 ? "/old.bin" : "/new.bin"));
        }
        s.env = vrktest::environmentWith({withoutLeakChecks()});
        s.output = output_;
        return s;
    }

    // The file saved before, and the one that the save makes of it (made the same way, elsewhere).
    void makeContents() {
        if (kind_ == "copy") {
            for (int seed : {1, 2}) {
                const std::string src = sources_ + (seed == 1 ? "/old.bin" : "/new.bin");
                spill(src, seededBytes(static_cast<uint32_t>(seed), kContentBytes));
                ASSERT_EQ(0, ::chmod(src.c_str(), kCopySourceMode));
            }
        }
        ASSERT_EQ(0, runToEnd(childStart(name_, 1, false, false))) << slurp(output_);
        old_ = slurp(name_);
        ASSERT_EQ(0, runToEnd(childStart(ref_ + "/" + file_, 1, false, false))) << slurp(output_);
        ASSERT_EQ(0, runToEnd(childStart(ref_ + "/" + file_, 2, false, false))) << slurp(output_);
        new_ = slurp(ref_ + "/" + file_);
        ASSERT_GT(old_.size(), kContentBytes / 2);
        ASSERT_GT(new_.size(), kContentBytes / 2);
        ASSERT_TRUE(old_ != new_);
    }

    // The files as they were before each save: the old file with the case's owner, mode and names.
    void restore() {
        for (const std::string& f : {files_, kept_, temp_}) emptyFolder(f);
        ASSERT_TRUE(putOldFile(target_, old_, case_.mode, case_.anotherUsers));
        if (case_.secondLink) {
            ASSERT_EQ(0, ::link(target_.c_str(), other_.c_str()));
        }
        if (case_.symbolicLink) {
            ASSERT_EQ(0, ::symlink(("../kept/" + file_).c_str(), name_.c_str()));
        }
        fs::remove(output_);
    }

    // What the names give now: "" when all is as it may be, else what is wrong. `done`: the save
    // completed, so that only the new file may be under the name.
    std::string look(bool done, Holds* saw) {
        std::string wrong, why;
        *saw = holds(target_, oldFile_, newFile_, &why);
        if (*saw == Holds::Neither) wrong += "the name gives " + why + "; ";
        if (done && *saw == Holds::Old) wrong += "the save completed but the name still gives the old file; ";
        if (case_.secondLink && holds(other_, oldFile_, oldFile_, &why) != Holds::Old)
            wrong += "the second name gives " + why + " instead of the old file; ";
        std::error_code ec;
        if (case_.symbolicLink && fs::read_symlink(name_, ec) != "../kept/" + file_)
            wrong += "the symbolic link is gone; ";
        std::vector<std::string> wider;
        for (const std::string& f : {files_, kept_, temp_}) {
            for (const auto& l : leftovers(f, {file_, "link-" + file_, file_ + ".lock"}, oldFile_.mode, &wider))
                tally_.left.insert(fs::path(f).filename().string() + "/" + l);
        }
        for (const auto& w : wider) wrong += "a file left beside it is wider than the file: " + w + "; ";
        return wrong;
    }

    static constexpr mode_t kCopySourceMode = 0644;

    std::string kind_;
    FileCase case_{};
    std::string child_;
    std::unique_ptr<vrktest::TempDir> tmp_;
    std::string files_, kept_, temp_, ref_, sources_, output_;
    std::string file_, name_, target_, other_;
    Saver saver_;
    std::string old_, new_;
    Whole oldFile_, newFile_;
    Tally tally_;
};

TEST_P(KilledSave, LeavesTheOldFileOrTheNewOneWholeAtEveryPoint) {
    ASSERT_NO_FATAL_FAILURE(makeContents());
    ASSERT_NO_FATAL_FAILURE(restore());
    oldFile_ = wholeAt(target_);
    newFile_ = savedAs(oldFile_, new_, saver_, kind_ == "copy" ? kCopySourceMode : 07777);

    // The whole save, its calls counted between the child's marks.
    std::vector<Call> calls;
    {
        Traced t(childStart(name_, 2, true, true));
        ASSERT_TRUE(t.started()) << slurp(output_);
        ASSERT_TRUE(toTheSave(t)) << "the child never came to its save: " << slurp(output_);
        ASSERT_EQ(Traced::kRunning, t.run(true, [&](const Stop& s) {
            if (s.kind == Stop::Signal && s.signal == SIGSTOP) return Then::Pause;
            if (s.kind == Stop::Entry) calls.push_back({s.nr, changesFiles(s), writesData(s.nr)});
            return Then::Go;
        })) << "the save never ended: " << slurp(output_);
        const int status = t.run(false, [](const Stop&) { return Then::Go; });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kSaved)
            << "the save failed (" << statusText(status) << "): " << slurp(output_);
    }
    Holds saw = Holds::Neither;
    EXPECT_EQ("", look(true, &saw)) << "after the whole save";
    ASSERT_FALSE(calls.empty());

    // Then the same save, killed at each point.
    const std::vector<size_t> points = killPoints(calls);
    for (size_t k : points) {
        ASSERT_NO_FATAL_FAILURE(restore());
        Traced t(childStart(name_, 2, true, true));
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(toTheSave(t)) << slurp(output_);
        size_t count = 0;
        const int status = t.run(true, [&](const Stop& s) {
            if (s.kind == Stop::Signal && s.signal == SIGSTOP) return Then::Swallow;
            if (s.kind != Stop::Entry || ++count != k) return Then::Go;
            ::kill(t.pid(), SIGKILL);
            return Then::Hold;
        });
        ASSERT_FALSE(t.hung()) << "the child hung before its call " << k;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended before its call " << k << " (" << statusText(status) << "): " << slurp(output_);
        const std::string wrong = look(false, &saw);
        tally_.count(saw, "killed at call " + std::to_string(k) + " (" + callName(calls[k - 1].nr) + ")", wrong);
    }
    const std::string summary = tally_.summary(kind_ + ", " + case_.name, points.size(), calls.size());
    std::printf("%s\n", summary.c_str());
    EXPECT_TRUE(tally_.wrong.empty()) << summary << tally_.firstWrongs();
}

INSTANTIATE_TEST_SUITE_P(Kinds, KilledSave,
                         ::testing::Combine(::testing::ValuesIn(std::vector<std::string>(std::begin(kKinds),
                                                                                         std::end(kKinds))),
                                            ::testing::ValuesIn(kCases)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return testName(std::get<0>(info.param), std::get<1>(info.param).name);
                         });

}  // namespace
