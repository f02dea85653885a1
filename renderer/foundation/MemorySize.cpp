/*
 * Turns sizes and offsets into text through one shared formatter; the signed cast passes 2^64 -
 * 1024 as -1024.
 */
#include "foundation/MemorySize.h"

#include "foundation/text/StringUtils.h"

namespace vistrel {

std::string toString(MemoryAmount amount)
{
    return util::byteSizeString(static_cast<std::int64_t>(amount.getBytes()));
}

std::string toString(MemoryOffset offset)
{
    return util::byteSizeString(static_cast<std::int64_t>(offset.getBytes()));
}

} // namespace vistrel
