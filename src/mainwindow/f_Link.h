#pragma once

#include "platform/InstanceLink.h"

#include <QObject>

#include <deque>
#include <memory>
#include <string>
#include <vector>

/// The hidden receiver of hand-overs: the argument lists that second starts send to the
/// running program. Each one is queued; once the start-up is done, each in turn restores
/// and raises the main window and then opens its paths as the program's own command line
/// (an empty list only raises). One list is opened at a time and never while another open
/// runs. While the main window is closing or the program is unloading, hand-overs are
/// refused, so the sender keeps trying and becomes the running program itself once this
/// one has ended. Never shown; lives until the main window's unload.
class f_Link : public QObject
{
public:
    static f_Link *instance();

    /// Loads the receiver on the link that makes this process the running program (null:
    /// a receiver that only queues what it is given, for tests).
    static void load(std::unique_ptr<platform::InstanceLink> link);
    /// Stops receiving. The link's lock is kept until the process ends.
    static void unload();

    ~f_Link() override;

    /// One hand-over arrived: queued, and opened as soon as that is allowed.
    void txt_Change(std::vector<std::string> arguments);
    /// Whether a hand-over is taken now.
    bool accepting() const;
    /// The start-up is done: queued hand-overs may be opened from now on.
    void StartupDone();

    std::size_t pendingCount() const { return pending.size(); }

private:
    explicit f_Link(std::unique_ptr<platform::InstanceLink> link);
    void scheduleDelivery(int delayMs);
    void deliver();

    std::unique_ptr<platform::InstanceLink> link;
    std::deque<std::vector<std::string>> pending;
    bool ready = false;
    bool busy = false; ///< the re-entry guard: one list is being opened
    bool scheduled = false;
};
