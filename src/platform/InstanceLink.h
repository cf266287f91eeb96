#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;

/// One running program per user, and the hand-over of a second start's arguments to it.
///
/// In a private folder of the user (mode 0700, owned by the user) lie a lock file and a
/// local stream socket. The process that holds the lock (an advisory lock the kernel drops
/// when its holder ends, however it ends) is the primary and listens on the socket; a
/// crashed primary therefore leaves nothing that blocks the next start, and a socket file
/// it left behind is replaced. A second start connects, sends one versioned message with
/// its argument list and waits for the primary's one-byte answer.
///
/// Message: the 8 bytes "QUARNHO\0", the version, the number of arguments, then each
/// argument as its byte length and its UTF-8 bytes; every number 32-bit little-endian.
/// At most maxArguments arguments of at most maxArgumentBytes each and maxMessageBytes in
/// all. Answers: 'A' taken over, 'R' refused for now (the primary is closing), 'V' a
/// version the primary does not speak. Peers of another user are cut off unanswered, and
/// so is every connection beyond the few served at a time.
namespace platform {

class InstanceLink
{
public:
    static constexpr std::uint32_t version = 1;
    static constexpr std::uint32_t maxArguments = 4096;
    static constexpr std::uint32_t maxArgumentBytes = 64 * 1024;
    static constexpr std::size_t maxMessageBytes = 1024 * 1024;

    enum class Outcome {
        Primary,    ///< this process holds the lock and listens
        HandedOver, ///< the primary took the arguments; this process should end
        Failed,     ///< neither; reason says why
    };
    enum class Failure {
        None,
        Folder,   ///< the private folder cannot be made or is not private
        NoAnswer, ///< a primary holds the lock but took nothing within the patience
        Version,  ///< the primary speaks another version of the message
    };
    struct Claim
    {
        Outcome outcome = Outcome::Failed;
        Failure failure = Failure::None;
        std::string reason;                 ///< the system's words for a failure
        std::unique_ptr<InstanceLink> link; ///< set for Primary only
    };

    /// $XDG_RUNTIME_DIR/quarn/ when that variable names an absolute folder, else
    /// /tmp/quarn-<uid>/.
    static std::string defaultFolder();

    /// Becomes the primary, or hands the arguments to the primary. While a primary holds
    /// the lock but is not listening yet, refuses, or cannot be reached, it tries again
    /// (the lock first, so that the end of the primary makes this process the next one)
    /// until the patience runs out. Blocks the calling thread; needs no event loop.
    static Claim claim(const std::vector<std::string> &arguments,
                       std::chrono::milliseconds patience,
                       const std::string &folder = defaultFolder());

    /// Called on the thread of the primary's event loop for each complete message of the
    /// same user: accepting() decides the answer ('A' when true, else 'R', and the sender
    /// keeps trying); after an 'A' reached the sender, receive() gets the arguments.
    /// The first call starts serving the socket on the calling thread, which must run a Qt
    /// event loop; until then senders wait. An empty accepting() refuses every message.
    void setHandlers(std::function<bool()> accepting,
                     std::function<void(std::vector<std::string> arguments)> receive);

    /// Stops listening and removes the socket file; the lock is held until destruction,
    /// so a new start waits for this process to end instead of running beside it.
    void stopListening();
    bool listening() const { return listenFd >= 0; }

    ~InstanceLink();
    InstanceLink(const InstanceLink &) = delete;
    InstanceLink &operator=(const InstanceLink &) = delete;

    /// The message bytes of an argument list.
    static std::string encode(const std::vector<std::string> &arguments,
                              std::uint32_t messageVersion = version);

    enum class Decoded { Incomplete, Complete, Invalid, OtherVersion };
    /// Reads one message from the start of the bytes. Incomplete: more bytes are needed.
    static Decoded decode(std::string_view bytes, std::vector<std::string> &arguments);

private:
    struct Connection;

    InstanceLink(int lockFd, int listenFd, std::string socketPath);
    void acceptPending();
    void pauseAccepting();
    void readFrom(Connection *connection);
    void drop(Connection *connection);

    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
    std::unique_ptr<QSocketNotifier> acceptNotifier;
    std::vector<std::unique_ptr<Connection>> connections;
    std::function<bool()> accepting;
    std::function<void(std::vector<std::string>)> receive;
};

} // namespace platform
