#pragma once

// A source of candidate files for a feedback report.

#include <vector>

#include "windows/feedback/LogFileData.h"

namespace Vistrel::Feedback {

class ILogFileCollector {
public:
    virtual std::vector<LogFileData> GetAvailableLogFiles() = 0;

protected:
    ~ILogFileCollector() = default;
};

} // namespace Vistrel::Feedback
