#pragma once

// One in-host scenario as the framework drives it: a queue of steps, the head run next, and the
// flag set once the scenario's clean-up is done. A step answers true when done (the next one
// runs on the next tick) and false when the scenario failed.

#include <deque>
#include <functional>
#include <string>

namespace Vistrel {

class ITestProcessor {
public:
    using Step = std::function<bool()>;

    virtual void clearState() = 0;
    virtual std::string testName() const = 0;
    virtual std::string testCategoryName() const = 0;
    virtual ~ITestProcessor() = default;

    bool cleared = false;
    std::deque<Step> steps;
};

} // namespace Vistrel
