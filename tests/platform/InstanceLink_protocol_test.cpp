/*
 * Tests the hand-over between program starts inside one process, from the message bytes up to the
 * socket. claim() either makes its caller the primary of a folder, which then listens on a socket
 * there, or passes the arguments to the primary already running. The primary answers from the Qt
 * event loop of the test's thread, so each test has to process events itself while a second claim
 * runs on another thread or a raw client waits. Received records the lists that get through, and
 * each claim test has a folder of its own.
 */
#include "platform/InstanceLink.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <thread>

#include <ctime>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::InstanceLink;
using namespace std::chrono_literals;

namespace {

// A fresh private folder per test.
std::string folderFor(const std::string &name)
{
    // Removes what an earlier run left but does not create the folder: claim() does that, and a
    // test that needs it sooner makes it itself. The slash at the end counts, because file names
    // are appended directly.
    const fs::path folder = fs::path(testenv::folders().scratch) / name;
    fs::remove_all(folder);
    return folder.string() + "/";
}

// The second start runs on a thread of its own while this thread serves the primary's
// event loop, as two processes would.
InstanceLink::Claim claimBeside(const std::vector<std::string> &arguments,
                                std::chrono::milliseconds patience, const std::string &folder)
{
    // claim() blocks until it has an outcome. Called on this thread it would wait for a primary
    // that cannot answer, since the primary's events are processed here.
    InstanceLink::Claim result;
    std::atomic<bool> done = false;
    std::thread second([&] {
        result = InstanceLink::claim(arguments, patience, folder);
        done = true;
    });
    // processEvents returns as soon as nothing is pending, so this loop polls until the other
    // thread has stored its result and set the flag.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // result is written by the other thread; it is read only after the flag and the join.
    second.join();
    return result;
}

// A raw connection to the primary's socket that writes bytes of its own choosing.
int connectRaw(const std::string &folder)
{
    // The caller owns the returned descriptor and closes it. Connecting needs no event processing,
    // as the kernel queues the connection until the primary accepts it; a test can therefore
    // prepare traffic before the primary sees any of it.
    const std::string path = folder + "instance.socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Bounded by the size of sun_path and always terminated, so a long folder name cannot write
    // past the address.
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    return fd;
}

// Serves the primary for a moment and returns what the raw client was answered: the byte,
// or 0 when the primary hung up without one.
char answerTo(int fd)
{
    // Each recv waits at most 20 ms before the events get their turn again. With 100 rounds that
    // makes about two seconds of waiting in all.
    timeval wait{0, 20000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    for (int round = 0; round < 100; ++round) {
        // The primary lives on this thread, so it has to be served before an answer can arrive.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n == 1)
            return byte;
        // Zero bytes mean an orderly close, and an error other than a timeout, such as a reset,
        // also counts as hanging up. EAGAIN just says that this round's wait ran out.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return 0;
    }
    // Neither an answer nor a hang-up came in time. The mark differs from 0, so a primary that
    // keeps the connection open is not mistaken for one that cut it off.
    return '?';
}

// Plays the program behind the primary. The handlers keep a pointer to this object, so it must
// neither move nor be destroyed while the link still serves events.
struct Received
{
    std::vector<std::vector<std::string>> lists;
    // Read anew at each request, so a test can set it before or after attach().
    bool accept = true;

    void attach(InstanceLink &link)
    {
        // The first handler decides whether a hand-over is taken, the second gets its arguments. A
        // refused one must leave lists unchanged.
        link.setHandlers(
            [this] { return accept; },
            [this](std::vector<std::string> arguments) { lists.push_back(arguments); });
    }
};

} // namespace

TEST(InstanceLinkMessage, roundTripsEveryArgumentByteForByte)
{
    // Quotes, blanks, a tab, UTF-8 and an empty last argument would be lost or split if arguments
    // were parted by a separator; the message carries a length for each instead. The empty list is
    // a valid message too.
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"/home/u/a.nc"},
        {"/a b/c \"d\".nc", "/x\ty", "/\xC3\xA4\xC3\xB6.plt", ""},
    };
    for (const auto &list : lists) {
        std::vector<std::string> back;
        EXPECT_EQ(InstanceLink::decode(InstanceLink::encode(list), back),
                  InstanceLink::Decoded::Complete);
        EXPECT_EQ(back, list);
    }
}

