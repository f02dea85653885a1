// The update check against the stand-in service: the query it sends, and what each kind of
// reply gives (an offer, no update data, nothing on any failure).
#include <gtest/gtest.h>

#include "WebServicesTestSupport.h"
#include "network/HttpRequests.h"
#include "versioning/VersioningClient.h"

namespace Vistrel::Versioning::Client {
namespace {

using testsupport::HttpTestResponse;
using testsupport::MakerServiceStandIn;
using UpdateNotifications::ReleaseKind;
using UpdateNotifications::UpdateDataRequest;

HttpTestResponse JsonReply(std::string body)
{
    return HttpTestResponse{200, "OK", {{"Content-Type", "application/json"}}, std::move(body)};
}

std::string const Offer =
    R"({"isImportant":true,"version":"2.1.0","notifications":["Faster","Fixes"],"downloadUrl":"https://x/d","kind":"ALPHA"})";

class UpdateDataTest : public ::testing::Test {
protected:
    UpdateDataTest() { testsupport::UseLocalEndpoints(); }

    std::optional<UpdateNotifications::UpdateDataResponse> check(UpdateDataRequest request = Request())
    {
        return VersioningClient().GetUpdateDataAsync(request);
    }

    static UpdateDataRequest Request()
    {
        UpdateDataRequest request;
        request.currentVersion = "2.0.0";
        request.hostProgramName = "Sketch Up+";
        request.hostProgramVersion = "23.1";
        return request;
    }

    MakerServiceStandIn m_service;
};

TEST_F(UpdateDataTest, TheQueryNamesVersionHostAndPreviewWish)
{
    for (bool previews : {false, true}) {
        UpdateDataRequest request = Request();
        request.isNotifiedOnPreviewReleases = previews;
        check(request);
        auto const sent = m_service.requestsTo("/update_data");
        ASSERT_FALSE(sent.empty());
        std::string const path = sent.back().http.path;
        EXPECT_EQ(path, std::string(
                            "/update_data?CurrentVersion=2.0.0&HostProgramName=Sketch%20Up%2B&HostProgramVersion=23.1")
                            + "&IsAlphaUser=" + (previews ? "False" : "True") + "&Platform=1");
        EXPECT_EQ(sent.back().http.method, "GET");
    }
}

TEST_F(UpdateDataTest, AnOfferIsReadWithItsNotesAndKind)
{
    m_service.setUpdateReply(JsonReply(Offer));
    auto const response = check();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->version, "2.1.0");
    EXPECT_EQ(response->notifications, (std::vector<std::string>{"Faster", "Fixes"}));
    EXPECT_EQ(response->downloadUrl, "https://x/d");
    EXPECT_EQ(response->kind, ReleaseKind::Alpha);
    EXPECT_TRUE(response->isImportant);
    EXPECT_FALSE(response->noData);
}

TEST_F(UpdateDataTest, AnEmptyReplyMeansNoUpdateData)
{
    auto const response = check();
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->noData);
    EXPECT_TRUE(response->version.empty());
}

TEST_F(UpdateDataTest, EveryFailureGivesNothing)
{
    int const previous = Network::HttpRequests::waitingTimeoutMs();
    Network::HttpRequests::setWaitingTimeoutMs(500);
    for (auto const& [name, reply] : std::vector<std::pair<char const*, HttpTestResponse>>{
             {"204", HttpTestResponse{204, "No Content", {}, ""}},
             {"404", HttpTestResponse{404, "Not Found", {}, ""}},
             {"500", HttpTestResponse{500, "Oops", {}, Offer}},
             {"array", JsonReply("[]")},
             {"no kind", JsonReply(R"({"isImportant":true,"version":"1","notifications":[],"downloadUrl":"u"})")},
             {"string flag",
              JsonReply(R"({"isImportant":"true","version":"1","notifications":[],"downloadUrl":"u","kind":"x"})")},
             {"portal page", HttpTestResponse{200, "OK", {{"Content-Type", "text/html"}}, "<html>sign in</html>"}},
             {"truncated", HttpTestResponse::Truncated(Offer)},
             {"refused", HttpTestResponse::Refused()},
             {"silent", HttpTestResponse::Stalled()},
         }) {
        m_service.setUpdateReply(reply);
        EXPECT_EQ(check(), std::nullopt) << name;
    }
    Network::HttpRequests::setWaitingTimeoutMs(previous);
}

TEST(UpdateDataReplyTest, KindsAndMissingFields)
{
    auto kindOf = [](std::string kind) {
        return VersioningClient::ReadReply(
                   R"({"isImportant":false,"version":"1","notifications":[],"downloadUrl":"u","kind":")" + kind + "\"}")
            .kind;
    };
    EXPECT_EQ(kindOf("Alpha"), ReleaseKind::Alpha);
    EXPECT_EQ(kindOf("release"), ReleaseKind::Release);
    EXPECT_EQ(kindOf("beta"), ReleaseKind::Release);
    EXPECT_TRUE(VersioningClient::ReadReply(
                    R"({"isImportant":false,"version":"1","notifications":[],"downloadUrl":"u","kind":"x"})")
                    .notifications.empty());
    try {
        VersioningClient::ReadReply(R"({"version":"1","kind":"x"})");
        FAIL();
    } catch (std::exception const& error) {
        EXPECT_STREQ(
            error.what(),
            "Some required fields are missing from the json response:\nisImportant, notifications, downloadUrl");
    }
}

TEST(UpdateDataReplyTest, DISABLED_FuzzSeedsOfTheUpdateReply)
{
    testsupport::WriteReplySeed("update-offer", Offer);
    testsupport::WriteReplySeed("update-empty", "");
    testsupport::WriteReplySeed("update-missing", R"({"version":"1"})");
}

} // namespace
} // namespace Vistrel::Versioning::Client
