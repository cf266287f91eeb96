#pragma once

// Registration of the built control library into the test's own registry (the sealed
// environment gives every test program its own config folder, which holds the classes
// root), through the registration tool as the set-up script uses it.

#include "SealedEnvironment.h"

#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <climits>
#include <cstdlib>
#include <string>

namespace vektratest {

inline std::string binFile(const char *name)
{
    const std::string path = testenv::buildDir() + "/bin/" + name;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

inline std::string libraryPath()
{
    return binFile("libZOTH_VKT24.so");
}

struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs a program of the build (or any program) and collects what it wrote.
inline ToolRun run(const std::string &program, const QStringList &args)
{
    QProcess p;
    p.start(QString::fromStdString(program), args);
    ToolRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

inline ToolRun regsvr(const QStringList &args)
{
    return run(binFile("quarn-regsvr"), args);
}

/// Registers the control library; true when the tool reported success.
inline bool registerControl()
{
    return regsvr({"/s", QString::fromStdString(libraryPath())}).exitCode == 0;
}

/// Lets the event loop run for a while (the control makes its context on show).
inline void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace vektratest