TEST(InstanceLinkMessage, incompleteInvalidAndForeignMessagesAreTold)
{
    const std::string good = InstanceLink::encode({"/a.nc", "/b.nc"});
    // The header takes 16 bytes. The argument count starts at byte 12, and the length of the first
    // argument follows the header at byte 16; the two broken messages are made by overwriting
    // these places.
    std::string countTooLarge = InstanceLink::encode({});
    countTooLarge[12] = '\xFF';
    countTooLarge[13] = '\xFF';
    std::string argumentTooLong = InstanceLink::encode({"x"});
    // The explicit length 4 is needed because the literal holds zero bytes, at which a plain C
    // string would end.
    argumentTooLong.replace(16, 4, std::string("\x00\x00\x10\x00", 4));
    // Incomplete means that more bytes could still finish the message, Invalid that none can. The
    // two oversize rows lack the data they announce and must still be Invalid, or a reader would
    // go on waiting and collecting. In the same way, five bytes of the right start are Incomplete,
    // while a wrong start is Invalid at once.
    struct Case
    {
        const char *name;
        std::string bytes;
        InstanceLink::Decoded expected;
    } cases[] = {
        {"nothing yet", "", InstanceLink::Decoded::Incomplete},
        {"part of the magic", good.substr(0, 5), InstanceLink::Decoded::Incomplete},
        {"header without its arguments", good.substr(0, 16), InstanceLink::Decoded::Incomplete},
        {"cut inside an argument", good.substr(0, good.size() - 1),
         InstanceLink::Decoded::Incomplete},
        {"another program's bytes", "GET / HTTP/1.1\r\n", InstanceLink::Decoded::Invalid},
        {"bytes after the message", good + "x", InstanceLink::Decoded::Invalid},
        {"more arguments than allowed", countTooLarge, InstanceLink::Decoded::Invalid},
        {"an argument longer than allowed", argumentTooLong, InstanceLink::Decoded::Invalid},
        {"a newer version", InstanceLink::encode({"/a.nc"}, 2),
         InstanceLink::Decoded::OtherVersion},
    };
    for (const Case &c : cases) {
        std::vector<std::string> arguments;
        EXPECT_EQ(InstanceLink::decode(c.bytes, arguments), c.expected) << c.name;
    }
}

