#pragma once

// One accessor per web service of the maker; each call gives a new endpoint object.

#include <memory>

#include "endpoints/IWebServiceEndpoint.h"
#include "services/Dependency.h"

namespace Vistrel::Endpoints {

class IAllWebServicesEndpoints {
public:
    virtual ~IAllWebServicesEndpoints() = default;
    virtual std::shared_ptr<IWebServiceEndpoint> WebStandalone() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> Feedback() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> Panorama() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> LegacyPanorama() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> Versioning() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> FirstSteps() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> Assets() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> Account() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> AssetInternal() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> UserAccount() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> LanguageReport() const = 0;
    virtual std::shared_ptr<IWebServiceEndpoint> ClickTracking() const = 0;
};

} // namespace Vistrel::Endpoints

namespace Vistrel {

// An AllWebServicesEndpoints, kept by the registry for the rest of the run.
template <>
Dependency<Endpoints::IAllWebServicesEndpoints> Instantiate<Endpoints::IAllWebServicesEndpoints>();

} // namespace Vistrel
