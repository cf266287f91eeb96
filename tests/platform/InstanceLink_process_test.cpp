// The hand-over between real processes of the program. The program writes each command
// line it opens as one line to its log category "quarn.open", switched on here:
// "LoadByCommand" and each path after a TAB; these tests read that log.
#include "platform/InstanceLink.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Only a guard against a hang: no test passes or fails by how fast a process is.
constexpr int patienceMs = 30000;

// The program's data folder as a first start seeds it, with the news viewer off: it
// would wait for the user at every start.
void settingsWithoutNews()
{
    const fs::path data = testenv::folders().data;
    std::error_code error;
    fs::copy(fs::path(testenv::buildDir()) / "share/quarn/data", data,
             fs::copy_options::recursive | fs::copy_options::skip_existing, error);
    std::ifstream in(data / "QUARN.INI", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("DoWhatsNew=0") == std::string::npos)
        std::ofstream(data / "QUARN.INI", std::ios::binary | std::ios::app)
            << "\r\n[GUI]\r\nDoWhatsNew=0\r\n";
}

class Program
{
public:
    Program(const QStringList &arguments, const QString &folder)
    {
        settingsWithoutNews();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("quarn.open.info=true"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(QString::fromStdString(testenv::buildDir() + "/bin/quarn"), arguments);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(patienceMs);
        }
    }

    bool running() { return process.state() != QProcess::NotRunning; }

    void poll()
    {
        process.waitForReadyRead(10);
        log += QString::fromUtf8(process.readAllStandardError());
    }

    /// The path lists the program opened as its command line so far.
    std::vector<QStringList> opened()
    {
        poll();
        std::vector<QStringList> lists;
        for (const QString &line : log.split(QLatin1Char('\n'))) {
            QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.takeFirst() == QLatin1String("LoadByCommand"))
                lists.push_back(fields);
        }
        return lists;
    }

    /// Waits until the program opened that many command lines; false on the guard.
    bool waitForOpened(std::size_t count)
    {
        QElapsedTimer clock;
        clock.start();
        while (opened().size() < count) {
            if (clock.elapsed() > patienceMs || !running())
                return opened().size() >= count;
        }
        return true;
    }

    /// The exit code once the program ended, -1 on the guard.
    int waitForEnd()
    {
        if (running() && !process.waitForFinished(patienceMs))
            return -1;
        poll();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    void kill()
    {
        process.kill();
        process.waitForFinished(patienceMs);
    }

    QProcess process;
    QString log;
};

QString folder(const char *name)
{
    const fs::path path = fs::path(testenv::folders().scratch) / name;
    fs::create_directories(path);
    return QString::fromStdString(path.string());
}

QString in(const QString &folder, const char *file)
{
    return folder + QLatin1Char('/') + QLatin1String(file);
}

} // namespace

TEST(HandOver, secondStartHandsOverItsPathsMadeAbsoluteAndEnds)
{
    const QString one = folder("one");
    const QString two = folder("two");
    Program first({"a.nc", "b c.plt"}, one);
    ASSERT_TRUE(first.waitForOpened(1)) << first.log.toStdString();
    EXPECT_EQ(first.opened()[0], (QStringList{in(one, "a.nc"), in(one, "b c.plt")}));

    Program second({"c.nc"}, two);
    EXPECT_EQ(second.waitForEnd(), 0) << second.log.toStdString();
    ASSERT_TRUE(first.waitForOpened(2)) << first.log.toStdString();
    EXPECT_EQ(first.opened()[1], QStringList{in(two, "c.nc")});
    EXPECT_TRUE(first.running());
}

TEST(HandOver, secondStartWithoutArgumentsOpensNothing)
{
    const QString here = folder("plain");
    Program first({}, here);
    ASSERT_TRUE(first.waitForOpened(1));
    EXPECT_EQ(first.opened()[0], QStringList{}) << "a first start without arguments";

    Program second({}, here);
    EXPECT_EQ(second.waitForEnd(), 0);
    Program third({"d.nc"}, here);
    EXPECT_EQ(third.waitForEnd(), 0);
    ASSERT_TRUE(first.waitForOpened(2));
    const std::vector<QStringList> opened = first.opened();
    ASSERT_EQ(opened.size(), 2u) << "the empty hand-over only raised the window";
    EXPECT_EQ(opened[1], QStringList{in(here, "d.nc")});
}

TEST(HandOver, threeStartsAtOnceLeaveOneProcessWithAllPaths)
{
    const QString here = folder("crowd");
    std::vector<std::unique_ptr<Program>> starts;
    for (const char *file : {"x1.nc", "x2.nc", "x3.nc"})
        starts.push_back(std::make_unique<Program>(QStringList{file}, here));

    QElapsedTimer clock;
    clock.start();
    auto runningCount = [&] {
        int count = 0;
        for (auto &start : starts) {
            start->poll();
            count += start->running() ? 1 : 0;
        }
        return count;
    };
    while (runningCount() > 1 && clock.elapsed() < patienceMs) {
    }
    ASSERT_EQ(runningCount(), 1);
    Program *survivor = nullptr;
    for (auto &start : starts) {
        if (start->running())
            survivor = start.get();
        else
            EXPECT_EQ(start->waitForEnd(), 0) << start->log.toStdString();
    }
    ASSERT_TRUE(survivor->waitForOpened(3)) << survivor->log.toStdString();
    QStringList paths;
    for (const QStringList &list : survivor->opened())
        paths += list;
    paths.sort();
    EXPECT_EQ(paths, (QStringList{in(here, "x1.nc"), in(here, "x2.nc"), in(here, "x3.nc")}));
}

TEST(HandOver, aKilledPrimaryDoesNotBlockTheNextStart)
{
    const QString here = folder("killed");
    {
        Program crashed({"a.nc"}, here);
        ASSERT_TRUE(crashed.waitForOpened(1));
        crashed.kill();
    }
    const std::string runtime = testenv::folders().runtime + "/quarn/";
    EXPECT_TRUE(fs::exists(runtime + "instance.socket")) << "the socket file was left behind";

    Program next({"b.nc"}, here);
    ASSERT_TRUE(next.waitForOpened(1)) << next.log.toStdString();
    EXPECT_EQ(next.opened()[0], QStringList{in(here, "b.nc")});
    EXPECT_TRUE(next.running()) << "it became the running program";
}

TEST(HandOver, aStartWhileTheRunningProgramClosesBecomesTheNextOne)
{
    const QString here = folder("closing");
    // This test process plays the running program in the middle of its close: it holds the
    // lock and refuses every hand-over.
    platform::InstanceLink::Claim closing = platform::InstanceLink::claim(
        {}, std::chrono::milliseconds(1000), platform::InstanceLink::defaultFolder());
    ASSERT_EQ(closing.outcome, platform::InstanceLink::Outcome::Primary) << closing.reason;
    int refused = 0;
    closing.link->setHandlers(
        [&refused] {
            ++refused;
            return false;
        },
        {});

    Program next({"late.nc"}, here);
    QElapsedTimer clock;
    clock.start();
    while (refused < 3 && clock.elapsed() < patienceMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        next.poll();
    }
    EXPECT_GE(refused, 3);
    EXPECT_TRUE(next.running()) << "it keeps trying";
    EXPECT_TRUE(next.opened().empty());

    closing.link.reset(); // the close went through and the program ended
    ASSERT_TRUE(next.waitForOpened(1)) << next.log.toStdString();
    EXPECT_EQ(next.opened()[0], QStringList{in(here, "late.nc")});
}
