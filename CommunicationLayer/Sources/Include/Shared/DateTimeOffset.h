#pragma once

#include <cstdint>

namespace Vistrel {

// A point in time with the offset of its local time zone: local time = Timestamp + Offset.
struct DateTimeOffset {
    // Seconds since 1970-01-01 00:00 UTC.
    std::int64_t Timestamp = 0;
    // Seconds east of UTC.
    std::int32_t Offset = 0;
};

} // namespace Vistrel
