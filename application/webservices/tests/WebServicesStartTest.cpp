// What the application starts at launch against the stand-in service: the update check once
// (not when the user suppressed it; a silent service holds the start only for the short
// start-up wait) and the usage statistics; and which addresses count as configured hosts, so
// that a build with the placeholder hosts sends nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "WebServicesSetup.h"
#include "WebServicesTestSupport.h"
#include "network/HttpRequests.h"
#include "settings/Settings.h"
#include "updater/AutoUpdater.h"
#include "usage/UserActionCollector.h"

namespace Vistrel {
namespace {

using testsupport::HttpTestResponse;
using testsupport::MakerServiceStandIn;
using testsupport::ProcessUntil;

// The table pins what makes a host a placeholder: its last label is the reserved "invalid",
// whatever the case and with or without the closing dot. The same word in front
// (invalid.example.com) or inside a longer label (vistrel-invalid.com) is an ordinary host, and a
// missing or unreadable address is not configured either.
TEST(WebServicesStartTest, OnlyRealHostsCountAsConfigured)
{
    struct Case {
        std::optional<std::string> address;
        bool configured;
    };
    Case const cases[] = {
        {"https://api.vistrel.invalid/v2/", false},
        {"https://api-sandbox.vistrel.invalid/clicktracking/", false},
        {"https://API.Vistrel.INVALID/v2/", false},
        {"https://api.vistrel.invalid./v2/", false},
        {"https://invalid/", false},
        {std::nullopt, false},
        {"", false},
        {"not an address", false},
        {"https://127.0.0.1:5002/", true},
        {"https://invalid.example.com/v2/", true},
        {"https://api.vistrel-invalid.com/v2/", true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(WebServicesSetup::IsConfiguredAddress(c.address), c.configured) << c.address.value_or("(none)");
    }
}

class WebServicesStartFixture : public ::testing::Test {
protected:
    WebServicesStartFixture()
    {
        testsupport::UseLocalEndpoints();
        // Notifications land in m_shown instead of on the desktop, so a test can count them.
        Gui::AutoUpdater::SetNotifier(
            [this](NotificationCenter::NotificationCreateInfo info) { m_shown.push_back(std::move(info)); });
        m_settings->SuppressUpdateCheck = false;
        // The collector empties its queue while this setting is off, so usageArrives() would wait
        // in vain.
        m_settings->SendPersonalizedUsageData = true;
    }
    ~WebServicesStartFixture() override
    {
        // The notifier is shared by the process and captures this fixture; left in place it would
        // point at a destroyed object.
        Gui::AutoUpdater::SetNotifier({});
        m_settings->SuppressUpdateCheck = false;
    }

    std::size_t checks() const { return m_service.requestsTo("/update_data").size(); }
    bool usageArrives()
    {
        // The collector sends on a one-second timer, so the first report needs the event loop to
        // run for about a second; five leave room.
        return ProcessUntil([&] { return !m_service.requestsTo("/clicktracking/").empty(); }, std::chrono::seconds(5));
    }

    MakerServiceStandIn m_service;
    Dependency<Settings::Settings> m_settings;
    std::vector<NotificationCenter::NotificationCreateInfo> m_shown;
};

TEST_F(WebServicesStartFixture, TheStartChecksForUpdatesOnceAndStartsTheUsageStatistics)
{
    // isImportant has to be true here, because the check at the start shows nothing for other
    // releases.
    m_service.setUpdateReply(HttpTestResponse{
        200,
        "OK",
        {{"Content-Type", "application/json"}},
        R"({"isImportant":true,"version":"9.0","notifications":[],"downloadUrl":"https://127.0.0.1:1/get","kind":"release"})"});
    WebServicesSetup setup;
    EXPECT_EQ(checks(), 0u) << "building the services sends nothing";
    ASSERT_TRUE(setup.start());
    EXPECT_EQ(checks(), 1u);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].subtitle, "New version available 9.0");
    ASSERT_TRUE(usageArrives());
    nlohmann::json const body = nlohmann::json::parse(m_service.requestsTo("/clicktracking/")[0].http.body);
    // The collector queues the startup record while it is being built, ahead of anything else, so
    // it is entry 0 of the first report.
    EXPECT_EQ(body["Actions"][0]["ActionType"], "Startup");
    EXPECT_EQ(checks(), 1u) << "the start checks once";
}

TEST_F(WebServicesStartFixture, ASuppressedCheckSendsNoUpdateRequest)
{
    m_settings->SuppressUpdateCheck = true;
    WebServicesSetup setup;
    ASSERT_TRUE(setup.start());
    // Waiting for the usage report first keeps the event loop running, so an update request sent
    // late would be counted too.
    ASSERT_TRUE(usageArrives());
    EXPECT_EQ(checks(), 0u);
}

TEST_F(WebServicesStartFixture, ASilentServiceHoldsTheStartOnlyForTheShortWait)
{
    HttpTestResponse silent;
    silent.stall = true;
    m_service.failPath("/update_data", silent);
    int const usual = Network::HttpRequests::waitingTimeoutMs();
    WebServicesSetup setup;
    // Without the start-up wait this would sit for the usual time-out of waiting requests.
    ASSERT_LT(WebServicesSetup::StartupCheckTimeoutMs, usual);
    ASSERT_TRUE(setup.start());
    EXPECT_EQ(checks(), 1u);
    // A failed check at the start passes no failure callback, so nothing is shown.
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(Network::HttpRequests::waitingTimeoutMs(), usual) << "later waiting requests keep their time-out";
}

} // namespace
} // namespace Vistrel
