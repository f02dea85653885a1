/*
 * Records what passes over the link and checks it against expectations. process lets the link
 * consume tasks; the link's log lines arrive in info, which sorts them by prefix into the income
 * or outcome queue. popIncome and popOutcome both go through pop, which looks only at the head of
 * its queue, so messages must be asked for in the order they came. warning and critical turn the
 * texts they are given into googletest failures.
 */
#include "TestVistrel.h"

#include "TestCore.h"
#include "ApplicationEnd/VistrelLink_VISTREL.h"

#include "log/LogLine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace Vistrel {

namespace {

const std::string SendPrefix = "Send: ";
const std::string ReceivedPrefix = "Received: ";

void printInfo(const std::string& text)
{
    LogLine::Print(LogLevel::Info, text);
}

} // namespace

// These are printf formats that pop fills through string_format, so the number and order of their
// %s are fixed: none takes the expected name; wrong the received, then the expected name; invalid
// the pattern, the payload and the difference; popped the received name.
struct TestVistrel::Texts {
    const char* none;
    const char* wrong;
    const char* invalid;
    const char* popped;
};

TestVistrel::TestVistrel(const char* channel)
{
    // Created in the body, when the queues already exist: link is declared before them, and info
    // appends to them from the link's log lines.
    link = std::make_shared<VistrelLink_VISTREL>(channel, this);
}

TestVistrel::~TestVistrel() = default;

IPlugin* TestVistrel::plugin()
{
    return link.get();
}

void TestVistrel::process()
{
    try {
        // Tasks for the parts the mock does not play are not recorded: they do not count.
        const std::size_t recorded = incomeQueue.size();
        // Stops at the first recorded message, when no task is left, or after 100 tasks, which
        // bounds the work of one call. Three progress messages ahead of a recorded one are thus
        // consumed together with it, four tasks in all.
        for (int task = 0; task < 100 && link->consumeNextTask() && incomeQueue.size() == recorded; ++task) {}
    } catch (const std::exception& e) {
        LogLine::Print(LogLevel::Error, string_format("exception e : %s", e.what()));
    }
}

void TestVistrel::flush()
{
    process();
    for (const auto* queue : {&incomeQueue, &outcomeQueue}) {
        for (const std::string& text : *queue) {
            printInfo(string_format("XXXXXXX Drop msg: %s ", messageName(text).c_str()));
        }
    }
    incomeQueue.clear();
    outcomeQueue.clear();
}

std::string TestVistrel::messageName(const std::string& text)
{
    const auto open = text.find('(');
    return open == std::string::npos ? std::string() : text.substr(0, open);
}

void TestVistrel::info(const std::string& text)
{
    // With position 0, rfind can match only at the start, so this is a prefix test. A line with
    // neither prefix is ignored.
    if (text.rfind(SendPrefix, 0) == 0) {
        outcomeQueue.push_back(text.substr(SendPrefix.size()));
        printInfo(string_format(">>>>>>> outcome msg: %s ", messageName(outcomeQueue.back()).c_str()));
    } else if (text.rfind(ReceivedPrefix, 0) == 0) {
        // The mock has no material editor and no progress display; what the plug-in tells them
        // is not part of any scenario.
        for (const char* unplayed : {"MaterialsVISTREL::", "ProgressInfo::"}) {
            if (text.compare(ReceivedPrefix.size(), std::strlen(unplayed), unplayed) == 0) {
                return;
            }
        }
        incomeQueue.push_back(text.substr(ReceivedPrefix.size()));
        printInfo(string_format("<<<<<<<< income msg: %s ", messageName(incomeQueue.back()).c_str()));
    }
}

// Outside any report case: googletest keeps the failure for the run as a whole.
void TestVistrel::warning(const std::string& msg)
{
    EXPECT_EQ("", msg);
}

void TestVistrel::critical(const std::string& msg)
{
    EXPECT_EQ("", msg);
}

std::string TestVistrel::pop(std::deque<std::string>& queue, const char* name, const char* expectedJson,
                             const Texts& texts)
{
    if (queue.empty()) {
        return string_format(texts.none, name);
    }
    const std::string text = queue.front();
    const std::string received = messageName(text);
    if (received != name) {
        return string_format(texts.wrong, received.c_str(), name);
    }
    std::string result;
    if (expectedJson != nullptr) {
        // The payload runs from the first brace on. Without a brace it is empty, and parsing that
        // throws, so the step gets the "payload not comparable" text.
        const auto brace = text.find('{');
        const std::string payload = brace == std::string::npos ? std::string() : text.substr(brace);
        // A payload that is missing or not JSON cannot be compared: the step fails with the
        // reason instead of throwing out of the host's timer.
        try {
            result = payloadCompare(nlohmann::json::parse(expectedJson), nlohmann::json::parse(payload));
        } catch (const nlohmann::json::exception& error) {
            result = std::string("payload not comparable: ") + error.what();
        }
        if (!result.empty()) {
            result = string_format(texts.invalid, expectedJson, payload.c_str(), result.c_str());
        }
    }
    printInfo(string_format(texts.popped, received.c_str()));
    queue.pop_front();
    return result;
}

std::string TestVistrel::popIncome(const char* name, const char* expectedJson)
{
    static const Texts texts{"No income messages but '%s' expected", "Wrong income message: %s instead of %s",
                             "Recieved Json invalid expected : %s\n recieved : %s \n %s", "((((( pop income : %s "};
    return pop(incomeQueue, name, expectedJson, texts);
}

std::string TestVistrel::popOutcome(const char* name, const char* expectedJson)
{
    static const Texts texts{"No outcome messages but '%s' expected", "Wrong outcome message: %s instead of %s",
                             "Send Json invalid expected : %s\n send : %s \n %s", ")))))) pop outcome : %s "};
    return pop(outcomeQueue, name, expectedJson, texts);
}

// Matches a subset: the pattern {"Name":"A"} accepts {"Name":"A","id":"1"}, but the reverse gives
// "Payload missing field id". Only objects are compared this way: an array must be equal as a
// whole, and an empty object inside the pattern accepts any value.
std::string TestVistrel::payloadCompare(const nlohmann::json& expected, const nlohmann::json& received)
{
    for (const auto& [key, value] : expected.items()) {
        // A received value that is not an object counts as lacking the field: {"a":{"x":1}}
        // against {"a":5} gives "Payload missing field x".
        if (!received.is_object() || !received.contains(key)) {
            return string_format("Payload missing field %s", key.c_str());
        }
        const nlohmann::json& other = received.at(key);
        if (value.is_object()) {
            std::string difference = payloadCompare(value, other);
            if (!difference.empty()) {
                return difference;
            }
        } else if (value != other) {
            return string_format("%s: %s vs %s: %s", key.c_str(), value.dump(2).c_str(), key.c_str(),
                                 other.dump(2).c_str());
        }
    }
    return {};
}

} // namespace Vistrel
