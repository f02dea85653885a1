#pragma once

// One service's endpoint: its address table and the registry that says which type is in force.

#include "endpoints/IWebServiceEndpoints.h"

namespace Vistrel::Endpoints {

class WebServiceEndpoint : public IWebServiceEndpoint {
public:
    // The registry is not owned and must outlive the endpoint.
    WebServiceEndpoint(WebServiceEndpointOptions options, IWebServiceEndpoints const& endpoints)
        : m_options(std::move(options))
        , m_endpoints(&endpoints)
    {
    }

    // The table's address for the type in force now. Every table has all three types; one
    // without it throws std::runtime_error rather than hand out an empty address.
    System::Uri Uri() const override;

private:
    WebServiceEndpointOptions m_options;
    IWebServiceEndpoints const* m_endpoints;
};

} // namespace Vistrel::Endpoints
