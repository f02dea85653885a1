#pragma once

#include <cstdint>
#include <string>

namespace Vistrel::Gui {

// Progress of a long host-side operation, shown by the application: the tasks
// "ProgressInfo::SetProgress" and "ProgressInfo::Complete".
class IProgressInfo {
public:
    // 12 + n bytes on the link.
    struct SetProgressData {
        std::int32_t absoluteProgressPercentage = 0;
        // The text shown with the progress.
        std::string title;
    };

    virtual ~IProgressInfo() = default;
    virtual void SetProgress(const SetProgressData& data) = 0;
    virtual void Complete() = 0;
};

} // namespace Vistrel::Gui
