/*
 * Queues argument lists arriving over the instance link and opens them one by one from the event
 * loop. The link's handler calls txt_Change, which appends to the queue; scheduleDelivery starts a
 * single timer, and deliver() takes the front list. Nothing is opened before StartupDone() has set
 * ready, and each finished list schedules the next.
 */
#include "f_Link.h"

#include "MF.h"

#include "core/ErrorTrap.h"
#include "core/m_App.h"
#include "document/m_Files_Open.h"

#include "platform/InstanceLink.h"

#include <QTimer>

namespace {

f_Link *theReceiver = nullptr;
// Kept after the receiver's unload so that the lock lasts as long as the process.
std::unique_ptr<platform::InstanceLink> retiredLink;

// How long to wait before looking again while another open runs.
constexpr int busyRetryMs = 50;

} // namespace

f_Link *f_Link::instance()
{
    return theReceiver;
}

void f_Link::load(std::unique_ptr<platform::InstanceLink> link)
{
    if (!theReceiver)
        theReceiver = new f_Link(std::move(link));
}

void f_Link::unload()
{
    if (!theReceiver)
        return;
    f_Link *receiver = theReceiver;
    // Cleared first, so accepting() refuses from here on although the object lives until its
    // deferred deletion.
    theReceiver = nullptr;
    if (receiver->link) {
        receiver->link->stopListening();
        // The handlers capture the receiver, and the link outlives it in retiredLink, so they must
        // be emptied before the deletion.
        receiver->link->setHandlers({}, {});
        retiredLink = std::move(receiver->link);
    }
    receiver->deleteLater();
}

f_Link::f_Link(std::unique_ptr<platform::InstanceLink> link) : link(std::move(link))
{
    setObjectName(QStringLiteral("f_Link"));
    if (this->link) {
        // The parameter of the same name has been moved from by now; this-> reaches the member.
        this->link->setHandlers(
            [this] { return accepting(); },
            [this](std::vector<std::string> arguments) { txt_Change(std::move(arguments)); });
    }
}

f_Link::~f_Link()
{
    if (theReceiver == this)
        theReceiver = nullptr;
}

bool f_Link::accepting() const
{
    if (m_App::AppEnv.Unloading || theReceiver != this)
        return false;
    const MF *mainWindow = MF::instance();
    return !(mainWindow && mainWindow->closing());
}

void f_Link::txt_Change(std::vector<std::string> arguments)
{
    pending.push_back(std::move(arguments));
    if (ready)
        scheduleDelivery(0);
}

void f_Link::StartupDone()
{
    ready = true;
    if (!pending.empty())
        scheduleDelivery(0);
}

void f_Link::scheduleDelivery(int delayMs)
{
    // One timer at a time: a request made while one is waiting is dropped, because that timer will
    // look at the whole queue anyway.
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(delayMs, this, [this] {
        scheduled = false;
        deliver();
    });
}

// Runs from the event loop only, so a list is never opened from inside the code that
// was running when it arrived.
void f_Link::deliver()
{
    // If opening a list runs a nested event loop, a timer can call this again; busy turns that
    // call away, and the outer call reschedules at its end.
    if (!ready || busy || pending.empty())
        return;
    if (m_App::AppEnv.Unloading) {
        pending.clear();
        return;
    }
    MF *mainWindow = MF::instance();
    if (m_Files::OpenDepth > 0 || (mainWindow && mainWindow->closing())) {
        scheduleDelivery(busyRetryMs);
        return;
    }
    busy = true;
    // Taken off the queue before opening, so a list that raises an error is reported once and not
    // tried again.
    const std::vector<std::string> arguments = std::move(pending.front());
    pending.pop_front();
    try {
        if (mainWindow)
            mainWindow->RestoreAndRaise();
        if (!arguments.empty())
            m_Files::LoadByCommand(arguments);
    } catch (const std::exception &error) {
        trap::Report(error, "f_Link.txt_Change", __LINE__);
    }
    busy = false;
    if (!pending.empty())
        scheduleDelivery(0);
}
