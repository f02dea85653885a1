#pragma once

#include <string>

namespace Vistrel {

// Where the link reports what goes wrong inside it and writes its log lines; implemented by
// each program. The link calls it only on the thread that calls consumeNextTask, logSend or
// logReceive, and never owns it.
class ICommunicationMessages {
public:
    virtual void info(const std::string& text);
    virtual void warning(const std::string& text);
    virtual void critical(const std::string& text);
    // Whether informational lines are wanted.
    virtual bool infoEnabled() const;

protected:
    ~ICommunicationMessages() = default;
};

} // namespace Vistrel
