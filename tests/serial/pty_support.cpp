/*
 * Opens a pseudo-terminal pair for a test, keeps both ends until the pair is destroyed, and
 * collects what arrives on the master.
 */
#include "pty_support.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <stdexcept>

PtyPair::PtyPair()
{
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    slaveName = name;
}

PtyPair::~PtyPair()
{
    ::close(slave);
    ::close(master);
}

std::string PtyPair::readMaster(int ms) const
{
    std::string data;
    pollfd wait = {master, POLLIN, 0};
    // The first byte may take up to ms; after that a pause of 50 ms ends the read.
    while (::poll(&wait, 1, data.empty() ? ms : 50) > 0) {
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}
