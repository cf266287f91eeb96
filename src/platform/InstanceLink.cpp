/*
 * Decides whether this process becomes the user's single running instance or passes its arguments
 * to the one that already is. claim() prepares the private folder, then alternates between trying
 * the file lock and offering its encoded message over the socket until one works or the patience
 * runs out. On the primary's side, setHandlers() starts Qt notifiers that accept connections,
 * collect bytes in each Connection, decode them and answer with one byte. Holding the lock is what
 * gives a process the right to remove, bind and finally unlink the socket file, so the lock
 * descriptor is the last thing released.
 */
#include "InstanceLink.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The array has exactly eight elements, so the final zero is part of the message and sizeof gives
// 8, not the length of a C string.
constexpr char magic[8] = {'Q', 'U', 'A', 'R', 'N', 'H', 'O', '\0'};
// 8 + 4 + 4 = 16 bytes: magic, version and argument count. An empty argument list is a complete
// message of just this size.
constexpr std::size_t headerBytes = sizeof(magic) + 4 + 4;
// A sender that connects and then says nothing does not hold a connection for ever.
constexpr int connectionTimeoutMs = 5000;
// A hand-over is one short message, so a few connections at a time serve every real start;
// a flood of connections beyond them is closed at once instead of taking file descriptors
// the program needs to open and save files. A refused sender tries again.
constexpr std::size_t maxConnections = 8;
// At most this many accepts per wake-up, so a flood cannot hold the event loop.
constexpr int acceptsPerWakeUp = 64;
// Out of file descriptors, the pending connection stays queued and the socket stays
// readable: accepting pauses for a moment instead of spinning on it.
constexpr int acceptPauseMs = 200;

// Reads errno when called, so it has to come directly after the failed call and before any close()
// that could overwrite the reason.
std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

// Shifts the lowest byte out first, so the result does not depend on the machine's byte order: 258
// (0x0102) is appended as 02 01 00 00.
void putU32(std::string &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller must have checked that four bytes exist at the offset. Each char goes through
// unsigned char first; a byte such as 0xFF would otherwise be sign-extended and fill the higher
// bits.
std::uint32_t getU32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Strips every trailing slash but keeps a lone "/": "/run/x//" becomes "/run/x". This matters for
// lstat() too, because a trailing slash would make it follow a symbolic link instead of reporting
// the link itself.
std::string withoutSlash(const std::string &folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder must be ours alone: a folder others can enter could hold a socket or lock
// file of theirs in place of ours.
bool ensurePrivateFolder(const std::string &folder, std::string &reason)
{
    const std::string path = withoutSlash(folder);
    // An existing entry is accepted here and judged by the checks below. Only the last path
    // component is created, so a missing parent is a failure.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = systemError("Cannot make the folder " + path);
        return false;
    }
    struct stat st
    {
    };
    // lstat() describes a symbolic link rather than its target, so a link in place of the folder
    // fails the directory test.
    if (::lstat(path.c_str(), &st) != 0) {
        reason = systemError("Cannot examine the folder " + path);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        reason = path + " is not a folder";
        return false;
    }
    if (st.st_uid != ::getuid()) {
        reason = path + " belongs to another user";
        return false;
    }
    // Ownership is established first, then group and other bits are removed: 0755 & 077 is 055, so
    // the mode is reset to 0700, while a folder already at 0700 is left untouched.
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        reason = systemError("Cannot make the folder " + path + " private");
        return false;
    }
    return true;
}

// Asks the kernel for the peer's credentials, which the peer cannot choose in its message. Both
// ends use it: the sender before it sends its arguments, the primary before it keeps a connection.
// A failed query counts as a different user.
bool sameUser(int fd)
{
    struct ucred peer
    {
    };
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// Copies the path with its terminating zero and checks no length; claim() rejects longer paths
// before this is reached.
sockaddr_un socketAddress(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Clamped at zero because poll() takes a negative timeout as "wait without limit". A deadline
// already passed therefore gives one immediate check.
int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// One attempt to hand the message over: the primary's answer byte, or 0 when there was no
// primary to talk to or the talk broke off.
char handOver(const std::string &socketPath, const std::string &message, Clock::time_point deadline)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return 0;
    char answer = 0;
    const sockaddr_un address = socketAddress(socketPath);
    // The kernel can complete the connection from the listen queue before the primary accepts it,
    // so a primary that is not yet serving shows up as waiting for the answer, not as a failed
    // connect.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0 &&
        sameUser(fd)) {
        std::size_t sent = 0;
        bool broken = false;
        // A stream socket may take only part of the message, so sending resumes at the offset
        // reached. MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
        // would end this process.
        while (sent < message.size() && !broken) {
            const ssize_t n =
                ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd, POLLOUT, 0};
                broken = ::poll(&p, 1, remainingMs(deadline)) <= 0;
                continue;
            }
            broken = true;
        }
        // The socket stays open in both directions while waiting, since the primary finds the end
        // of the message from its lengths and treats a closed connection as a sender that left.
        while (!broken) {
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, remainingMs(deadline));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char byte = 0;
            const ssize_t n = ::recv(fd, &byte, 1, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // Any other byte, or end of stream, leaves the answer at 0, which claim() handles like
            // an unreachable primary and retries.
            if (n == 1 && (byte == 'A' || byte == 'R' || byte == 'V'))
                answer = byte;
            break;
        }
    }
    ::close(fd);
    return answer;
}

} // namespace

