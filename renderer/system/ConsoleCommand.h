#pragma once

// One line of console text as a command on one console variable: "name value", the name
// matched without regard to case, the value the rest of the line after the first blank. Echoes
// and error lines go to the console unless quiet; variables flagged Protected are refused when
// checkProtected is set (lines typed into the console). The event, if any, is notified once when
// the line has been processed, whatever the outcome; the failure text, if asked for, is written
// before that notification (empty when the line succeeded or was a comment). A line longer than
// MaxLineBytes is neither parsed nor run: it fails as too long.

#include "system/Command.h"

#include "foundation/threading/Event.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::system {

class Console;

class ConsoleCommand final : public Command {
public:
    // The command files a line came from, outermost first (none for lines not read from a file).
    using FileChain = std::shared_ptr<const std::vector<std::filesystem::path>>;
    // Far beyond any command and path; its words would take some 60 bytes a byte.
    static constexpr std::size_t MaxLineBytes = 64 * 1024;

    ConsoleCommand(Console& console, CVarRegistry& registry, const std::string& line, bool quiet, bool checkProtected,
                   std::shared_ptr<vistrel::Event> event, std::shared_ptr<std::string> failure = nullptr,
                   FileChain files = nullptr);
    // The file chain of the line being processed on this thread (null outside processing).
    static const FileChain& CurrentFileChain();

    void executeSync() override;
    uint32_t interrupt() const override { return m_interruptFrames; }
    void release() override;
    void notifyCommandExecuted() const;

    const std::string& getLine() const noexcept { return m_line; }
    const std::vector<std::string>& getParameters() const noexcept { return m_parameters; }

private:
    void process();
    void fail(const std::string& text);

    Console& m_console;
    CVarRegistry& m_registry;
    uint32_t m_interruptFrames = 0;
    std::shared_ptr<vistrel::Event> m_event;
    std::shared_ptr<std::string> m_failure;
    std::string m_line;
    std::vector<std::string> m_parameters;
    FileChain m_files;
    bool m_quiet;
    bool m_checkProtected;
    std::size_t m_tooLongBytes = 0;
};

} // namespace vistrel::renderer::system
