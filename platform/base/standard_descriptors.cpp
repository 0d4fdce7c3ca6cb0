// Linked into every program (vrk_program), never into a library: the standard descriptors that the
// program was started without.
//
// A program started with standard input, output or error closed (`>&-`) would give those numbers to
// the first files and pipes it opens, and then its output and error lines would go into them: into
// a tape image, into the pipe of its own end event (on which it then waits for room for ever). So
// before anything else runs, in the program or in the libraries it loads, each of them that is
// closed gets the null device, opened the other way round from the descriptor's use: a read of
// standard input and a write of standard output or error fail with EBADF ("Bad file descriptor"),
// as they did on the closed descriptor, and every program sees the closed descriptor as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

void takeClosedStandardDescriptors(int, char**, char**) {
    const int saved = errno;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: fd itself, those below it being open by now.
        const int null = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (null > fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    errno = saved;
}

// Run by the C library before the constructors of the program and of its shared libraries.
[[gnu::section(".preinit_array"), gnu::used]] void (*takeClosedAtStart)(int, char**, char**) =
    takeClosedStandardDescriptors;

}  // namespace