TEST(InstanceLinkClaim, theFirstIsPrimaryAndTheSecondHandsOver)
{
    const std::string folder = folderFor("handover");
    InstanceLink::Claim first = InstanceLink::claim({"/one/a.nc"}, 1000ms, folder);
    ASSERT_EQ(first.outcome, InstanceLink::Outcome::Primary) << first.reason;
    Received received;
    received.attach(*first.link);

    // The primary keeps its lock as long as first lives, so this claim cannot become primary and
    // has to hand over.
    const InstanceLink::Claim second = claimBeside({"/two/c.nc", "/two/d e.nc"}, 3000ms, folder);
    EXPECT_EQ(second.outcome, InstanceLink::Outcome::HandedOver) << second.reason;
    // A link belongs to a primary; a start that handed over its arguments holds none.
    EXPECT_FALSE(second.link);
    ASSERT_EQ(received.lists.size(), 1u);
    EXPECT_EQ(received.lists[0], (std::vector<std::string>{"/two/c.nc", "/two/d e.nc"}));

    const InstanceLink::Claim empty = claimBeside({}, 3000ms, folder);
    EXPECT_EQ(empty.outcome, InstanceLink::Outcome::HandedOver);
    ASSERT_EQ(received.lists.size(), 2u);
    EXPECT_TRUE(received.lists[1].empty()) << "an empty list still reaches the primary";

    struct stat st
    {
    };
    // The folder did not exist before the first claim, so this is the mode claim() gave it: access
    // for the owner alone.
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(InstanceLinkClaim, aRefusingPrimaryThatEndsMakesTheSecondThePrimary)
{
    const std::string folder = folderFor("refused");
    InstanceLink::Claim first = InstanceLink::claim({}, 1000ms, folder);
    ASSERT_EQ(first.outcome, InstanceLink::Outcome::Primary);
    Received received;
    received.accept = false; // closing: hand-overs are refused for now
    received.attach(*first.link);

    // claimBeside does not fit here, because this thread has to end the primary while the second
    // claim is still trying.
    InstanceLink::Claim second;
    std::atomic<bool> done = false;
    std::thread start([&] {
        second = InstanceLink::claim({"/late.nc"}, 5000ms, folder);
        done = true;
    });
    // Serve a few refusals, then end the primary as a finished close does.
    for (int i = 0; i < 20 && !done; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Destroying the link gives up the lock. The second claim, which has been refused so far, can
    // then take it within its 5000 ms and become primary itself.
    first.link.reset();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // second may be read only after the join, since the other thread writes it.
    start.join();

    EXPECT_EQ(second.outcome, InstanceLink::Outcome::Primary) << second.reason;
    EXPECT_TRUE(received.lists.empty()) << "nothing refused was delivered";
}

TEST(InstanceLinkClaim, aPrimaryThatNeverAnswersEndsTheWaitWithAReason)
{
    const std::string folder = folderFor("silent");
    InstanceLink::Claim first = InstanceLink::claim({}, 1000ms, folder);
    ASSERT_EQ(first.outcome, InstanceLink::Outcome::Primary);
    // No event loop serves the primary here, as in a hung program.
    const InstanceLink::Claim second = InstanceLink::claim({"/a.nc"}, 300ms, folder);
    // The claim runs on the thread that should serve the primary. Its connection is queued by the
    // kernel but nobody reads it, so the 300 ms run out. It must not become primary either,
    // because the lock is still held.
    EXPECT_EQ(second.outcome, InstanceLink::Outcome::Failed);
    EXPECT_EQ(second.failure, InstanceLink::Failure::NoAnswer);
    EXPECT_FALSE(second.reason.empty());
}

TEST(InstanceLinkClaim, aPrimaryOfAnotherVersionIsNamedAsSuch)
{
    const std::string folder = folderFor("version");
    InstanceLink::Claim first = InstanceLink::claim({}, 1000ms, folder);
    ASSERT_EQ(first.outcome, InstanceLink::Outcome::Primary);
    Received received;
    received.attach(*first.link);
    const int fd = connectRaw(folder);
    // The second argument of encode sets the version in the message, which stands in for a start
    // of a newer program.
    const std::string newer = InstanceLink::encode({"/a.nc"}, 2);
    ASSERT_EQ(::send(fd, newer.data(), newer.size(), 0), ssize_t(newer.size()));
    // The answer 'V' tells the sender that the versions differ, where garbage gets no answer at
    // all. The handlers accept everything here, so the empty list below shows that the version
    // alone stopped the delivery.
    EXPECT_EQ(answerTo(fd), 'V');
    ::close(fd);
    EXPECT_TRUE(received.lists.empty());
}

TEST(InstanceLinkClaim, garbageAndOversizeAreCutOffUnanswered)
{
    const std::string folder = folderFor("garbage");
    InstanceLink::Claim first = InstanceLink::claim({}, 1000ms, folder);
    ASSERT_EQ(first.outcome, InstanceLink::Outcome::Primary);
    Received received;
    received.attach(*first.link);

    // One byte above the limit, so the primary has to cut off by size at the latest.
    const std::string huge(InstanceLink::maxMessageBytes + 1, 'Q');
    std::string tooLong = InstanceLink::encode({"x"});
    tooLong.replace(16, 4, std::string("\x00\x00\x10\x00", 4));
    for (const std::string &bytes : {std::string("hello, primary"), tooLong, huge}) {
        const int fd = connectRaw(folder);
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // The huge message may not fit in the socket buffer, so the primary must get the
            // chance to read between two sends.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // MSG_DONTWAIT keeps a full buffer from blocking the one thread that also serves the
            // primary. MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise
            // SIGPIPE would end the test program.
            const ssize_t n =
                ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN)
                break; // the primary hung up
            if (n > 0)
                sent += std::size_t(n);
        }
        // 0 stands for a hang-up without an answer. The message is cut to 14 bytes so that a
        // failure does not print the huge one.
        EXPECT_EQ(answerTo(fd), 0) << bytes.substr(0, 14);
        ::close(fd);
    }
    EXPECT_TRUE(received.lists.empty());
}

