#include "endpoints/AllWebServicesEndpoints.h"

#include "web/AllWebServicesEndpointOptions.h"

namespace Vistrel::Endpoints {

namespace Options = AllWebServicesEndpointOptions;

#define VISTREL_ENDPOINT_ACCESSOR(accessor, table)                                                                     \
    std::shared_ptr<IWebServiceEndpoint> AllWebServicesEndpoints::accessor() const                                     \
    {                                                                                                                  \
        return CreateEndpoint(Options::table);                                                                         \
    }

VISTREL_ENDPOINT_ACCESSOR(WebStandalone, WebStandalone)
VISTREL_ENDPOINT_ACCESSOR(Feedback, Feedback)
VISTREL_ENDPOINT_ACCESSOR(Panorama, Panorama)
VISTREL_ENDPOINT_ACCESSOR(LegacyPanorama, LegacyPanorama)
VISTREL_ENDPOINT_ACCESSOR(Versioning, Versioning)
VISTREL_ENDPOINT_ACCESSOR(FirstSteps, FirstSteps)
VISTREL_ENDPOINT_ACCESSOR(Assets, Asset)
VISTREL_ENDPOINT_ACCESSOR(Account, Account)
VISTREL_ENDPOINT_ACCESSOR(AssetInternal, AssetInternal)
VISTREL_ENDPOINT_ACCESSOR(UserAccount, UserAccount)
VISTREL_ENDPOINT_ACCESSOR(LanguageReport, LanguageReport)
VISTREL_ENDPOINT_ACCESSOR(ClickTracking, ClickTracking)

#undef VISTREL_ENDPOINT_ACCESSOR

} // namespace Vistrel::Endpoints

namespace Vistrel {

template <>
Dependency<Endpoints::IAllWebServicesEndpoints> Instantiate<Endpoints::IAllWebServicesEndpoints>()
{
    return Dependency<Endpoints::IAllWebServicesEndpoints>(
        std::shared_ptr<Endpoints::IAllWebServicesEndpoints>(std::make_shared<Endpoints::AllWebServicesEndpoints>()));
}

} // namespace Vistrel
