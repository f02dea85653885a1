#include "Startup/TestBase.h"

namespace Vistrel::Startup {

ITestProcessor::Step TestBase::expectIncome(std::string name, std::optional<std::string> expectedJson)
{
    return [this, name = std::move(name), expectedJson = std::move(expectedJson)]() -> StepResult {
        const char* const payload = expectedJson ? expectedJson->c_str() : nullptr;
        if (awaitingIncome()) {
            // Nothing popped: the text says what is awaited.
            return StepResult::waiting(popIncome(name.c_str(), payload));
        }
        return pushTestResult(testCategoryName(), testName(), popIncome(name.c_str(), payload));
    };
}

ITestProcessor::Step TestBase::expectOutcome(std::string name, std::optional<std::string> expectedJson)
{
    return [this, name = std::move(name), expectedJson = std::move(expectedJson)] {
        return pushTestResult(testCategoryName(), testName(),
                              popOutcome(name.c_str(), expectedJson ? expectedJson->c_str() : nullptr));
    };
}

std::string TestBase::valueMember(const std::string& member, const std::string& jsonValue)
{
    return "{\n    \"value0\": {\n        \"" + member + "\": " + jsonValue + "\n    }\n}\n";
}

bool TestBase::fail(const std::string& message)
{
    pushTestResult(testCategoryName(), testName(), message.empty() ? std::string("step failed") : message);
    return false;
}

void TestBase::expectIncomeInOrder(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        steps.push_back(expectIncome(name));
    }
}

void TestBase::queueRun()
{
    steps.push_back([] {
        runVistrel();
        return true;
    });
}

} // namespace Vistrel::Startup
