#include "assets/AssetService.h"

#include "WebServicesSetup.h"
#include "network/RestAPI.h"
#include "web/AllWebServicesEndpointOptions.h"

namespace Vistrel::Assets {

namespace {

struct ApiSlot {
    bool made = false;
    std::shared_ptr<Network::RestAPI> api;
};

ApiSlot& Slot()
{
    static ApiSlot slot;
    return slot;
}

} // namespace

std::shared_ptr<Network::RestAPI> GetApi()
{
    ApiSlot& slot = Slot();
    if (!slot.made) {
        slot.made = true;
        // The build's placeholder hosts name no service: without one every request fails at once.
        std::optional<std::string> const base = Endpoints::AllWebServicesEndpointOptions::Asset.Default();
        if (WebServicesSetup::IsConfiguredAddress(base)) {
            slot.api = Network::RestAPI::Create(String(*base));
        }
    }
    return slot.api;
}

void SetApi(std::shared_ptr<Network::RestAPI> api)
{
    Slot().made = true;
    Slot().api = std::move(api);
}

Task<nlohmann::json> Get(String const& url, std::filesystem::path const& downloadPath)
{
    std::shared_ptr<Network::RestAPI> const api = GetApi();
    if (!api) {
        return Task<nlohmann::json>(Exception("No API"));
    }
    return api->get(url, downloadPath);
}

Task<nlohmann::json> Post(String const& url, nlohmann::json const& body, std::filesystem::path const& downloadPath)
{
    std::shared_ptr<Network::RestAPI> const api = GetApi();
    if (!api) {
        return Task<nlohmann::json>(Exception("No API"));
    }
    return api->post(url, body, downloadPath);
}

} // namespace Vistrel::Assets
