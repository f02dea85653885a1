#pragma once

#include "Communication/VistrelLinkException.h"

#include <mutex>
#include <vector>

namespace Vistrel {

// The failures that a sending or receiving thread met, kept until the link's owner collects
// them. Any thread may record or collect.
class RecordedExceptions {
public:
    // Never throws: running out of memory here loses only the record.
    void record(const VistrelLinkException& exception) noexcept;
    // Moves the records to the end of list; false when there were none.
    bool moveTo(std::vector<VistrelLinkException>& list);

private:
    std::mutex m_exceptionsMutex;
    std::vector<VistrelLinkException> m_exceptions;
};

} // namespace Vistrel
