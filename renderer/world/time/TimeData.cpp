// The members of the interface's date and place record (declared in the exported header).

#include "api/public/TimeData.h"

#include <cstring>

bool TimeData::operator==(const TimeData& other) const
{
    return std::memcmp(this, &other, sizeof(TimeData)) == 0;
}
