#pragma once

// Progress: a record of a long operation (title, text, fraction, end state) whose events fire
// on every change. Records are shown by the progress monitor service.

#include <cstdint>
#include <exception>
#include <memory>

#include "tasks/Event.h"
#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel {

class Progress {
public:
    enum State : std::int32_t {
        Active = 0,
        Completed = 1,
        Failed = 2,
        Cancelled = 3,
    };

    Progress() = default;
    Progress(Progress const&) = delete;
    Progress& operator=(Progress const&) = delete;
    virtual ~Progress() = default;

    virtual String title() const = 0;
    virtual String text() const = 0;
    // 1 once completed; otherwise the advanced base plus the step's share of the remainder.
    virtual double progress() const = 0;
    virtual State state() const = 0;
    virtual void setText(String const& text) = 0;
    virtual void setProgress(double step) = 0;
    virtual void complete() = 0;
    // Only on an active record that somebody can cancel (isCancelable()).
    virtual void cancel() = 0;
    // A CancelException cancels instead.
    virtual void fail(std::exception const& error) = 0;
    // Advances the base by a share of the remaining work.
    virtual void advance(double share) = 0;
    // Advances on its own every 0.1 s so that the remainder halves every `seconds` (on the
    // calling thread's event loop); 0 or less stops it.
    virtual void autoAdvance(double seconds) = 0;

    bool isCancelable() const { return cancelled.subscribers() > 0; }
    bool isActive() const { return state() == Active; }

    Event<> completed;
    Event<std::exception> failed;
    Event<> cancelled;
    // The same event as `cancelled`: subscribers make the record cancelable.
    Event<>& cancelRequested = cancelled;
    Event<> changed;

    // A new active record with the title, an empty text and progress 0; inserted nowhere.
    static std::shared_ptr<Progress> Create(String const& title);

    // A record that follows the task: progress, completion on resolve, failure on rejection;
    // cancelling it cancels the task when the task has cancel handlers.
    template <class T>
    static std::shared_ptr<Progress> Create(Task<T> task, String const& title);
};

template <class T>
std::shared_ptr<Progress> Progress::Create(Task<T> task, String const& title)
{
    std::shared_ptr<Progress> record = Create(title);
    if (task.isResolved()) {
        record->complete();
        return record;
    }
    task.onProgress([record](double value) { record->setProgress(value); });
    task.onResolve([record](typename Task<T>::Value const&) { record->complete(); });
    task.onReject([record](std::exception const& error) { record->fail(error); });
    if (task.isCancelable()) {
        // Weak: a task that nothing else holds can no longer be settled or cancelled.
        record->cancelRequested([weakTask = task.weak()] {
            if (auto owned = weakTask.lock()) {
                owned->cancel();
            }
        });
    }
    return record;
}

} // namespace Vistrel
