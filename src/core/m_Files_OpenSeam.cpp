/*
 * Both entry points hand their name and paths to one recorder, which logs them as a line and
 * appends them to RecordedOpens.
 */
#include "m_Files_OpenSeam.h"

#include <QDebug>
#include <QString>

namespace m_Files {

namespace {

void record(const char *call, std::vector<std::string> paths)
{
    ++OpenDepth;
    QString line = QString::fromLatin1(call);
    for (const std::string &path : paths)
        line += QLatin1Char('\t') + QString::fromStdString(path);
    qInfo().noquote() << line;
    // The paths are moved only here, after the log line has read them.
    RecordedOpens.push_back({call, std::move(paths)});
    --OpenDepth;
}

} // namespace

void LoadByCommand(const std::vector<std::string> &arguments)
{
    record("LoadByCommand", arguments);
}

void doOpen(const std::string &path)
{
    record("doOpen", {path});
}

} // namespace m_Files
