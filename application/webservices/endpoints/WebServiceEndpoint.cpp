#include "endpoints/WebServiceEndpoint.h"

#include <stdexcept>

namespace Vistrel::Endpoints {

System::Uri WebServiceEndpoint::Uri() const
{
    std::optional<std::string> text = m_options.GetUri(m_endpoints->CurrentEndpointType());
    if (!text) {
        throw std::runtime_error("web service endpoint has no address for the current endpoint type");
    }
    return System::Uri(std::move(*text), System::UriKind::Absolute);
}

} // namespace Vistrel::Endpoints
