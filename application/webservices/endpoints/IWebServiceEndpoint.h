#pragma once

// One web service of the maker as its clients hold it: asked for its base address whenever a
// request is built, so that a change of the endpoint type applies to the next request.

#include "system/System.Uri.h"

namespace Vistrel {

class IWebServiceEndpoint {
public:
    virtual ~IWebServiceEndpoint() = default;
    virtual System::Uri Uri() const = 0;
};

} // namespace Vistrel
