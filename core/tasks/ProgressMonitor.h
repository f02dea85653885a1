#pragma once

// The progress monitor service shows progress records. The link library's default only logs;
// the application registers its progress dialog.

#include <memory>

#include "services/Dependency.h"
#include "tasks/Progress.h"
#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel {

class ProgressMonitor {
public:
    virtual ~ProgressMonitor() = default;
    // Takes a new record and shows it; a monitor keeps only a weak reference.
    virtual void insert(std::shared_ptr<Progress> record) = 0;
    virtual void show(String const& text, double value) = 0;

    // A record wired to the task, inserted into this monitor.
    template <class T>
    std::shared_ptr<Progress> add(Task<T> task, String const& title)
    {
        std::shared_ptr<Progress> record = Progress::Create<T>(task, title);
        insert(record);
        return record;
    }

    // A record driven by the caller, inserted into this monitor.
    std::shared_ptr<Progress> add(String const& title)
    {
        std::shared_ptr<Progress> record = Progress::Create(title);
        insert(record);
        return record;
    }
};

// The link library's default monitor, which writes progress to the log.
template <>
Dependency<ProgressMonitor> Instantiate<ProgressMonitor>();

} // namespace Vistrel