// State of one accepted sender. The message may arrive in pieces, so its bytes gather here across
// wake-ups. The notifier and timer have no parent and are released by drop(), which must run
// before the struct is destroyed.
struct InstanceLink::Connection
{
    int fd = -1;
    std::string bytes;
    QSocketNotifier *notifier = nullptr;
    QTimer *timeout = nullptr;
};

std::string InstanceLink::defaultFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative or empty value is ignored, as it would make the folder depend on the working
    // directory and let two starts miss each other.
    if (runtime && runtime[0] == '/')
        return withoutSlash(runtime) + "/quarn/";
    return "/tmp/quarn-" + std::to_string(::getuid()) + "/";
}

InstanceLink::Claim InstanceLink::claim(const std::vector<std::string> &arguments,
                                        std::chrono::milliseconds patience,
                                        const std::string &folder)
{
    Claim result;
    // Stands as the failure kind for the returns that do not set another one, including those for
    // the lock file and the listening socket; the reason text tells them apart.
    result.failure = Failure::Folder;
    if (!ensurePrivateFolder(folder, result.reason))
        return result;
    const std::string base = withoutSlash(folder) + "/";
    const std::string lockPath = base + "instance.lock";
    const std::string socketPath = base + "instance.socket";
    // The comparison is >= because the terminating zero needs a place too: with the 108 bytes
    // Linux provides, a path of 107 characters is the longest accepted.
    if (socketPath.size() >= sizeof(sockaddr_un::sun_path)) {
        result.reason = "The socket path " + socketPath + " is too long";
        return result;
    }
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        result.reason = systemError("Cannot open " + lockPath);
        return result;
    }

    const std::string message = encode(arguments);
    const Clock::time_point deadline = Clock::now() + patience;
    // The lock is tried before the hand-over in every round, so when the primary ends during the
    // wait this process takes its place. The deadline is tested after both, so even a patience of
    // zero gets one full attempt.
    for (;;) {
        // Success here makes the removal below legitimate: with the lock held no other primary is
        // listening, and bind() would fail on a socket file that still exists.
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(socketPath.c_str()); // left behind by a primary that crashed
            const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            const sockaddr_un address = socketAddress(socketPath);
            if (listenFd < 0 ||
                ::bind(listenFd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) !=
                    0 ||
                ::listen(listenFd, 64) != 0) {
                result.reason = systemError("Cannot listen on " + socketPath);
                if (listenFd >= 0)
                    ::close(listenFd);
                ::close(lockFd);
                return result;
            }
            result.outcome = Outcome::Primary;
            result.failure = Failure::None;
            result.reason.clear();
            // Both descriptors now belong to the link, which closes them. The lock lasts as long
            // as the link, so the caller has to keep the returned claim's link alive.
            result.link.reset(new InstanceLink(lockFd, listenFd, socketPath));
            return result;
        }
        // EWOULDBLOCK means another open of the file holds the lock. An interrupted call takes the
        // same path and simply leads to another round.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            result.reason = systemError("Cannot lock " + lockPath);
            ::close(lockFd);
            return result;
        }
        const char answer = handOver(socketPath, message, deadline);
        // Only 'A' and 'V' are final. 'R' and 0 may change, by a primary finishing its exit or
        // starting to listen, so they fall through to the deadline test and a retry.
        if (answer == 'A' || answer == 'V') {
            ::close(lockFd);
            result.outcome = answer == 'A' ? Outcome::HandedOver : Outcome::Failed;
            result.failure = answer == 'A' ? Failure::None : Failure::Version;
            result.reason = answer == 'A' ? "" : "The running program speaks another version";
            return result;
        }
        if (Clock::now() >= deadline) {
            ::close(lockFd);
            result.failure = Failure::NoAnswer;
            result.reason = "The running program did not answer within " +
                            std::to_string(patience.count()) + " ms";
            return result;
        }
        // Waits 20 ms between rounds, or less near the end: with 7 ms left it sleeps 7 ms and then
        // makes its last attempt.
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(
            std::chrono::milliseconds(20), std::chrono::milliseconds(remainingMs(deadline))));
    }
}

