#include "shared/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace app {

bool OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open by now, so this takes `fd`; the check keeps it honest.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened == -1)
            return false;
        if (opened != fd) {
            const bool moved = ::dup2(opened, fd) == fd;
            ::close(opened);
            if (!moved)
                return false;
        }
    }
    return true;
}

}  // namespace app
