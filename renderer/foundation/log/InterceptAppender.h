#pragma once

// The log interceptor: hands every admitted record, formatted as a log line, to the intercept
// callback (Log::SetInterceptCallback), or to standard error when none is set.

#include "foundation/Log.h"

namespace Log {

class InterceptAppender : public plog::IAppender {
public:
    void write(const plog::Record& record) override;
};

} // namespace Log
