#include "endpoints/WebServicesEndpoints.h"

#include "endpoints/WebServiceEndpoint.h"

namespace Vistrel::Endpoints {

EndpointType WebServicesEndpoints::CurrentEndpointType() const
{
    return DefaultType();
}

std::shared_ptr<IWebServiceEndpoint>
WebServicesEndpoints::CreateEndpoint(WebServiceEndpointOptions const& options) const
{
    return std::make_shared<WebServiceEndpoint>(options, *this);
}

} // namespace Vistrel::Endpoints
