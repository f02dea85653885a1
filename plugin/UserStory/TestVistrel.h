#pragma once

// The scenario player: plays the application's end of the link inside the host on the scenario
// channel, answers the plug-in with the mock application and records the traffic from the link's
// own log lines, in two queues: the texts of the messages received from the plug-in ("income")
// and of those sent to it ("outcome"). A text is the log line without its prefix:
// "Interface::method(Type)", then, for a message with payload, a line break and the payload's
// JSON form. Scenario steps take the texts in order and compare name and payload.

#include "VistrelApplicationMock.h"

#include <nlohmann/json_fwd.hpp>

#include <deque>
#include <memory>
#include <string>

class VistrelLink_VISTREL;

namespace Vistrel {

class TestVistrel : public VistrelApplicationMock {
public:
    // Starts the application end on channel and waits for the plug-in's handshake; throws what
    // the link's start throws.
    explicit TestVistrel(const char* channel);
    ~TestVistrel();

    // Consumes received tasks up to the first that it records (at most one recorded per call,
    // none when nothing has arrived: it does not wait); their exceptions are printed.
    void process();
    // One more process(), then every queued text dropped (printed by name).
    void flush();

    // Empty when the head text has the name and, when expectedJson is given, the fields it names;
    // otherwise why not. The head is removed when the names match.
    std::string popIncome(const char* name, const char* expectedJson);
    std::string popOutcome(const char* name, const char* expectedJson);
    // Empty when received holds every field of expected (a pattern, at any depth), else the first
    // difference.
    static std::string payloadCompare(const nlohmann::json& expected, const nlohmann::json& received);
    // The part of a text before the first "(" ("" without one).
    static std::string messageName(const std::string& text);

    void info(const std::string& text) override;
    void warning(const std::string& msg) override;
    void critical(const std::string& msg) override;
    bool infoEnabled() const override { return true; }

    IPlugin* plugin();
    const std::deque<std::string>& income() const { return incomeQueue; }
    const std::deque<std::string>& outcome() const { return outcomeQueue; }

private:
    struct Texts;
    std::string pop(std::deque<std::string>& queue, const char* name, const char* expectedJson, const Texts& texts);

    std::shared_ptr<VistrelLink_VISTREL> link;
    std::deque<std::string> incomeQueue;
    std::deque<std::string> outcomeQueue;
};

} // namespace Vistrel
