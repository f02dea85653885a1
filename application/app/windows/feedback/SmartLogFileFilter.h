#pragma once

// Which candidate files go with a report: none older than 30 days, newest first, at most three
// of each kind.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "windows/feedback/LogFileData.h"
#include "system/System.TimeSpan.h"

namespace Vistrel::Feedback {

class SmartLogFileFilter {
public:
    static System::TimeSpan const MaxFileAge;
    static constexpr std::int64_t MaxNumRendererLogFiles = 3;
    static constexpr std::int64_t MaxNumRendererCrashFiles = 3;
    static constexpr std::int64_t MaxNumQtLogFiles = 3;
    static constexpr std::int64_t MaxNumSystemCrashFiles = 3;

    static void SortByDateAndRemoveTooOld(std::vector<LogFileData>& files);
    static std::unordered_map<LogFileData, LogFileAction>
    DetermineLogFileActions(std::vector<LogFileData> const& files);
};

} // namespace Vistrel::Feedback