InstanceLink::InstanceLink(int lockFd, int listenFd, std::string socketPath)
    : lockFd(lockFd), listenFd(listenFd), socketPath(std::move(socketPath))
{
    // The lock file names its holder, for a person who looks; nothing reads it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lockFd, 0) == 0 && ::write(lockFd, pid.data(), pid.size()) < 0) {
        // A lock file that cannot take its note is still a lock.
    }
}

void InstanceLink::setHandlers(std::function<bool()> accepting,
                               std::function<void(std::vector<std::string>)> receive)
{
    this->accepting = std::move(accepting);
    this->receive = std::move(receive);
    // The notifier is created once; a later call just replaces the handlers. After stopListening()
    // the descriptor is -1 and no new notifier is made.
    if (listenFd >= 0 && !acceptNotifier) {
        acceptNotifier = std::make_unique<QSocketNotifier>(listenFd, QSocketNotifier::Read);
        QSocketNotifier *notifier = acceptNotifier.get();
        QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                         [this] { acceptPending(); });
    }
}

InstanceLink::~InstanceLink()
{
    // Order matters: the socket file goes while the lock is still held, since after its release
    // the path could already belong to the next primary.
    stopListening();
    while (!connections.empty())
        drop(connections.back().get());
    if (lockFd >= 0)
        ::close(lockFd);
}

void InstanceLink::stopListening()
{
    // Makes a repeated call harmless, including the one from the destructor. Connections accepted
    // earlier are not touched and can still be answered.
    if (listenFd < 0)
        return;
    if (acceptNotifier) {
        // Disabled before the descriptor is closed, so the event loop does not watch a number the
        // system may hand out again for something else.
        acceptNotifier->setEnabled(false);
        // It may be the notifier whose signal is running now.
        acceptNotifier.release()->deleteLater();
    }
    ::close(listenFd);
    listenFd = -1;
    // The lock is still ours, so the file at that path is the one we bound.
    ::unlink(socketPath.c_str());
}

void InstanceLink::acceptPending()
{
    // Refused connections count towards the limit as well. What remains queued keeps the socket
    // readable, so the notifier fires again after other events had their turn.
    for (int round = 0; round < acceptsPerWakeUp; ++round) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            // These errors mean a lack of descriptors or memory. Others, such as EAGAIN for an
            // empty queue, just end this wake-up.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting();
            return;
        }
        if (connections.size() >= maxConnections || !sameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        Connection *c = connection.get();
        c->fd = fd;
        c->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        c->timeout = new QTimer();
        c->timeout->setSingleShot(true);
        QObject::connect(c->notifier, &QSocketNotifier::activated, c->notifier,
                         [this, c] { readFrom(c); });
        QObject::connect(c->timeout, &QTimer::timeout, c->timeout, [this, c] { drop(c); });
        // Started once and not restarted when data arrives, so the limit covers the whole message
        // and a slow trickle of bytes does not extend it.
        c->timeout->start(connectionTimeoutMs);
        connections.push_back(std::move(connection));
    }
}

void InstanceLink::pauseAccepting()
{
    if (!acceptNotifier || !acceptNotifier->isEnabled())
        return;
    acceptNotifier->setEnabled(false);
    QSocketNotifier *notifier = acceptNotifier.get();
    // The notifier is the timer's context object: if it is deleted during the pause, the callback
    // is not run and its captured pointer is not used.
    QTimer::singleShot(acceptPauseMs, notifier, [notifier] { notifier->setEnabled(true); });
}

