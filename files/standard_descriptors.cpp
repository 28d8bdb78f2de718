#include "standard_descriptors.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vellicor {

void openClosedStandardDescriptors() {
#ifndef _WIN32
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open() takes the lowest free descriptor, which is this one: those below it
        // are open by now.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened != descriptor && opened >= 0) {
            ::close(opened);
        }
    }
#endif
}

} // namespace vellicor
