// The end of the real program: each run starts build/bin/quarn in a fresh data folder,
// waits until its main window is shown, lets it idle a moment and asks the main window to
// close as its close button does (the close File > Exit makes). It reports the time from
// the start to the shown window and from the close to the end of the process. Needs a
// display (run it under xvfb-run, with a window manager if wanted).
//
//   exit_bench [runs] [document]
//
// The view control is registered for each run, as the set-up script does. "document"
// starts with the new empty document of a first start; without it the program starts
// with no document.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

const QString buildDir = QStringLiteral(QUARN_BUILD_DIR);
constexpr int patienceMs = 30000;
constexpr int idleMs = 1000;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

std::optional<std::uint32_t> cardinal(xcb_connection_t *connection, xcb_window_t window,
                                      xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    std::optional<std::uint32_t> value;
    if (reply && xcb_get_property_value_length(reply) == 4)
        value = *static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

QByteArray text(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

bool viewable(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return shown;
}

// The shown main window of the process: a window of its pid whose name starts with the
// program's caption (the help and news windows have their own names). A window manager
// puts it a level or two below the root.
xcb_window_t mainWindowOf(xcb_connection_t *connection, xcb_window_t parent, std::uint32_t pid,
                          int depth)
{
    static const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
    if (!tree)
        return XCB_WINDOW_NONE;
    xcb_window_t found = XCB_WINDOW_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; found == XCB_WINDOW_NONE && i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t child = children[i];
        if (cardinal(connection, child, pidAtom) == pid &&
            text(connection, child, XCB_ATOM_WM_NAME).startsWith("KERVO QV") &&
            viewable(connection, child))
            found = child;
        else if (depth > 0)
            found = mainWindowOf(connection, child, pid, depth - 1);
    }
    std::free(tree);
    return found;
}

void askToClose(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

bool prepareFolders(const QString &root, bool document, QProcessEnvironment &environment)
{
    for (const char *folder : {"data", "config", "runtime", "home", "xdgdata"})
        QDir(root).mkpath(QLatin1String(folder));
    QFile::setPermissions(root + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("QUARN_DATA_DIR", root + "/data/");
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_RUNTIME_DIR", root + "/runtime");
    environment.insert("XDG_DATA_HOME", root + "/xdgdata");
    environment.insert("HOME", root + "/home");
    environment.remove("QUARN_REGISTRY_DIR");
    // The data folder as a first start seeds it, with the news pages off (they would wait
    // for the user) and the first start's new document as asked.
    std::error_code error;
    std::filesystem::copy((buildDir + "/share/quarn/data").toStdString(),
                          (root + "/data").toStdString(), std::filesystem::copy_options::recursive,
                          error);
    QFile ini(root + "/data/QUARN.INI");
    if (error || !ini.open(QIODevice::ReadWrite))
        return false;
    QByteArray settings = ini.readAll();
    settings.replace("NoStartUpNewDoc=0", document ? "NoStartUpNewDoc=0" : "NoStartUpNewDoc=1");
    settings += "\r\n[GUI]\r\nDoWhatsNew=0\r\n";
    ini.seek(0);
    ini.write(settings);
    ini.close();
    {
        QProcess registration;
        registration.setProcessEnvironment(environment);
        registration.start(buildDir + "/bin/quarn-regsvr", {buildDir + "/bin/libZOTH_VKT24.so"});
        if (!registration.waitForFinished(patienceMs) || registration.exitCode() != 0)
            return false;
    }
    return true;
}

struct Run
{
    double startMs = 0;
    double endMs = 0;
};

std::optional<Run> runOnce(xcb_connection_t *connection, bool document)
{
    QTemporaryDir root;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!root.isValid() || !prepareFolders(root.path(), document, environment)) {
        std::fprintf(stderr, "exit_bench: cannot prepare the data folder\n");
        return std::nullopt;
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    program.start(buildDir + "/bin/quarn", {});
    if (!program.waitForStarted(patienceMs))
        return std::nullopt;
    const auto pid = std::uint32_t(program.processId());
    const xcb_window_t root0 = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_window_t window = XCB_WINDOW_NONE;
    while (window == XCB_WINDOW_NONE && clock.elapsed() < patienceMs &&
           program.state() == QProcess::Running) {
        QThread::msleep(5);
        window = mainWindowOf(connection, root0, pid, 3);
    }
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "exit_bench: the main window did not show\n");
        program.kill();
        program.waitForFinished(patienceMs);
        return std::nullopt;
    }
    Run run;
    run.startMs = double(clock.nsecsElapsed()) / 1e6;
    QThread::msleep(idleMs);
    clock.restart();
    askToClose(connection, window);
    if (!program.waitForFinished(patienceMs)) {
        std::fprintf(stderr, "exit_bench: the program did not end\n");
        program.kill();
        program.waitForFinished(patienceMs);
        return std::nullopt;
    }
    run.endMs = double(clock.nsecsElapsed()) / 1e6;
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        std::fprintf(stderr, "exit_bench: the program ended with %d\n", program.exitCode());
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int runs = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 5;
    const bool document = arguments.contains(QStringLiteral("document"));
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "exit_bench: no display\n");
        return 1;
    }
    std::vector<double> starts, ends;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = runOnce(connection, document);
        if (!run) {
            xcb_disconnect(connection);
            return 1;
        }
        std::printf("run %d: start to window %.0f ms, close to end %.0f ms\n", i + 1, run->startMs,
                    run->endMs);
        starts.push_back(run->startMs);
        ends.push_back(run->endMs);
    }
    std::printf("%s, median of %d: start to window %.0f ms, close to end %.0f ms\n",
                document ? "with the new document" : "no document", runs, median(starts),
                median(ends));
    xcb_disconnect(connection);
    return 0;
}
