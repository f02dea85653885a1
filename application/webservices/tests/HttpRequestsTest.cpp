// The HTTP layer and the REST client against the stand-in service: the shared manager and the
// transport settings, replies turned into tasks with progress and cancellation, errors of the
// service and of the transport as texts, and the REST client's addresses, headers and answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include "WebServicesTestSupport.h"
#include "network/HttpRequests.h"
#include "network/RestAPI.h"
#include "tasks/CancelException.h"

namespace Vistrel::Network {
namespace {

using testsupport::HttpTestRequest;
using testsupport::HttpTestResponse;
using testsupport::LocalHttpsServer;
using testsupport::ProcessUntil;

// A server with a settable answer, and the outcome of a task.
class HttpRequestsTest : public ::testing::Test {
protected:
    HttpTestResponse m_answer{200, "OK", {{"Content-Type", "application/json"}}, R"({"ok":true})"};
    LocalHttpsServer m_server{[this](HttpTestRequest const&) { return m_answer; }};

    std::string url(std::string const& path) const { return m_server.origin() + path; }

    template <class T>
    static void waitFor(Task<T> const& task)
    {
        ASSERT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
    }
};

TEST_F(HttpRequestsTest, BuiltRequestsCarryJsonContentTypeAndOnlyTls12)
{
    QNetworkRequest const request = BuildRequest(url("/x"));
    EXPECT_EQ(request.header(QNetworkRequest::ContentTypeHeader).toString(), "application/json");
    EXPECT_EQ(request.sslConfiguration().protocol(), QSsl::TlsV1_2);
    EXPECT_EQ(&NetworkManager(), &NetworkManager());
}

TEST_F(HttpRequestsTest, RunRequestResolvesWithTheReplyAndRejectsErrorStatusesWithQtsText)
{
    Task<QNetworkReply*> ok = RunRequest(NetworkManager().get(BuildRequest(url("/ok"))));
    std::string body;
    ok.onResolve([&](QNetworkReply* reply) { body = reply->readAll().toStdString(); });
    waitFor(ok);
    EXPECT_EQ(body, R"({"ok":true})");

    m_answer = HttpTestResponse{404, "Not Found", {}, "missing"};
    Task<QNetworkReply*> missing = RunRequest(NetworkManager().get(BuildRequest(url("/missing"))));
    waitFor(missing);
    ASSERT_TRUE(missing.isRejected());
    EXPECT_NE(std::string(missing.error()->what()).find("Not Found"), std::string::npos) << missing.error()->what();

    // A redirect is not followed: it completes without error.
    m_answer = HttpTestResponse{302, "Found", {{"Location", "/elsewhere"}}, ""};
    Task<QNetworkReply*> moved = RunRequest(NetworkManager().get(BuildRequest(url("/moved"))));
    waitFor(moved);
    EXPECT_TRUE(moved.isResolved());
    EXPECT_EQ(m_server.requests().size(), 3u);
}

TEST_F(HttpRequestsTest, CancellingARunningRequestAbortsItWithCancelled)
{
    m_answer.stall = true;
    Task<QNetworkReply*> task = RunRequest(NetworkManager().get(BuildRequest(url("/slow"))));
    ASSERT_TRUE(ProcessUntil([&] { return !m_server.requests().empty(); }));
    task.cancel();
    waitFor(task);
    ASSERT_TRUE(task.isRejected());
    EXPECT_STREQ(task.error()->what(), "Cancelled");
    task.cancel(); // settled: nothing happens
    EXPECT_TRUE(task.isRejected());
}

TEST_F(HttpRequestsTest, TransportFailuresRejectWithAText)
{
    for (auto const& [name, fault] : std::vector<std::pair<char const*, HttpTestResponse>>{
             {"refused", HttpTestResponse::Refused()},
             {"truncated", HttpTestResponse::Truncated(std::string(4000, 'x'))}}) {
        m_answer = fault;
        Task<QNetworkReply*> task = RunRequest(NetworkManager().get(BuildRequest(url("/fault"))));
        waitFor(task);
        EXPECT_TRUE(task.isRejected()) << name;
        EXPECT_STRNE(task.error() ? task.error()->what() : "", "") << name;
    }
}

TEST_F(HttpRequestsTest, ProgressReportsOnlyFractionsBelowOne)
{
    m_answer = HttpTestResponse{200, "OK", {}, std::string(300000, 'a')};
    std::vector<double> fractions;
    Task<QNetworkReply*> task = RunRequest(NetworkManager().get(BuildRequest(url("/big"))));
    task.onProgress([&](double fraction) { fractions.push_back(fraction); });
    waitFor(task);
    EXPECT_TRUE(task.isResolved());
    for (double fraction : fractions) {
        EXPECT_LT(fraction, 1.0);
        EXPECT_GE(fraction, 0.0);
    }
}

TEST_F(HttpRequestsTest, WaitingRequestsReturnFinishedAfterTheirHandlerAndTimeOutOnASilentService)
{
    bool handled = false;
    QNetworkReply* reply = HttpRequests::instance().getSync(BuildRequest(url("/sync")),
                                                            [&](QNetworkReply* r) { handled = r->isFinished(); });
    EXPECT_TRUE(handled);
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->readAll().toStdString(), R"({"ok":true})");
    // Finished replies are the caller's: deleted here, since no event loop runs after the test to
    // carry out a later deletion.
    delete reply;

