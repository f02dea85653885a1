// Web export uploads against the stand-in service: both flavours through their three steps with
// progress, the package that arrives, and the failures of each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UnreadableFiles.h"
#include "WebServicesTestSupport.h"
#include "files/OpenRegularFile.h"
#include "network/HttpRequests.h"

namespace Vistrel::Network {
namespace {

using namespace WebStandalone::Client;
using testsupport::HttpTestResponse;
using testsupport::MakerServiceStandIn;
using testsupport::ProcessUntil;

// One upload's outcome.
struct Outcome {
    std::optional<UploadResult> result;
    std::optional<std::string> error;
    std::vector<std::pair<long long, long long>> progress;
    int calls = 0;

    ProgressCallback onProgress()
    {
        return [this](long long sent, long long total) { progress.emplace_back(sent, total); };
    }
    ResultCallback onResult()
    {
        return [this](UploadResult r) {
            result = r;
            ++calls;
        };
    }
    ErrorCallback onError()
    {
        return [this](std::string e) {
            error = e;
            ++calls;
        };
    }
    bool ended() const { return calls > 0; }
};

class WebExportUploadTest : public ::testing::Test {
protected:
    WebExportUploadTest()
    {
        testsupport::UseLocalEndpoints();
        m_service.addAccount("ann@example.org", "pw", "acc");
        std::ofstream(m_package, std::ios::binary) << m_bytes;
    }
    ~WebExportUploadTest() override { std::filesystem::remove(m_package); }

    std::string token()
    {
        // A token as the service issues it, through its login.
        nlohmann::json const reply = nlohmann::json::parse(
            HttpRequests::instance()
                .postSync(BuildRequest(m_service.origin(MakerServiceStandIn::Shared) + "/api/login/app"),
                          QByteArray(R"({"email":"ann@example.org","password":"pw"})"), {})
                ->readAll()
                .toStdString());
        return reply.at("token").get<std::string>();
    }

    Outcome uploadAccount(std::optional<std::string> accessToken)
    {
        Outcome outcome;
        HttpRequests::instance().uploadAccountStandaloneWebExport(accessToken, {"Villa", "2.0.0", "Villa_2026"},
                                                                  m_package.string(), outcome.onProgress(),
                                                                  outcome.onResult(), outcome.onError());
        EXPECT_TRUE(ProcessUntil([&] { return outcome.ended(); }));
        return outcome;
    }

    Outcome uploadOnline(std::filesystem::path package)
    {
        Outcome outcome;
        HttpRequests::instance().uploadOnlineStandaloneWebExport({package, "Villa & Pool", "2.0.0"},
                                                                 UserIdentity("user 1"), outcome.onProgress(),
                                                                 outcome.onResult(), outcome.onError());
        EXPECT_TRUE(ProcessUntil([&] { return outcome.ended(); }));
        return outcome;
    }

    MakerServiceStandIn m_service;
    std::filesystem::path m_package =
        std::filesystem::temp_directory_path() / ("package-" + std::to_string(::getpid()) + ".zip");
    std::string m_bytes = std::string(256 * 1024, 'z') + "END";
};

TEST_F(WebExportUploadTest, AnAccountUploadSendsThePackageAndGivesTheViewLink)
{
    Outcome const outcome = uploadAccount(token());
    ASSERT_TRUE(outcome.result) << outcome.error.value_or("");
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_EQ(m_service.uploads().size(), 1u);
    auto const& [id, bytes] = *m_service.uploads().begin();
    EXPECT_EQ(bytes, m_bytes);
    EXPECT_EQ(outcome.result->uploadId, id);
    EXPECT_EQ(outcome.result->viewLink, m_service.origin(MakerServiceStandIn::WebStandalone) + "/view/" + id);
    ASSERT_FALSE(outcome.progress.empty());
    EXPECT_EQ(outcome.progress.back(),
              std::pair(static_cast<long long>(m_bytes.size()), static_cast<long long>(m_bytes.size())));

    auto const puts = m_service.requestsTo("/upload/" + id);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].http.headers.at("content-type"), "application/zip");
    EXPECT_FALSE(puts[0].http.hasHeader("authorization"));
    EXPECT_FALSE(m_service.requestsTo("/api/account-webstandalone/request-upload")[0].http.hasHeader("authorization"));
    auto const finish = m_service.requestsTo("/api/account-webstandalone/finish-upload/" + id);
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(finish[0].http.body),
              nlohmann::json({{"ProjectName", "Villa"}, {"VistrelVersion", "2.0.0"}, {"Title", "Villa_2026"}}));
}