TEST(InstanceLinkClaim, aSenderThatGaveUpGetsNothingOpened)
{
    const std::string folder = folderFor("gaveup");
    InstanceLink::Claim first = InstanceLink::claim({}, 1000ms, folder);
    ASSERT_EQ(first.outcome, InstanceLink::Outcome::Primary);
    Received received;
    received.attach(*first.link);
    // The whole message is sent and the connection closed before the primary reads it.
    const int fd = connectRaw(folder);
    const std::string message = InstanceLink::encode({"/too/late.nc"});
    ASSERT_EQ(::send(fd, message.data(), message.size(), 0), ssize_t(message.size()));
    ::close(fd);
    // The message and the end of the connection are both waiting by now. These rounds give the
    // primary time to read them, so that a wrong delivery would show in the list.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(received.lists.empty());
}

TEST(InstanceLinkClaim, leftoversOfACrashedPrimaryDoNotBlock)
{
    const std::string folder = folderFor("stale");
    {
        // What a killed primary leaves: the lock file and a bound socket nobody serves.
        InstanceLink::Claim crashed = InstanceLink::claim({}, 1000ms, folder);
        ASSERT_EQ(crashed.outcome, InstanceLink::Outcome::Primary);
        // This socket is bound but never set to listen, so a connection to it is refused, as it is
        // with the socket file of a dead process.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = folder + "instance.socket";
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        // The primary's own socket has to leave the path first, or bind would fail because the
        // address is in use. The lock stays held until crashed goes out of scope.
        crashed.link->stopListening();
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    // Closing a Unix socket does not remove its file. Both leftovers are asserted, because without
    // them the next claim would start in a clean folder and prove nothing.
    ASSERT_TRUE(fs::exists(folder + "instance.socket"));
    ASSERT_TRUE(fs::exists(folder + "instance.lock"));
    const InstanceLink::Claim next = InstanceLink::claim({"/a.nc"}, 1000ms, folder);
    EXPECT_EQ(next.outcome, InstanceLink::Outcome::Primary) << next.reason;
    ASSERT_TRUE(next.link);
    // Becoming primary is not enough: the old socket file has to be out of the way for the new
    // primary to be reachable.
    EXPECT_TRUE(next.link->listening());
}

TEST(InstanceLinkClaim, aFolderThatIsNotPrivateIsRefusedOrMadePrivate)
{
    const std::string base = folderFor("folders");
    // folderFor only clears the path, and the folders below are made by hand.
    fs::create_directories(base);

    const std::string loose = base + "loose/";
    fs::create_directories(loose);
    // Set explicitly, because the umask usually takes write access from a newly made folder.
    fs::permissions(loose, fs::perms::all, fs::perm_options::replace);
    const InstanceLink::Claim ours = InstanceLink::claim({}, 500ms, loose);
    EXPECT_EQ(ours.outcome, InstanceLink::Outcome::Primary) << "our own folder is made private";
    struct stat st
    {
    };
    ASSERT_EQ(::stat(loose.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string target = base + "target";
    fs::create_directories(target);
    fs::create_directory_symlink(target, base + "link");
    // With a slash at the end, system calls such as lstat resolve the link and see the folder
    // behind it. The link is noticed only if the path is looked at without that slash.
    const InstanceLink::Claim viaLink = InstanceLink::claim({}, 500ms, base + "link/");
    EXPECT_EQ(viaLink.outcome, InstanceLink::Outcome::Failed);
    EXPECT_EQ(viaLink.failure, InstanceLink::Failure::Folder);
    EXPECT_NE(viaLink.reason.find("not a folder"), std::string::npos) << viaLink.reason;

    // 120 characters in one name already exceed the 108 bytes that sun_path holds on Linux. The
    // claim must fail with a reason, as a shortened path would lead to another place.
    const std::string deep = base + std::string(120, 'd') + "/";
    const InstanceLink::Claim tooLong = InstanceLink::claim({}, 500ms, deep);
    EXPECT_EQ(tooLong.outcome, InstanceLink::Outcome::Failed);
    EXPECT_NE(tooLong.reason.find("too long"), std::string::npos) << tooLong.reason;
}

TEST(InstanceLinkClaim, theDefaultFolderFollowsTheRuntimeFolder)
{
    EXPECT_EQ(InstanceLink::defaultFolder(), testenv::folders().runtime + "/quarn/");
}

namespace {

// The iterator holds a descriptor of its own while it counts, so the number includes that one. It
// cancels out when two counts are subtracted.
int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Counts the CPU time of all threads in the process. Time spent sleeping or waiting is not part of
// it, which tells an idle event loop from a spinning one.
double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

TEST(InstanceLinkClaim, aFloodOfSilentConnectionsHoldsOnlyAFewDescriptors)
{
    const std::string folder = folderFor("flood");
    InstanceLink::Claim first = InstanceLink::claim({}, 1000ms, folder);
    ASSERT_EQ(first.outcome, InstanceLink::Outcome::Primary);
    Received received;
    received.attach(*first.link);

    // Taken with the primary already listening, so its own descriptors are not charged to the
    // flood.
    const int before = openDescriptors();
    // Both ends of each connection are in this process. A primary that accepted all 200 would
    // bring the increase to about 400, far above the 212 allowed below.
    std::vector<int> flood;
    for (int i = 0; i < 200; ++i) {
        flood.push_back(connectRaw(folder));
        // Lets the primary take connections from the queue; on a blocking Unix socket, connect
        // waits when that queue is full.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The test's own 200 ends plus the few the primary serves, plus Qt's notifier slack.
    EXPECT_LE(openDescriptors() - before, 200 + 8 + 4);
    for (const int fd : flood)
        ::close(fd);

    // Once the flood is gone, a real start is served as before.
    const InstanceLink::Claim second = claimBeside({"/after/flood.nc"}, 8000ms, folder);
    // The long patience of 8000 ms leaves the primary time to work through the dead connections
    // before it reaches this one.
    EXPECT_EQ(second.outcome, InstanceLink::Outcome::HandedOver) << second.reason;
    ASSERT_EQ(received.lists.size(), 1u);
    EXPECT_EQ(received.lists[0], (std::vector<std::string>{"/after/flood.nc"}));
}

TEST(InstanceLinkClaim, runningOutOfDescriptorsPausesInsteadOfSpinning)
{
    const std::string folder = folderFor("emfile");
    InstanceLink::Claim first = InstanceLink::claim({}, 1000ms, folder);
    ASSERT_EQ(first.outcome, InstanceLink::Outcome::Primary);
    Received received;
    received.attach(*first.link);

    // Pending connections the primary cannot accept: the descriptor limit is lowered to
    // what is open now, so every accept fails with EMFILE while they stay queued.
    std::vector<int> pending;
    // No events are processed between these connects and the lowered limit, so the primary has not
    // accepted any of them yet.
    for (int i = 0; i < 4; ++i)
        pending.push_back(connectRaw(folder));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    tight.rlim_cur = rlim_t(openDescriptors());
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

    const double cpuBefore = processCpuSeconds();
    QEventLoop idle; // waits for events, so only a spinning notifier costs CPU here
    // A waiting connection keeps the listening socket readable, and its notifier would fire again
    // at each turn of the loop. Spinning for these 600 ms would cost close to 0.6 s of CPU time;
    // the limit of 0.3 s lies halfway between that and an idle loop.
    QTimer::singleShot(600ms, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpu = processCpuSeconds() - cpuBefore;
    // Restored before the result is judged, so the limit is back even when the expectation below
    // fails. It applies to the whole process and would otherwise hamper the tests that follow.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_LT(cpu, 0.3) << "the event loop spun on a socket it could not accept from";

    // With descriptors back, the queued connections are taken again.
    for (const int fd : pending)
        ::close(fd);
    // A successful hand-over proves that the pause ends by itself and that the primary accepts
    // connections again.
    const InstanceLink::Claim second = claimBeside({"/later.nc"}, 8000ms, folder);
    EXPECT_EQ(second.outcome, InstanceLink::Outcome::HandedOver) << second.reason;
}