    m_answer.stall = true;
    int const previous = HttpRequests::waitingTimeoutMs();
    HttpRequests::setWaitingTimeoutMs(300);
    QNetworkReply* silent = HttpRequests::instance().getSync(BuildRequest(url("/silent")), {});
    HttpRequests::setWaitingTimeoutMs(previous);
    EXPECT_TRUE(silent->isFinished());
    EXPECT_NE(silent->error(), QNetworkReply::NoError);
    delete silent;
}

TEST_F(HttpRequestsTest, NotWaitingPutsReportUploadProgressAndFinish)
{
    QByteArray const body(1 << 20, 'p');
    long long lastSent = 0;
    long long total = 0;
    bool finished = false;
    QBuffer device;
    device.setData(body);
    device.open(QIODevice::ReadOnly);
    HttpRequests::instance().putASync(
        BuildRequest(url("/put")), &device, [&](QNetworkReply*) { finished = true; },
        [&](long long sent, long long all) {
            // Qt ends an upload with (0, 0).
            if (all > 0) {
                lastSent = sent;
                total = all;
            }
        });
    ASSERT_TRUE(ProcessUntil([&] { return finished; }));
    EXPECT_EQ(total, body.size());
    EXPECT_EQ(lastSent, body.size());
    EXPECT_EQ(m_server.requests().back().body.size(), static_cast<std::size_t>(body.size()));
}

TEST_F(HttpRequestsTest, TheManagerRefusesOtherThreads)
{
    std::string error;
    std::thread([&] {
        try {
            NetworkManager();
        } catch (std::exception const& e) {
            error = e.what();
        }
    }).join();
    EXPECT_EQ(error, "Network access manager being used on wrong thread.");
}

// The REST client.
class RestApiTest : public HttpRequestsTest {
protected:
    std::shared_ptr<RestAPI> m_api = RestAPI::Create(m_server.origin() + "/base/");

