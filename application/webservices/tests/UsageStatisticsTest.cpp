// Usage statistics against the stand-in service: the start-up record goes out with the first
// tick, records collect while an upload runs, a failed batch is dropped, no body carries a null
// or an empty text, and nothing is sent while the user does not allow usage data.
#include <gtest/gtest.h>

#include <filesystem>

#include "WebServicesTestSupport.h"
#include "settings/Settings.h"
#include "usage/StartupUserAction.h"
#include "usage/UserActionCollector.h"

namespace Vistrel::ClickTracking {
namespace {

using testsupport::HttpTestResponse;
using testsupport::MakerServiceStandIn;
using testsupport::ProcessUntil;

class NumberedAction final : public UserAction {
public:
    explicit NumberedAction(int kind)
        : m_kind(kind)
    {
    }
    int type() const override { return m_kind; }
    void to_json(nlohmann::json& json) const override
    {
        UserAction::to_json(json);
        json["Kind"] = m_kind;
        json["Empty"] = "";
        json["Nothing"] = nullptr;
    }

private:
    int m_kind;
};

bool HoldsNoEmptyValue(nlohmann::json const& value)
{
    if (value.is_null() || value == nlohmann::json("")) {
        return false;
    }
    if (value.is_structured()) {
        for (auto const& item : value) {
            if (!HoldsNoEmptyValue(item)) {
                return false;
            }
        }
    }
    return true;
}

class UsageStatisticsTest : public ::testing::Test {
protected:
    UsageStatisticsTest()
    {
        testsupport::UseLocalEndpoints();
        ::setenv("VISTREL_CLICKTRACKING_API_KEY_SANDBOX", "TestKey0123456789abc", 1);
        m_settings->SendPersonalizedUsageData = true;
    }

    std::vector<nlohmann::json> bodies() const
    {
        std::vector<nlohmann::json> found;
        for (auto const& request : m_service.requestsTo("/clicktracking/")) {
            found.push_back(nlohmann::json::parse(request.http.body));
        }
        return found;
    }

    bool waitForBodies(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(5))
    {
        return ProcessUntil([&] { return bodies().size() >= count; }, bound);
    }

    MakerServiceStandIn m_service;
    Dependency<Settings::Settings> m_settings;
};

TEST_F(UsageStatisticsTest, TheStartUpRecordGoesOutWithTheFirstTick)
{
    std::shared_ptr<UserActionCollector> collector = UserActionCollector::Create();
    ASSERT_TRUE(waitForBodies(1));
    nlohmann::json const body = bodies()[0];
    ASSERT_EQ(body["Actions"].size(), 1u);
    nlohmann::json const& startup = body["Actions"][0];
    EXPECT_EQ(startup["ActionType"], "Startup");
    EXPECT_EQ(startup["OsName"], "Linux");
    EXPECT_EQ(startup["HostApplicationName"], "SketchUp") << "the host before a plug-in names it";
    EXPECT_TRUE(startup["SendPersonalizedUsageData"].get<bool>());
    EXPECT_TRUE(startup.contains("Ram"));
    EXPECT_TRUE(startup.contains("CpuProfiles"));
    EXPECT_TRUE(body.contains("Fingerprint"));
    EXPECT_TRUE(body["SessionId"].is_number_integer());
    EXPECT_TRUE(HoldsNoEmptyValue(body));
    auto const requests = m_service.requestsTo("/clicktracking/");
    EXPECT_EQ(requests[0].http.headers.at("x-api-key"), "TestKey0123456789abc");
    EXPECT_EQ(requests[0].http.method, "POST");

    collector->Enqueue(std::make_shared<NumberedAction>(Export));
    ASSERT_TRUE(waitForBodies(2));
    nlohmann::json const second = bodies()[1];
    EXPECT_EQ(second["SessionId"], body["SessionId"]);
    ASSERT_EQ(second["Actions"].size(), 1u);
    EXPECT_EQ(
        second["Actions"][0],
        nlohmann::json({{"ActionType", "Export"}, {"Timestamp", second["Actions"][0]["Timestamp"]}, {"Kind", 6}}));
}

TEST_F(UsageStatisticsTest, RecordsCollectWhileAnUploadRunsAndFailedBatchesAreDropped)
{
    HttpTestResponse slow{200, "OK", {{"Content-Type", "application/json"}}, "{}"};
    slow.delayMs = 1500;
    m_service.failPath("/clicktracking/", slow);
    std::shared_ptr<UserActionCollector> collector = UserActionCollector::Create();
    ASSERT_TRUE(ProcessUntil([&] { return !m_service.requestsTo("/clicktracking/").empty(); }));
    collector->Enqueue(std::make_shared<NumberedAction>(Click));
    collector->Enqueue(std::make_shared<NumberedAction>(Hotkey));
    m_service.failPath("/clicktracking/", HttpTestResponse{500, "Oops", {}, ""});
    ASSERT_TRUE(waitForBodies(2));
    nlohmann::json const batch = bodies()[1]["Actions"];
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0]["ActionType"], "Click");
    EXPECT_EQ(batch[1]["ActionType"], "Hotkey");

    // That batch failed: the next one carries only what came after it.
    m_service.clearFailures();
    collector->Enqueue(std::make_shared<NumberedAction>(99));
    ASSERT_TRUE(waitForBodies(3));
    nlohmann::json const after = bodies()[2]["Actions"];
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0].contains("ActionType")) << "an unknown type has no text";
    EXPECT_EQ(after[0]["Kind"], 99);
}

TEST_F(UsageStatisticsTest, NothingIsSentWhileTheUserDoesNotAllowIt)
{
    std::filesystem::path const unsent = UnsentEventsDirectory();
    std::ofstream(unsent / "old.log") << "x";
    std::shared_ptr<UserActionCollector> collector = UserActionCollector::Create();
    m_settings->SendPersonalizedUsageData = false;
    EXPECT_FALSE(std::filesystem::exists(unsent));
    collector->Enqueue(std::make_shared<NumberedAction>(Export));
    // Two ticks pass without a request.
    EXPECT_FALSE(waitForBodies(1, std::chrono::milliseconds(2300)));

    // Allowed again: only what is recorded from now on is sent.
    m_settings->SendPersonalizedUsageData = true;
    collector->Enqueue(std::make_shared<NumberedAction>(Command));
    ASSERT_TRUE(waitForBodies(1));
    nlohmann::json const actions = bodies()[0]["Actions"];
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]["ActionType"], "Command");
}

TEST(UserActionTest, TypesHaveTheirTexts)
{
    EXPECT_STREQ(NumberedAction(0).typeName(), "Click");
    EXPECT_STREQ(NumberedAction(13).typeName(), "CollaborationSourceChanged");
    EXPECT_STREQ(NumberedAction(14).typeName(), "");
    EXPECT_STREQ(NumberedAction(-1).typeName(), "");
    nlohmann::json const json = NumberedAction(Startup);
    EXPECT_EQ(json["Timestamp"].get<std::string>().size(), 19u);
}

} // namespace
} // namespace Vistrel::ClickTracking
