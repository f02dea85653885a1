/*
 * Builds a record by querying the disk twice, first for the size and then for the write time, so a
 * file that vanishes in between still throws.
 */
#include "windows/feedback/LogFileData.h"

namespace Vistrel::Feedback {

LogFileData::LogFileData(std::string application_, std::string description_, LogFileCategory category_,
                         std::filesystem::path const& path_)
    : application(std::move(application_))
    , description(std::move(description_))
    , category(category_)
    , path(path_.string())
    , fileSize(std::filesystem::file_size(path_))
    , lastWriteTime(std::filesystem::last_write_time(path_))
{
}

} // namespace Vistrel::Feedback
