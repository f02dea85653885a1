#pragma once

// The web export service that the upload panel and the web export command resolve: its one
// implementation passes every call to the account provider while a user is signed in and to the
// online provider otherwise, and repeats the `changed` event of both. Both providers must be
// registered before it is first resolved.

#include <list>

#include "windows/uploads/IWebStandaloneProvider.h"
#include "services/Dependency.h"

namespace Vistrel::WebStandalone {

class WebStandaloneProvider {
public:
    virtual Task<void> refresh() = 0;
    virtual Task<Client::UploadResult> add(Client::UploadPackageData package) = 0;
    virtual Task<void> remove(WebStandaloneData const& entry) = 0;
    virtual Task<std::list<WebStandaloneData>> allItems() = 0;

    Event<> changed;

protected:
    ~WebStandaloneProvider() = default;
};

class WebStandaloneProviderImpl : public WebStandaloneProvider {
public:
    Task<void> refresh() override;
    Task<Client::UploadResult> add(Client::UploadPackageData package) override;
    Task<void> remove(WebStandaloneData const& entry) override;
    Task<std::list<WebStandaloneData>> allItems() override;

    IWebStandaloneProvider* CurrentProvider();
    bool isLoggedIn() const;
    void fireChangedEvent();
};

} // namespace Vistrel::WebStandalone

namespace Vistrel {

template <>
Dependency<WebStandalone::WebStandaloneProvider> Instantiate<WebStandalone::WebStandaloneProvider>();

} // namespace Vistrel
