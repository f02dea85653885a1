#pragma once

// The base of every scenario: the framework's functions and one queue of steps and one cleared
// flag, shared by all classes of a scenario's chain (the virtual base). The helpers make the
// usual steps: expectations of a received or a sent message (name, and the fields of an expected
// payload), each keeping its result under the scenario's category and name. An expectation of a
// received message waits for it: the plug-in answers on its own ticks and timers.

#include "ITestProcessor.h"
#include "TestCore.h"

#include <optional>
#include <string>

namespace Vistrel::Startup {

class TestBase : public TestCore, public virtual ITestProcessor {
public:
    std::string testCategoryName() const override { return "Startup"; }

protected:
    // A step expecting the next message the plug-in sent to have this name (and payload fields),
    // waiting while the player has received none.
    Step expectIncome(std::string name, std::optional<std::string> expectedJson = std::nullopt);
    // The same for the next message the player sent to the plug-in (kept as it is sent: no wait).
    Step expectOutcome(std::string name, std::optional<std::string> expectedJson = std::nullopt);
    // An expected payload in the link's JSON form: "value0" holding member = value (value as JSON).
    static std::string valueMember(const std::string& member, const std::string& jsonValue);
    // A step failing with message kept under the scenario's category and name.
    bool fail(const std::string& message);
    // Steps expecting these received messages in this order, names only.
    void expectIncomeInOrder(std::initializer_list<const char*> names);
    // The run handler: what the plug-in does once the application has started.
    void queueRun();
};

} // namespace Vistrel::Startup
