// scale_bench: one large program opened the way the command line opens it (LoadByCommand
// into a document window with the real view control), with the memory after each stage of
// the open and the sizes its parts report. Needs a display (run it under xvfb-run).
//
//   scale_bench [--generate LINES] FILE
//
// With --generate the G-code program of LINES moves is written to FILE first (by
// interpret_bench beside this program). Rows: the time since the start, the processor
// time (user and system: less moved by other load on the machine), resident memory
// (VmRSS), its peak so far (VmHWM) and the heap in use (mallinfo2: arena bytes in use plus
// mapped blocks) at
//   start               the window shown, no document
//   text + reader copy  the editor holds the text and the reader has taken its copy
//   elements read       the reader is done (its copy still held)
//   reader copy freed   the document holds the elements, the view is about to be filled
//   view store filled   every element is in the view, before the first frame
//   first frame drawn   the frame rendered: draw arrays and GL lists made
//   idle                the open has returned and the events are handled

#include "DocumentBench.h"
#include "ProcessMeasures.h"

#include "VektraCtrl.h"

#include "core/UIText.h"
#include "core/m_CCR_Common.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"

#include "viewcontrol/engine/VktControl.h"
#include "viewcontrol/engine/VktScene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProgressDialog>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// A value of /proc/self/status in bytes ("VmRSS", "VmHWM"), 0 when unknown.
long long statusBytes(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    long long kb = 0;
    while (status >> name) {
        if (name.size() > 1 && name.compare(0, name.size() - 1, key) == 0 && name.back() == ':') {
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

struct Stage
{
    std::string name;
    double seconds = 0;
    double cpu = 0;
    long long rss = 0;
    long long peak = 0;
    long long heap = 0;
};

Clock::time_point started;
double cpuAtStart = 0;
std::vector<Stage> stages;
bool readDone = false;

void mark(const std::string &name)
{
    stages.push_back({name, std::chrono::duration<double>(Clock::now() - started).count(),
                      bench::cpuSeconds() - cpuAtStart, statusBytes("VmRSS"), statusBytes("VmHWM"),
                      bench::heapInUseBytes()});
}

/// The open's progress box of a large file: its label names the stage running, so the
/// first step of the reading marks the text loaded (and the reader's copy made), the first
/// step of the drawing the elements read.
void watchOpenStages(QProgressDialog &box)
{
    static QString lastLabel;
    const QString label = box.labelText();
    if (label == lastLabel)
        return;
    lastLabel = label;
    if (label.startsWith(m_App::UIText(m_Files::OpenReadingStageText)))
        mark("text + reader copy");
    if (label.startsWith(m_App::UIText(m_Files::OpenDrawingStageText))) {
        mark("elements read");
        readDone = true;
    }
}

/// The view's dispatch interface with the first Refresh after the elements went in marked
/// before and after: the store is filled then, and Refresh renders the frame.
class StageDispatch final : public com::Object<com::IDispatch>
{
public:
    StageDispatch(com::ComPtr<com::IDispatch> inner, vkt::VktControl &engine)
        : inner(std::move(inner)), engine(engine)
    {
    }
    com::HRESULT QueryInterface(const com::Guid &iid, void **out) override
    {
        if (iid == com::IDispatch::iid || iid == com::IUnknown::iid)
            return Object::QueryInterface(iid, out);
        return inner->QueryInterface(iid, out);
    }
    com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID &id) override
    {
        return inner->GetIDsOfNames(name, id);
    }
    com::HRESULT Invoke(com::DISPID id, std::uint16_t flags, std::span<const com::Variant> args,
                        com::Variant *result) override
    {
        if (id == clearAllId && readDone && !cleared) {
            mark("reader copy freed");
            cleared = true;
        }
        const bool first = id == refreshId && !done && engine.scene().moveCount() > 0;
        if (first)
            mark("view store filled");
        const com::HRESULT hr = inner->Invoke(id, flags, args, result);
        if (first) {
            engine.finishGL();
            mark("first frame drawn");
            done = true;
        }
        return hr;
    }

private:
    static constexpr com::DISPID refreshId = -550;
    static constexpr com::DISPID clearAllId = 78;
    com::ComPtr<com::IDispatch> inner;
    vkt::VktControl &engine;
    bool done = false;
    bool cleared = false;
};

vkt::VktControl *engine = nullptr;

std::string mib(long long bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%9.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

int generate(const char *self, const std::string &lines, const std::string &path)
{
    // The generator runs as its own program with its arguments as they are: no shell.
    const std::string generator =
        (std::filesystem::path(self).parent_path() / "interpret_bench").string();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        const char *args[] = {generator.c_str(), "--generate", "gcode",
                              lines.c_str(),     path.c_str(), nullptr};
        execv(generator.c_str(), const_cast<char *const *>(args));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::string path;
    std::string lines;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--generate" && i + 1 < argc)
            lines = argv[++i];
        else
            path = arg;
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: scale_bench [--generate LINES] FILE\n");
        return 2;
    }
    if (!lines.empty() && generate(argv[0], lines, path) != 0) {
        std::fprintf(stderr, "cannot generate %s\n", path.c_str());
        return 1;
    }
    const long long fileBytes = std::filesystem::exists(path)
                                    ? static_cast<long long>(std::filesystem::file_size(path))
                                    : 0;

    QApplication app(argc, argv);
    platform::msgbox::Script boxes;
    // A program above the size limit asks first, and a user who opens it answers Yes.
    boxes.answer(m_CCR_Common::vbYes);
    prepareWorkFolder("quarn_scale_bench");
    // The UI texts as the program has them: the progress box's labels tell the stages.
    m_App::AppEnv.LanguageFile = std::string(QUARN_SOURCE_DIR) + "/data/Lang/ENG.TXC";
    if (!m_App::LoadLanguageFile()) {
        std::fprintf(stderr, "cannot read the UI texts\n");
        return 1;
    }
    m_Files::OpenProgressStep = watchOpenStages;
    f_DOC::controlFactory = [] {
        auto control = com::makeObject<vektra::VektraCtrl>();
        engine = &control->engine();
        auto staged = com::makeObject<StageDispatch>(com::ComPtr<com::IDispatch>(control.get()),
                                                     control->engine());
        return vektra::VektraClient(com::ComPtr<com::IDispatch>(staged.get()));
    };
    QMainWindow window;
    showMainFrame(window, QSize(1280, 900));

    started = Clock::now();
    cpuAtStart = bench::cpuSeconds();
    mark("start");
    m_Files::LoadByCommand({path});
    const double returned = std::chrono::duration<double>(Clock::now() - started).count();
    // Idle: the events the open left are handled once a pass over the queue is quick.
    double idleAt = returned;
    for (int quiet = 0; quiet < 50;) {
        const auto before = Clock::now();
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        const auto after = Clock::now();
        if (after - before > std::chrono::milliseconds(2)) {
            quiet = 0;
            idleAt = std::chrono::duration<double>(after - started).count();
        } else {
            ++quiet;
        }
    }
    mark("idle");

    f_DOC *doc = m_Files::Docs[1].data();
    std::printf("program %s: %lld bytes\n", path.c_str(), fileBytes);
    std::printf("%-20s %8s %8s %10s %10s %10s\n", "stage", "time s", "CPU s", "RSS MiB", "peak MiB",
                "heap MiB");
    for (const Stage &s : stages)
        std::printf("%-20s %8.2f %8.2f %s  %s  %s\n", s.name.c_str(), s.seconds, s.cpu,
                    mib(s.rss).c_str(), mib(s.peak).c_str(), mib(s.heap).c_str());
    for (const auto &box : boxes.shown())
        std::printf("message box: %s\n", box.title.c_str());
    std::printf("open returned after %.2f s, drawn and idle after %.2f s\n", returned, idleAt);
    std::printf("%-36s %s MiB\n", "free, kept by the allocator at idle",
                mib(static_cast<long long>(mallinfo2().fordblks)).c_str());
    if (!doc || !engine) {
        std::printf("the program did not open with a view\n");
        return 1;
    }
    const std::size_t count = doc->ED.size();
    const std::size_t slack = doc->ED.capacity() - count;
    std::printf("%-36s %s MiB\n", "editor text (bytes of the text)",
                mib(doc->Editor().TextLength()).c_str());
    std::printf(
        "%-36s %s MiB  (%zu elements of %zu bytes, %zu slots spare)\n", "element list",
        mib(static_cast<long long>((count + slack) * sizeof(interpret::ElementData))).c_str(),
        count - 1, sizeof(interpret::ElementData), slack);
    const vkt::VktScene &scene = engine->scene();
    for (int layer = 0; layer <= 2; ++layer)
        std::printf("view layer %d memorySize %24s MiB, held %s MiB\n", layer,
                    mib(scene.layer(layer).memorySize()).c_str(),
                    mib(scene.layer(layer).heldBytes()).c_str());
    std::printf("%-36s %s MiB\n", "view draw arrays",
                mib(static_cast<long long>(engine->drawCacheBytes())).c_str());

    // The process ends here: tearing a window of this size down is not what is measured.
    std::fflush(stdout);
    std::_Exit(0);
}
