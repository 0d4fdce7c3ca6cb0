// The check of a file that is read whole: what is not a regular file is named for what it is, a file
// larger than its reader's limit is refused by its size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/file_check.h"
#include "tests/support/fixtures.h"

namespace {

TEST(WholeFileCheck, NamesWhatIsNoFileAndRefusesAFileLargerThanTheLimit) {
    vrktest::TempDir tmp;
    std::filesystem::create_directory(tmp.file("folder"));
    ASSERT_EQ(0, ::mkfifo(tmp.file("fifo").c_str(), 0600));
    std::filesystem::create_symlink("/dev/zero", tmp.file("zero"));
    std::filesystem::create_symlink(tmp.file("fifo"), tmp.file("to-fifo"));
    tmp.write("fits", std::string(100, 'x'));
    tmp.write("empty", "");
    // Sparse: 4 GiB and 72 KiB of size without a block on the disk.
    const int fd = ::open(tmp.file("huge").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ::ftruncate(fd, (off_t{1} << 32) + 73728));
    ::close(fd);
    const struct {
        std::string path;
        uint64_t limit;
        std::string says;
    } cases[] = {
        {tmp.file("folder"), 1000, "is a folder, not a file"},
        {tmp.file("fifo"), 1000, "is a FIFO (named pipe), not a file"},
        {tmp.file("to-fifo"), 1000, "is a FIFO (named pipe), not a file"},  // a link is what it names
        {"/dev/null", 1000, "is a device, not a file"},
        {tmp.file("zero"), 1000, "is a device, not a file"},
        {tmp.file("huge"), 0x7FFFFFFF, "is too large (4295041024 bytes; at most 2147483647)"},
        {tmp.file("fits"), 100, ""},
        {tmp.file("fits"), 99, "is too large (100 bytes; at most 99)"},
        {tmp.file("empty"), 0, ""},
        {tmp.file("absent"), 0, ""},  // the reader's own open says what a missing file means
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.says, pf::wholeFileProblem(c.path, c.limit)) << c.path;
}

}  // namespace
