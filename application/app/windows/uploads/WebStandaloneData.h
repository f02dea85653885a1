#pragma once

// One uploaded web export as the web-standalone service lists it, and the order in which the
// upload panel shows them (newest first; uploads of the same second are equivalent).

#include <cstdint>
#include <string>

namespace Vistrel::WebStandalone {

struct WebStandaloneData {
    std::string id;
    std::string projectName;
    std::string viewLink;
    // The local web export identifier under which the list was fetched; never from the reply.
    std::string userId;
    // Seconds since 1970 UTC; 0 when the service's time could not be read.
    std::int64_t createTime = 0;
};

struct less_createTime_descending {
    bool operator()(WebStandaloneData const& a, WebStandaloneData const& b) const
    {
        return b.createTime < a.createTime;
    }
};

} // namespace Vistrel::WebStandalone
