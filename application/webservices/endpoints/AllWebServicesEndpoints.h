#pragma once

// The registry of all web services over the constant address tables of
// AllWebServicesEndpointOptions.

#include "endpoints/IAllWebServicesEndpoints.h"
#include "endpoints/WebServicesEndpoints.h"

namespace Vistrel::Endpoints {

class AllWebServicesEndpoints : public WebServicesEndpoints, public virtual IAllWebServicesEndpoints {
public:
    std::shared_ptr<IWebServiceEndpoint> WebStandalone() const override;
    std::shared_ptr<IWebServiceEndpoint> Feedback() const override;
    std::shared_ptr<IWebServiceEndpoint> Panorama() const override;
    std::shared_ptr<IWebServiceEndpoint> LegacyPanorama() const override;
    std::shared_ptr<IWebServiceEndpoint> Versioning() const override;
    std::shared_ptr<IWebServiceEndpoint> FirstSteps() const override;
    std::shared_ptr<IWebServiceEndpoint> Assets() const override;
    std::shared_ptr<IWebServiceEndpoint> Account() const override;
    std::shared_ptr<IWebServiceEndpoint> AssetInternal() const override;
    std::shared_ptr<IWebServiceEndpoint> UserAccount() const override;
    std::shared_ptr<IWebServiceEndpoint> LanguageReport() const override;
    std::shared_ptr<IWebServiceEndpoint> ClickTracking() const override;
};

} // namespace Vistrel::Endpoints
