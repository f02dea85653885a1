#include "foundation/log/InterceptAppender.h"

#include "foundation/log/Logging.h"

namespace Log {

namespace detail {
void deliverInterceptedLine(plog::Severity severity, const std::string& line);
} // namespace detail

void InterceptAppender::write(const plog::Record& record)
{
    detail::deliverInterceptedLine(record.getSeverity(), FormatLine(record));
}

} // namespace Log
