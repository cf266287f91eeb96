// The kernel's termios2 carries the speed of custom rates; it cannot share a file with
// <termios.h>, so the slave's settings are read here alone.
#include "pty_support.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <stdexcept>

namespace {

termios2 settingsOf(int fd)
{
    termios2 tio = {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        throw std::runtime_error("TCGETS2 failed");
    return tio;
}

} // namespace

unsigned PtyPair::speed() const
{
    return settingsOf(slave).c_ospeed;
}

unsigned PtyPair::cflag() const
{
    return settingsOf(slave).c_cflag;
}

unsigned PtyPair::iflag() const
{
    return settingsOf(slave).c_iflag;
}
