// The link library's version, for the processes that load it.
#include "VistrelLinkModule.h"

namespace vistrel::link {

const char* moduleName() noexcept
{
    return "libVistrelLink";
}

} // namespace vistrel::link
