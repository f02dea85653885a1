#pragma once

#include <exception>
#include <string>

namespace Vistrel {

// A failure of the link: where it was raised, what went wrong and the system's error number,
// with a ready message for users and logs. Copies keep their kind only as the critical flag,
// so that recorded exceptions can be kept by value in lists.
class VistrelLinkException : public std::exception {
public:
    // line is kept as its decimal text; a line of 0 or less is left out of the message.
    VistrelLinkException(bool critical, std::string sourceFile, int line, std::string description,
                         std::string errorNumber);
    ~VistrelLinkException() override = default;

    VistrelLinkException(const VistrelLinkException&) = default;
    VistrelLinkException(VistrelLinkException&&) noexcept = default;
    VistrelLinkException& operator=(const VistrelLinkException&) = default;
    VistrelLinkException& operator=(VistrelLinkException&&) noexcept = default;

    const char* what() const noexcept override;
    bool isCritical() const noexcept { return m_critical; }

    const std::string& sourceFile() const noexcept { return m_sourceFile; }
    const std::string& line() const noexcept { return m_line; }
    const std::string& description() const noexcept { return m_description; }
    const std::string& errorNumber() const noexcept { return m_errorNumber; }

protected:
    VistrelLinkException(bool critical, const VistrelLinkException& other);

private:
    bool m_critical;
    std::string m_sourceFile;
    std::string m_line;
    std::string m_description;
    std::string m_errorNumber;
    std::string m_message;
};

// The link goes on after it.
class VistrelLinkExceptionWarning : public VistrelLinkException {
public:
    VistrelLinkExceptionWarning(std::string sourceFile, int line, std::string description, std::string errorNumber);
};

// The link, or the thread that met it, cannot go on.
class VistrelLinkExceptionCritical : public VistrelLinkException {
public:
    VistrelLinkExceptionCritical(std::string sourceFile, int line, std::string description, std::string errorNumber);
    // The same failure, raised to critical: the thread that met it cannot go on.
    explicit VistrelLinkExceptionCritical(const VistrelLinkException& cause);
};

// The application could not be started from the given bundle path.
class VistrelLinkExceptionWrongExe : public VistrelLinkException {
public:
    explicit VistrelLinkExceptionWrongExe(const std::string& bundlePath);
};

// The error number of a failed system call as the exceptions carry it.
std::string ErrnoText(int errorNumber);

} // namespace Vistrel
