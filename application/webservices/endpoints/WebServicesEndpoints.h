#pragma once

// The registry: the endpoint type is the environment's selection at the moment of the call.

#include "endpoints/IWebServiceEndpoints.h"

namespace Vistrel::Endpoints {

class WebServicesEndpoints : public IWebServiceEndpoints {
public:
    EndpointType CurrentEndpointType() const override;
    // A new endpoint that keeps a copy of the options and points back at this registry, which
    // must outlive it.
    std::shared_ptr<IWebServiceEndpoint> CreateEndpoint(WebServiceEndpointOptions const& options) const override;
};

} // namespace Vistrel::Endpoints
