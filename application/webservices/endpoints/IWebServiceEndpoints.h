#pragma once

// The registry side of the endpoints: which endpoint type is in force, and the endpoint object
// of one service's address table.

#include <memory>

#include "endpoints/IWebServiceEndpoint.h"
#include "web/WebServiceEndpointOptions.h"

namespace Vistrel::Endpoints {

class IWebServiceEndpoints {
public:
    virtual ~IWebServiceEndpoints() = default;
    virtual EndpointType CurrentEndpointType() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> CreateEndpoint(WebServiceEndpointOptions const& options) const = 0;
};

} // namespace Vistrel::Endpoints
