/*
 * Judges from stat data and descriptor flags alone whether a file can be read whole or a
 * descriptor written to; an empty text means no objection.
 */
#include "platform/base/file_check.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace pf {

std::string notAFileText(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

std::string tooLargeText(uint64_t size, uint64_t maxBytes) {
    return "is too large (" + std::to_string(size) + " bytes; at most " + std::to_string(maxBytes) + ")";
}

std::string wholeFileProblem(const std::string& hostPath, uint64_t maxBytes) {
    struct stat st {};
    if (hostPath.empty() || ::stat(hostPath.c_str(), &st) != 0) return "";
    if (!S_ISREG(st.st_mode)) return notAFileText(st.st_mode);
    const auto size = static_cast<uint64_t>(st.st_size);
    if (size > maxBytes) return tooLargeText(size, maxBytes);
    return "";
}

bool openForWriting(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    // The access mode is a value, not a single bit, so it is masked and compared. Without the -1
    // test a failed fcntl would pass as writable, since all its masked bits are set.
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

}  // namespace pf
