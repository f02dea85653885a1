/*
 * Chooses files in two steps that work on one list and must run in order. The first drops old
 * files and puts the newest in front; the second walks the list from the front and spends a budget
 * per category. The second neither checks ages nor sorts, so the order it is given decides which
 * files win.
 */
#include "windows/feedback/SmartLogFileFilter.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace Vistrel::Feedback {

System::TimeSpan const SmartLogFileFilter::MaxFileAge = System::TimeSpan::FromDays(30);

namespace {

// The file clock's epoch depends on the platform, so a file time is moved to the system clock
// before it meets std::time.
std::time_t CalendarSeconds(std::filesystem::file_time_type time)
{
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(time));
}

std::int64_t Budget(LogFileCategory category)
{
    switch (category) {
    case LogFileCategory::RendererLog:
        return SmartLogFileFilter::MaxNumRendererLogFiles;
    case LogFileCategory::RendererCrash:
        return SmartLogFileFilter::MaxNumRendererCrashFiles;
    case LogFileCategory::QtLog:
        return SmartLogFileFilter::MaxNumQtLogFiles;
    case LogFileCategory::SystemCrash:
        return SmartLogFileFilter::MaxNumSystemCrashFiles;
    }
    return 0;
}

} // namespace

void SmartLogFileFilter::SortByDateAndRemoveTooOld(std::vector<LogFileData>& files)
{
    std::time_t const now = std::time(nullptr);
    // An age equal to the limit stays: 2,592,000 seconds is kept and 2,592,001 is removed.
    std::erase_if(files, [now](LogFileData const& file) {
        double const age = static_cast<double>(now - CalendarSeconds(file.lastWriteTime));
        return System::TimeSpan::FromSeconds(age) > MaxFileAge;
    });
    std::sort(files.begin(), files.end(),
              [](LogFileData const& a, LogFileData const& b) { return a.lastWriteTime > b.lastWriteTime; });
}

std::unordered_map<LogFileData, LogFileAction>
SmartLogFileFilter::DetermineLogFileActions(std::vector<LogFileData> const& files)
{
    // The slots follow the numeric values of LogFileCategory, because the loop indexes with them;
    // a fourth QtLog file finds 0 left and gets no entry in the map.
    std::int64_t budgets[4] = {Budget(LogFileCategory::RendererLog), Budget(LogFileCategory::RendererCrash),
                               Budget(LogFileCategory::QtLog), Budget(LogFileCategory::SystemCrash)};
    std::unordered_map<LogFileData, LogFileAction> actions;
    for (LogFileData const& file : files) {
        auto const category = static_cast<std::int32_t>(file.category);
        if (category < 0 || category > 3) {
            actions.emplace(file, LogFileAction::Skip);
        } else if (budgets[category] > 0) {
            actions.emplace(file, LogFileAction::AddPlain);
            qDebug().noquote() << QString::fromStdString(file.path);
            --budgets[category];
        }
    }
    return actions;
}

} // namespace Vistrel::Feedback
