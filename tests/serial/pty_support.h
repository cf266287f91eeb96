#pragma once

#include <string>

/// A pseudo-terminal pair for the serial tests. The slave stays open as long as the pair
/// lives, so the line keeps its settings between the port's open and close, and the test
/// reads back what the port set.
struct PtyPair
{
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    int master = -1;
    int slave = -1;
    std::string slaveName;

    /// The output speed the slave's settings hold, in baud (custom rates included).
    unsigned speed() const;
    /// The slave's flags: c_cflag and c_iflag.
    unsigned cflag() const;
    unsigned iflag() const;
    /// Reads what is waiting on the master, waiting at most ms for the first byte.
    std::string readMaster(int ms) const;
};