    template <class T>
    static T resultOf(Task<T> task)
    {
        T value{};
        task.onResolve([&](T const& v) { value = v; });
        waitFor(task);
        EXPECT_TRUE(task.isResolved()) << (task.error() ? task.error()->what() : "");
        return value;
    }
};

TEST_F(RestApiTest, PathsJoinTheBaseAsTheyStandAndFullAddressesReplaceIt)
{
    resultOf(m_api->get("items?page=2&q=a%20b", {}));
    EXPECT_EQ(m_server.requests().back().path, "/base/items?page=2&q=a%20b");
    resultOf(m_api->get(m_server.origin() + "/other", {}));
    EXPECT_EQ(m_server.requests().back().path, "/other");
    resultOf(RestAPI::Create("")->get(m_server.origin() + "/plain", {}));
    EXPECT_EQ(m_server.requests().back().path, "/plain");
}

TEST_F(RestApiTest, HeadersAreReplacedByNameAndCleared)
{
    m_api->setHeader("x-api-key", "first");
    m_api->setHeader("x-api-key", "second");
    resultOf(m_api->post("", nlohmann::json{{"a", 1}}, {}));
    HttpTestRequest const sent = m_server.requests().back();
    EXPECT_EQ(sent.headers.at("x-api-key"), "second");
    EXPECT_EQ(sent.body, R"({"a":1})");
    EXPECT_EQ(sent.path, "/base/");
    m_api->clearHeaders();
    resultOf(m_api->get("x", {}));
    EXPECT_FALSE(m_server.requests().back().hasHeader("x-api-key"));
}

TEST_F(RestApiTest, AnswersByContentType)
{
    m_answer = HttpTestResponse{200, "OK", {{"Content-Type", "application/json; charset=utf-8"}}, R"({"n":5})"};
    EXPECT_EQ(resultOf(m_api->get("j", {})), nlohmann::json({{"n", 5}}));

    std::filesystem::path const target = std::filesystem::temp_directory_path() / "rest-answer.json";
    nlohmann::json const stored = resultOf(m_api->get("j", target));
    EXPECT_EQ(stored, nlohmann::json(target.string()));
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), R"({"n":5})");

    m_answer = HttpTestResponse{200, "OK", {{"Content-Type", "image/png"}}, "PNGDATA"};
    nlohmann::json const temporary = resultOf(m_api->get("p", {}));
    ASSERT_TRUE(temporary.is_string());
    EXPECT_EQ(std::filesystem::path(temporary.get<std::string>()).extension(), ".tmp");
    EXPECT_EQ(std::filesystem::file_size(temporary.get<std::string>()), 7u);
    std::filesystem::remove(temporary.get<std::string>());

    m_answer = HttpTestResponse{200, "OK", {{"Content-Type", "application/json"}}, ""};
    EXPECT_TRUE(resultOf(m_api->get("e", {})).is_null());
}

TEST_F(RestApiTest, MalformedJsonAndUnwritableFilesReject)
{
    m_answer = HttpTestResponse{200, "OK", {{"Content-Type", "application/json"}}, R"({"n":)"};
    Task<nlohmann::json> broken = m_api->get("bad", {});
    waitFor(broken);
    ASSERT_TRUE(broken.isRejected());
    EXPECT_NE(std::string(broken.error()->what()).find("parse error"), std::string::npos);

    Task<nlohmann::json> unwritable = m_api->get("j", "/nonexistent-folder/answer.json");
    waitFor(unwritable);
    ASSERT_TRUE(unwritable.isRejected());
    EXPECT_THAT(unwritable.error()->what(),
                ::testing::AllOf(::testing::StartsWith("Failed to write: /nonexistent-folder/answer.json: "),
                                 ::testing::EndsWith(": No such file or directory")));
}

TEST_F(RestApiTest, DeleteResolvesOnSuccessAndRejectsServiceErrorsAndCancels)
{
    Task<void> deleted = m_api->deleteResource("thing/1");
    waitFor(deleted);
    EXPECT_TRUE(deleted.isResolved());
    EXPECT_EQ(m_server.requests().back().method, "DELETE");

    m_answer = HttpTestResponse{403, "Forbidden", {}, ""};
    Task<void> refused = m_api->deleteResource("thing/2");
    waitFor(refused);
    EXPECT_TRUE(refused.isRejected());

    m_answer.stall = true;
    Task<nlohmann::json> slow = m_api->get("slow", {});
    ASSERT_TRUE(ProcessUntil([&] { return m_server.requests().back().path == "/base/slow"; }));
    slow.cancel();
    waitFor(slow);
    ASSERT_TRUE(slow.isRejected());
    EXPECT_STREQ(slow.error()->what(), "Cancelled");
}

TEST(RestApiJsonTest, ParseJsonIsStrictAndTakesTheEmptyTextAsNull)
{
    EXPECT_TRUE(parse_json("").is_null());
    EXPECT_EQ(parse_json("[1,2]"), nlohmann::json({1, 2}));
    EXPECT_THROW(parse_json("[1,2] // comment"), nlohmann::json::parse_error);
    EXPECT_THROW(parse_json("{"), nlohmann::json::parse_error);
}

} // namespace
} // namespace Vistrel::Network
