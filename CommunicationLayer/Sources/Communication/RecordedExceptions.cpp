#include "Communication/RecordedExceptions.h"

namespace Vistrel {

void RecordedExceptions::record(const VistrelLinkException& exception) noexcept
{
    try {
        std::lock_guard lock(m_exceptionsMutex);
        m_exceptions.push_back(exception);
    } catch (...) {
        // Out of memory while recording a failure: the failure itself already dropped the task.
    }
}

bool RecordedExceptions::moveTo(std::vector<VistrelLinkException>& list)
{
    std::lock_guard lock(m_exceptionsMutex);
    if (m_exceptions.empty()) {
        return false;
    }
    for (auto& exception : m_exceptions) {
        list.push_back(std::move(exception));
    }
    m_exceptions.clear();
    return true;
}

} // namespace Vistrel
