// The endpoint registry: each accessor's endpoint resolves its own table for the endpoint type
// in force at the moment of the call, also after a switch.
#include <gtest/gtest.h>

#include "Utilities/Environment.h"
#include "endpoints/AllWebServicesEndpoints.h"
#include "web/AllWebServicesEndpointOptions.h"

namespace Vistrel::Endpoints {
namespace {

namespace Options = AllWebServicesEndpointOptions;

class EndpointRegistryTest : public ::testing::Test {
protected:
    ~EndpointRegistryTest() override { select(Environment::Local); }
    static void select(Environment::Endpoints endpoints) { Dependency<Environment>()->endpoints = endpoints; }
    AllWebServicesEndpoints m_registry;
};

TEST_F(EndpointRegistryTest, EveryAccessorResolvesItsTableForTheTypeInForce)
{
    using Accessor = std::shared_ptr<IWebServiceEndpoint> (AllWebServicesEndpoints::*)() const;
    std::vector<std::tuple<char const*, Accessor, WebServiceEndpointOptions const*>> const table = {
        {"WebStandalone", &AllWebServicesEndpoints::WebStandalone, &Options::WebStandalone},
        {"Feedback", &AllWebServicesEndpoints::Feedback, &Options::Feedback},
        {"Panorama", &AllWebServicesEndpoints::Panorama, &Options::Panorama},
        {"LegacyPanorama", &AllWebServicesEndpoints::LegacyPanorama, &Options::LegacyPanorama},
        {"Versioning", &AllWebServicesEndpoints::Versioning, &Options::Versioning},
        {"FirstSteps", &AllWebServicesEndpoints::FirstSteps, &Options::FirstSteps},
        {"Assets", &AllWebServicesEndpoints::Assets, &Options::Asset},
        {"Account", &AllWebServicesEndpoints::Account, &Options::Account},
        {"AssetInternal", &AllWebServicesEndpoints::AssetInternal, &Options::AssetInternal},
        {"UserAccount", &AllWebServicesEndpoints::UserAccount, &Options::UserAccount},
        {"LanguageReport", &AllWebServicesEndpoints::LanguageReport, &Options::LanguageReport},
        {"ClickTracking", &AllWebServicesEndpoints::ClickTracking, &Options::ClickTracking},
    };
    for (auto const& [name, accessor, options] : table) {
        std::shared_ptr<IWebServiceEndpoint> const endpoint = (m_registry.*accessor)();
        EXPECT_NE(endpoint, (m_registry.*accessor)()) << "a new endpoint per call";
        for (auto [selection, type] : {std::pair{Environment::Production, EndpointType::Production},
                                       std::pair{Environment::Sandbox, EndpointType::Sandbox},
                                       std::pair{Environment::Local, EndpointType::Local}}) {
            select(selection);
            EXPECT_EQ(m_registry.CurrentEndpointType(), type);
            System::Uri const uri = endpoint->Uri();
            EXPECT_EQ(static_cast<std::string const&>(uri.ToString()), *options->GetUri(type)) << name;
            EXPECT_EQ(uri.Kind(), System::UriKind::Absolute);
        }
    }
}

TEST_F(EndpointRegistryTest, LocalServicesWithoutALocalServerUseTheSandbox)
{
    select(Environment::Local);
    auto text = [](std::shared_ptr<IWebServiceEndpoint> const& endpoint) {
        return static_cast<std::string>(endpoint->Uri().ToString());
    };
    EXPECT_EQ(text(m_registry.Account()), *Options::Account.GetUri(EndpointType::Sandbox));
    EXPECT_EQ(text(m_registry.UserAccount()), *Options::UserAccount.GetUri(EndpointType::Sandbox));
    EXPECT_EQ(text(m_registry.FirstSteps()), *Options::FirstSteps.GetUri(EndpointType::Production));
    EXPECT_NE(text(m_registry.Versioning()), *Options::Versioning.GetUri(EndpointType::Sandbox));
    EXPECT_EQ(System::Uri(m_registry.UserAccount()->Uri(), "api/login/app").ToString(),
              *Options::UserAccount.GetUri(EndpointType::Sandbox) + "api/login/app");
}

} // namespace
} // namespace Vistrel::Endpoints