TEST_F(WebExportUploadTest, AnAccountUploadWithoutATokenSendsNothing)
{
    Outcome const outcome = uploadAccount(std::nullopt);
    EXPECT_EQ(outcome.error, "Unauthorized - no access token");
    EXPECT_TRUE(m_service.requests().empty());
}

TEST_F(WebExportUploadTest, AnExpiredTokenIsRefusedAtTheFinish)
{
    std::string const expired = token();
    m_service.expire(expired);
    Outcome const outcome = uploadAccount(expired);
    // The service's 401, in Qt's words.
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.error, "Host requires authentication");
}

TEST_F(WebExportUploadTest, FailuresOfEachStepReachTheErrorCallbackOnce)
{
    std::string const accessToken = token();
    struct Case {
        char const* name;
        std::string path;
        HttpTestResponse reply;
        std::string error; // empty: any text
    };
    std::vector<Case> const cases = {
        {"slot not an object",
         "/api/account-webstandalone/request-upload",
         {200, "OK", {}, "[1,2]"},
         "Failed to request a new upload url"},
        {"slot without url",
         "/api/account-webstandalone/request-upload",
         {200, "OK", {}, R"({"id":"a"})"},
         "Failed to request a new upload url"},
        {"slot not json", "/api/account-webstandalone/request-upload", {200, "OK", {}, "<html>"}, ""},
        {"slot url not a string",
         "/api/account-webstandalone/request-upload",
         {200, "OK", {}, R"({"id":"a","uploadUrl":3})"},
         ""},
        {"slot refused", "/api/account-webstandalone/request-upload", HttpTestResponse::Refused(), ""},
        {"put status", "/upload/", {202, "Accepted", {}, ""}, "Failed to upload archive, status code 202"},
        {"put truncated reply", "/upload/", HttpTestResponse::Truncated("abcdef"), ""},
        {"finish 200",
         "/api/account-webstandalone/finish-upload/",
         {200, "OK", {}, R"({"viewLink":"v"})"},
         "Failed to finish upload"},
        {"finish without link",
         "/api/account-webstandalone/finish-upload/",
         {201, "Created", {}, R"({"x":1})"},
         "User account - Failed to finish web standalone upload\n{\"x\":1}\nstatus code 201\n{\"x\":1}"},
        {"finish not json", "/api/account-webstandalone/finish-upload/", {201, "Created", {}, "{"}, ""},
    };
    for (Case const& c : cases) {
        m_service.clearFailures();
        m_service.failPath(c.path, c.reply);
        Outcome const outcome = uploadAccount(accessToken);
        EXPECT_EQ(outcome.calls, 1) << c.name;
        ASSERT_TRUE(outcome.error) << c.name;
        if (!c.error.empty()) {
            EXPECT_EQ(*outcome.error, c.error) << c.name;
        } else {
            EXPECT_FALSE(outcome.error->empty()) << c.name;
        }
    }
}

TEST_F(WebExportUploadTest, AnOnlineUploadNamesTheUserAndBuildsTheViewLink)
{
    Outcome const outcome = uploadOnline(m_package);
    ASSERT_TRUE(outcome.result) << outcome.error.value_or("");
    std::string const id = outcome.result->uploadId;
    EXPECT_EQ(m_service.uploads().at(id), m_bytes);
    EXPECT_EQ(outcome.result->viewLink, m_service.origin(MakerServiceStandIn::WebStandalone) + "/view/" + id);
    auto const finish = m_service.requestsTo("/api/finish_upload/" + id);
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0].http.path,
              "/api/finish_upload/" + id + "?licenseId=&userId=user%201&projectName=Villa%20%26%20Pool");
    EXPECT_FALSE(finish[0].http.hasHeader("authorization"));
}

TEST_F(WebExportUploadTest, AMissingPackageFailsBeforeItIsSent)
{
    Outcome const outcome = uploadOnline("/nonexistent/package.zip");
    EXPECT_EQ(outcome.error, "Failed to open: /nonexistent/package.zip");
    EXPECT_TRUE(m_service.uploads().empty());
}

// A package that is no regular file within the bound (a FIFO would keep the open waiting for a
// writer, /dev/zero stream for ever) fails at once, before anything is sent.
TEST_F(WebExportUploadTest, APackageThatIsNoRegularFileFailsBeforeItIsSent)
{
    std::filesystem::path const folder = m_package.parent_path() / ("hostile-" + std::to_string(::getpid()));
    for (auto const& file : vistrel::testing::makeUnreadableFiles(folder, "package", MaximumUploadBytes)) {
        SCOPED_TRACE(file.kind);
        Outcome const outcome = uploadOnline(file.path);
        EXPECT_EQ(outcome.error, "Failed to open: " + file.path.string());
        EXPECT_TRUE(m_service.uploads().empty());
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Vistrel::Network
