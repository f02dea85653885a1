#include "Communication/VistrelLinkException.h"

#include <utility>

namespace Vistrel {

VistrelLinkException::VistrelLinkException(bool critical, std::string sourceFile, int line, std::string description,
                                           std::string errorNumber)
    : m_critical(critical)
    , m_sourceFile(std::move(sourceFile))
    , m_line(std::to_string(line))
    , m_description(std::move(description))
    , m_errorNumber(std::move(errorNumber))
{
    m_message = "In " + m_sourceFile;
    if (line > 0) {
        m_message += " @" + m_line;
    }
    m_message += " exception thrown.";
    if (!m_description.empty()) {
        m_message += " With description: " + m_description + ".";
    }
    if (!m_errorNumber.empty()) {
        m_message += " With error number: " + m_errorNumber + ".";
    }
}

VistrelLinkException::VistrelLinkException(bool critical, const VistrelLinkException& other)
    : VistrelLinkException(other)
{
    m_critical = critical;
}

const char* VistrelLinkException::what() const noexcept
{
    return m_message.c_str();
}

VistrelLinkExceptionWarning::VistrelLinkExceptionWarning(std::string sourceFile, int line, std::string description,
                                                         std::string errorNumber)
    : VistrelLinkException(false, std::move(sourceFile), line, std::move(description), std::move(errorNumber))
{
}

VistrelLinkExceptionCritical::VistrelLinkExceptionCritical(std::string sourceFile, int line, std::string description,
                                                           std::string errorNumber)
    : VistrelLinkException(true, std::move(sourceFile), line, std::move(description), std::move(errorNumber))
{
}

VistrelLinkExceptionCritical::VistrelLinkExceptionCritical(const VistrelLinkException& cause)
    : VistrelLinkException(true, cause)
{
}

VistrelLinkExceptionWrongExe::VistrelLinkExceptionWrongExe(const std::string& bundlePath)
    : VistrelLinkException(false, "VistrelLink", 0, "Can't open VistrelStudio at path: " + bundlePath, std::string())
{
}

std::string ErrnoText(int errorNumber)
{
    return std::to_string(errorNumber);
}

} // namespace Vistrel