void InstanceLink::readFrom(Connection *c)
{
    char chunk[16384];
    // Reads until the socket is drained, then decodes. End of stream drops the connection even if
    // a whole message came before it, because nobody is left to read the answer.
    for (;;) {
        const ssize_t n = ::recv(c->fd, chunk, sizeof(chunk), 0);
        if (n > 0) {
            c->bytes.append(chunk, static_cast<std::size_t>(n));
            // Checked after each chunk, so the buffer exceeds the limit by at most one chunk
            // before the connection is cut.
            if (c->bytes.size() > maxMessageBytes) {
                drop(c);
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        drop(c); // the sender went away before its message was complete
        return;
    }
    std::vector<std::string> arguments;
    // Decoding starts from the first byte at every wake-up; an incomplete message keeps its bytes
    // and waits for more or for the timeout.
    switch (decode(c->bytes, arguments)) {
    case Decoded::Incomplete:
        return;
    case Decoded::Invalid:
        drop(c);
        return;
    case Decoded::OtherVersion:
        ::send(c->fd, "V", 1, MSG_NOSIGNAL);
        drop(c);
        return;
    case Decoded::Complete:
        break;
    }
    const bool take = accepting && accepting();
    // The answer goes first: a sender that gave up meanwhile gets nothing opened that it
    // has already reported as not taken.
    const bool answered = ::send(c->fd, take ? "A" : "R", 1, MSG_NOSIGNAL) == 1;
    // Frees c, so nothing after this may use it. It comes before receive(), which can run for long
    // and should not hold a connection slot or leave the timer pending.
    drop(c);
    if (take && answered && receive)
        receive(std::move(arguments));
}

void InstanceLink::drop(Connection *c)
{
    // Looks the pointer up by address without dereferencing it, so one no longer in the list is
    // ignored.
    const auto it =
        std::find_if(connections.begin(), connections.end(),
                     [c](const std::unique_ptr<Connection> &p) { return p.get() == c; });
    if (it == connections.end())
        return;
    // Both objects may be the sender of the signal being handled, hence deleteLater() rather than
    // delete. Disabling them first keeps them from firing with a freed Connection before they are
    // gone.
    c->notifier->setEnabled(false);
    c->notifier->deleteLater();
    c->timeout->stop();
    c->timeout->deleteLater();
    ::close(c->fd);
    // Destroys the Connection; the caller's pointer is invalid from here on.
    connections.erase(it);
}

// The list {"a"} gives 16 header bytes, a 4-byte length of 1 and the letter: 21 bytes. The version
// parameter lets a caller build a message that decode() reports as OtherVersion.
std::string InstanceLink::encode(const std::vector<std::string> &arguments,
                                 std::uint32_t messageVersion)
{
    std::string out(magic, sizeof(magic));
    putU32(out, messageVersion);
    putU32(out, static_cast<std::uint32_t>(arguments.size()));
    for (const std::string &argument : arguments) {
        putU32(out, static_cast<std::uint32_t>(argument.size()));
        out += argument;
    }
    return out;
}

// Checks each field as soon as its bytes are there, so a bad message is refused without waiting
// for the rest. The output list is usable only after Complete; other results can leave it partly
// filled.
InstanceLink::Decoded InstanceLink::decode(std::string_view bytes,
                                           std::vector<std::string> &arguments)
{
    arguments.clear();
    if (bytes.empty())
        return Decoded::Incomplete; // and memcmp must not see the null data of an empty view
    // Compares as much of the magic as has arrived: "QUA" is incomplete, while "QUX" is invalid
    // after three bytes.
    const std::size_t known = std::min(bytes.size(), sizeof(magic));
    if (std::memcmp(bytes.data(), magic, known) != 0)
        return Decoded::Invalid;
    if (bytes.size() < headerBytes)
        return Decoded::Incomplete;
    // Tested before the count, because the layout after the version is known for this version
    // alone.
    if (getU32(bytes, sizeof(magic)) != version)
        return Decoded::OtherVersion;
    const std::uint32_t count = getU32(bytes, sizeof(magic) + 4);
    if (count > maxArguments)
        return Decoded::Invalid;
    std::size_t at = headerBytes;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (bytes.size() < at + 4)
            return Decoded::Incomplete;
        const std::uint32_t length = getU32(bytes, at);
        // Checked before the length is added to the offset, which keeps the sums small and stops a
        // huge claimed length from being awaited as missing bytes.
        if (length > maxArgumentBytes)
            return Decoded::Invalid;
        at += 4;
        if (bytes.size() < at + length)
            return Decoded::Incomplete;
        arguments.emplace_back(bytes.substr(at, length));
        at += length;
    }
    if (bytes.size() != at)
        return Decoded::Invalid; // one message per connection, nothing after it
    return Decoded::Complete;
}

} // namespace platform
