#include "system/ConsoleCommand.h"

#include "system/Console.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"
#include "rhi/RendererErrorInstantCloseException.h"

#include <sstream>

namespace vistrel::renderer::system {

namespace {
thread_local ConsoleCommand::FileChain t_currentFiles;

// Makes the line's file chain the current one while it is processed.
class CurrentFiles {
public:
    explicit CurrentFiles(const ConsoleCommand::FileChain& files)
        : m_previous(std::move(t_currentFiles))
    {
        t_currentFiles = files;
    }
    ~CurrentFiles() { t_currentFiles = std::move(m_previous); }
    CurrentFiles(const CurrentFiles&) = delete;
    CurrentFiles& operator=(const CurrentFiles&) = delete;

private:
    ConsoleCommand::FileChain m_previous;
};

const Color EchoColour(1.0f, 1.0f, 0.8f);
const Color ErrorColour(0.8f, 0.0f, 0.0f);
} // namespace

ConsoleCommand::ConsoleCommand(Console& console, CVarRegistry& registry, const std::string& line, bool quiet,
                               bool checkProtected, std::shared_ptr<vistrel::Event> event,
                               std::shared_ptr<std::string> failure, FileChain files)
    : m_console(console)
    , m_registry(registry)
    , m_event(std::move(event))
    , m_failure(std::move(failure))
    , m_line(line.size() > MaxLineBytes ? std::string() : util::trim(line))
    , m_parameters(line.size() > MaxLineBytes ? std::vector<std::string>() : console.parseLineToParameters(line))
    , m_quiet(quiet)
    , m_checkProtected(checkProtected)
    , m_tooLongBytes(line.size() > MaxLineBytes ? line.size() : 0)
{
    m_files = std::move(files);
}

const ConsoleCommand::FileChain& ConsoleCommand::CurrentFileChain()
{
    return t_currentFiles;
}

void ConsoleCommand::executeSync()
{
    process();
}

void ConsoleCommand::notifyCommandExecuted() const
{
    if (m_event) {
        m_event->notify();
    }
}

void ConsoleCommand::release()
{
    if (m_event) {
        m_event->release();
    }
}

void ConsoleCommand::fail(const std::string& text)
{
    if (m_failure) {
        *m_failure = text;
    }
}

void ConsoleCommand::process()
{
    if (m_tooLongBytes > 0) {
        const std::string text = "the console line of " + std::to_string(m_tooLongBytes) + " bytes is longer than "
                                 + std::to_string(MaxLineBytes) + "; it is not run";
        PLOG_ERROR << text;
        if (!m_quiet) {
            m_console.addLine(text, ErrorColour);
        }
        fail(text);
        notifyCommandExecuted();
        return;
    }
    if (m_line.empty() || m_line.front() == '#') {
        notifyCommandExecuted();
        return;
    }
    const std::string text = util::trim(m_line);
    const size_t space = text.find(' ');
    std::string name = text.substr(0, space);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    std::string value = space == std::string::npos ? std::string() : util::trim(text.substr(space + 1));
    // A value in double quotes is what lies between them (a path with blanks at its ends, say).
    if (value.size() >= 2 && value.front() == '"' && value.find('"', 1) == value.size() - 1) {
        value = value.substr(1, value.size() - 2);
    }
    if (name == "help") {
        // The console's own word, no variable: what one can type, the names that begin with
        // its first argument when there is one.
        if (!m_quiet) {
            m_console.addLine(text, EchoColour);
            m_console.listCommands(m_parameters.size() > 1 ? m_parameters[1] : std::string());
        }
        notifyCommandExecuted();
        return;
    }
    try {
        CVarBase& variable = *m_registry.getCVarByName(name);
        if (variable.hasFlag(CVarFlags::Interrupt)) {
            m_interruptFrames = 1;
        }
        if (m_checkProtected && variable.hasFlag(CVarFlags::Protected)) {
            m_console.addLine(variable.getName() + " is protected.", ErrorColour);
            PLOG_ERROR << "Tried to invoke protected command " << variable.getName();
            fail(variable.getName() + " is protected.");
            notifyCommandExecuted();
            return;
        }
        variable.setConsoleParams(m_parameters);
        const CurrentFiles current(m_files);
        variable.parseAndSet(value);
        if (!m_quiet) {
            std::ostringstream echo;
            echo << variable;
            m_console.addLine(echo.str(), EchoColour);
        }
    } catch (const rhi::RendererErrorInstantCloseException&) {
        throw;
    } catch (const std::exception& error) {
        if (!m_quiet) {
            m_console.addLine(std::string("exception: ") + error.what(), ErrorColour);
        }
        PLOG_ERROR << "Caught exception on processing CVar '" << name << "': " << error.what();
        fail(error.what());
    }
    notifyCommandExecuted();
}

} // namespace vistrel::renderer::system
