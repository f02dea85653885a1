// Panorama requests against the stand-in service: uploads to the account (the image twice,
// then the finish with the image size and camera angles) and online (with progress and
// cancellation), the account's list, deletion and image downloads, and their failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <QImage>

#include "UnreadableFiles.h"
#include "WebServicesTestSupport.h"
#include "files/OpenRegularFile.h"
#include "network/HttpRequests.h"

namespace Vistrel::Network {
namespace {

using Panorama::PanoramaData;
using testsupport::HttpTestResponse;
using testsupport::MakerServiceStandIn;
using testsupport::ProcessUntil;
using WebStandalone::Client::UserIdentity;

class PanoramaRequestsTest : public ::testing::Test {
protected:
    PanoramaRequestsTest()
    {
        testsupport::UseLocalEndpoints();
        m_service.addAccount("ann@example.org", "pw", "acc");
        // The size returns as Width 64 and Height 32 in the finish request. The two sides differ,
        // so swapped values would show.
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(QString::fromStdString(m_image.string()), "JPG");
        m_panorama.projectName = "Villa";
        m_panorama.filepath = m_image.string();
        m_panorama.view.position = Vector3(1, 2, 3);
        double const t = 0.5;
        // The quaternion, as x, y, z, w, of a turn by 0.5 radians about the y axis: (0, sin 0.25,
        // 0, cos 0.25). The finish request must turn it back into a yaw of 0.5 with pitch and roll
        // 0.
        m_panorama.view.orientation = Vector4(0, std::sin(t / 2), 0, std::cos(t / 2));
    }
    ~PanoramaRequestsTest() override { std::filesystem::remove(m_image); }

    std::string token()
    {
        QNetworkReply* reply = HttpRequests::instance().postSync(
            BuildRequest(m_service.origin(MakerServiceStandIn::Shared) + "/api/login/app"),
            QByteArray(R"({"email":"ann@example.org","password":"pw"})"), {});
        // Only schedules the deletion for the event loop, so the reply can still be read on the
        // next line.
        reply->deleteLater();
        return nlohmann::json::parse(reply->readAll().toStdString()).at("token").get<std::string>();
    }

    // Runs the event loop until the task settles and returns its value. The expectations do not
    // stop the test: a rejected task is reported with its message, and the caller goes on with a
    // default-constructed T.
    template <class T>
    static T resultOf(Task<T> task)
    {
        EXPECT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
        EXPECT_TRUE(task.isResolved()) << (task.error() ? task.error()->what() : "");
        T value{};
        task.onResolve([&](T const& v) { value = v; });
        return value;
    }

    // The counterpart for failures. A task that succeeds gives "(resolved)", which matches no
    // expected message and which some tests compare against directly.
    template <class T>
    static std::string rejectionOf(Task<T> task)
    {
        EXPECT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
        return task.error() ? task.error()->what() : "(resolved)";
    }

    MakerServiceStandIn m_service;
    // The process id keeps test processes that run side by side from sharing, or deleting, each
    // other's image.
    std::filesystem::path m_image =
        std::filesystem::temp_directory_path() / ("panorama-" + std::to_string(::getpid()) + ".jpg");
    PanoramaData m_panorama;
};

TEST_F(PanoramaRequestsTest, AnAccountUploadSendsTheImageTwiceThenFinishesWithTheCamera)
{
    // The login inside the argument completes before the upload starts, so it is the first request
    // logged.
    PanoramaData const uploaded =
        resultOf(HttpRequests::instance().uploadAccountPanorama(token(), m_panorama, UserIdentity("user-7")));
    // The slot request was the first to reach the panorama routes, hence 0. The guid went out in
    // the slot reply, back in the finish request and is echoed in its reply.
    EXPECT_EQ(uploaded.accountPanoramaGuid, "pano-0");
    EXPECT_EQ(uploaded.accountViewLink, m_service.origin(MakerServiceStandIn::Panorama) + "/view/pano-0");
    EXPECT_EQ(uploaded.projectName, "Villa");

    std::vector<std::string> order;
    for (auto const& request : m_service.requests()) {
        // Leaves out the login, which went to Shared.
        if (request.service == MakerServiceStandIn::Panorama) {
            order.push_back(request.http.method + " " + MakerServiceStandIn::pathOf(request.http));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"GET /account-panorama/request-upload", "PUT /pano-upload/image-0",
                                               "PUT /pano-upload/thumb-0", "POST /account-panorama/finish-upload"}));
    std::string const jpeg = [&] {
        std::ifstream in(m_image, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Both uploads must equal the file byte for byte, so the thumbnail is the full image and not a
    // smaller version.
    EXPECT_EQ(m_service.uploads().at("image-0"), jpeg);
    EXPECT_EQ(m_service.uploads().at("thumb-0"), jpeg);
    EXPECT_EQ(m_service.requestsTo("/pano-upload/image-0")[0].http.headers.at("content-type"), "image/jpeg");
    // The token belongs to the account requests and must not travel to the upload address.
    EXPECT_FALSE(m_service.requestsTo("/pano-upload/image-0")[0].http.hasHeader("authorization"));

    nlohmann::json const finish =
        nlohmann::json::parse(m_service.requestsTo("/account-panorama/finish-upload")[0].http.body);
    EXPECT_EQ(finish["PanoramaGuid"], "pano-0");
    EXPECT_EQ(finish["UserId"], "user-7");
    EXPECT_EQ(finish["IsStereo"], false);
    EXPECT_EQ(finish["ProjectName"], "Villa");
    // Only the start is compared: the project name, directly followed by text that begins with
    // "20". The rest of the title is left open.
    EXPECT_EQ(finish["Title"].get<std::string>().rfind("Villa20", 0), 0u);
    EXPECT_EQ(finish["Width"], 64);
    EXPECT_EQ(finish["Height"], 32);
    EXPECT_DOUBLE_EQ(finish["Camera"]["x"].get<double>(), 1);
    EXPECT_DOUBLE_EQ(finish["Camera"]["z"].get<double>(), 3);
    // The angles are calculated from sines and cosines, so they are compared with a tolerance; the
    // position passes through unchanged.
    EXPECT_NEAR(finish["Camera"]["yaw"].get<double>(), 0.5, 1e-9);
    EXPECT_NEAR(finish["Camera"]["pitch"].get<double>(), 0, 1e-9);
    EXPECT_NEAR(finish["Camera"]["roll"].get<double>(), 0, 1e-9);
}

// An absent token must be refused on the client's side, with the same message for upload, list and
// deletion.
TEST_F(PanoramaRequestsTest, AccountRequestsNeedAToken)
{
    HttpRequests& requests = HttpRequests::instance();
    EXPECT_EQ(rejectionOf(requests.uploadAccountPanorama(std::nullopt, m_panorama, UserIdentity("u"))),
              "Unauthorized - no access token");
    EXPECT_EQ(rejectionOf(requests.GetAllAccountPanoramasAsync(std::nullopt)), "Unauthorized - no access token");
    EXPECT_EQ(rejectionOf(requests.deleteAccountPanorama(std::nullopt, "g")), "Unauthorized - no access token");
    // Shows that the refusals came before any network traffic. Calling token() in this test would
    // break it, since the login is logged as well.
    EXPECT_TRUE(m_service.requests().empty());
}

TEST_F(PanoramaRequestsTest, FailuresOfTheAccountUpload)
{
    // Fetched once, before any failure is set, and valid for the whole test because nothing
    // expires it.
    std::string const accessToken = token();
    struct Case {
        char const* name;
        std::string path;
        HttpTestResponse reply;
        std::string error; // the start of the rejection
    };
    // In the order of the upload's steps: slot, image, thumbnail, finish. Each case lets the
    // earlier steps succeed. The paths are prefixes without the slot number, since that number
    // grows from case to case. The thumbnail case shows that even a 201, a success status, is
    // refused.
    std::vector<Case> const cases = {
        {"no upload urls",
         "/account-panorama/request-upload",
         {200, "OK", {}, R"({"guid":"g"})"},
         "Account upload - Failed to request a new upload url\n{\"guid\":\"g\"}\nstatus code 200\n"},
        {"not json", "/account-panorama/request-upload", {200, "OK", {}, "<html>"}, "The panorama service's reply"},
        {"image refused", "/pano-upload/image", {403, "Forbidden", {}, ""}, "Upload Failed\n"},
        {"thumbnail status", "/pano-upload/thumb", {201, "Created", {}, ""}, "Upload Failed\nHTTP status code: 201"},
        {"finish refused", "/account-panorama/finish-upload", {500, "Oops", {}, "{}"}, "Error transferring"},
        {"finish unreadable",
         "/account-panorama/finish-upload",
         {200, "OK", {}, R"({"panoramaGuid":1,"viewLink":"v"})"},
         "The panorama service's reply"},
    };
    for (Case const& c : cases) {
        // Without this the first case's failure would stay set, and every later upload would stop
        // at the slot request.
        m_service.clearFailures();
        m_service.failPath(c.path, c.reply);
        std::string const error =
            rejectionOf(HttpRequests::instance().uploadAccountPanorama(accessToken, m_panorama, UserIdentity("u")));
        // Position 0 means the message starts with the expected text. The case name in the output
        // tells which one failed, and the loop goes on with the rest.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }

    m_service.clearFailures();
    // Valid JSON without the expected fields. Here the whole message is compared, in which the
    // body appears twice: after the first line and after the status code.
    m_service.failPath("/account-panorama/finish-upload", HttpTestResponse{200, "OK", {}, R"({"x":1})"});
    EXPECT_EQ(rejectionOf(HttpRequests::instance().uploadAccountPanorama(accessToken, m_panorama, UserIdentity("u"))),
              "User account - Failed to finish upload\n{\"x\":1}\nstatus code 200\n{\"x\":1}");

    // The service works again from here on, so the rejections below can only come from the local
    // file.
    m_service.clearFailures();
    PanoramaData missing = m_panorama;
    missing.filepath = "/nonexistent/panorama.jpg";
    EXPECT_EQ(rejectionOf(HttpRequests::instance().uploadAccountPanorama(accessToken, missing, UserIdentity("u"))),
              "Failed to open: /nonexistent/panorama.jpg");
    // What is no regular file within the bound (a FIFO would keep the open waiting for a writer,
    // /dev/zero stream for ever) fails at once as well.
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("hostile-panorama-" + std::to_string(::getpid()));
    // The files are made for the bound MaximumUploadBytes. Each must be refused with the same
    // message as a missing file, and the trace adds its kind to a failure.
    for (auto const& file : vistrel::testing::makeUnreadableFiles(folder, "panorama", MaximumUploadBytes)) {
        SCOPED_TRACE(file.kind);
        PanoramaData hostile = m_panorama;
        hostile.filepath = file.path.string();
        EXPECT_EQ(rejectionOf(HttpRequests::instance().uploadAccountPanorama(accessToken, hostile, UserIdentity("u"))),
                  "Failed to open: " + file.path.string());
    }
    std::filesystem::remove_all(folder);
}

TEST_F(PanoramaRequestsTest, AnOnlineUploadReportsProgressAndCanBeCancelledWhileSending)
{
    Task<PanoramaData> task = HttpRequests::instance().uploadOnlinePanorama(m_panorama, UserIdentity("user 1"));
    std::vector<double> progress;
    // Attached before resultOf runs the event loop, so it is in place while the upload is being
    // sent.
    task.onProgress([&](double fraction) { progress.push_back(fraction); });
    PanoramaData const uploaded = resultOf(task);
    EXPECT_EQ(uploaded.viewId, "key-0");
    EXPECT_EQ(uploaded.deleteLink, m_service.origin(MakerServiceStandIn::Panorama) + "/delete/key-0");
    // Compares the whole object, so an additional field would fail too. The space in the user id
    // arrives unchanged in the JSON body.
    EXPECT_EQ(nlohmann::json::parse(m_service.requestsTo("/request_upload")[0].http.body),
              nlohmann::json({{"UserId", "user 1"}, {"IsStereo", false}}));
    EXPECT_FALSE(m_service.uploads().at("online-0").empty());
    EXPECT_FALSE(progress.empty());

    // The slot request still succeeds and only the PUT hangs, which keeps the upload in its
    // sending phase until it is cancelled.
    m_service.failPath("/pano-upload/", HttpTestResponse::Stalled());
    Task<PanoramaData> stalled = HttpRequests::instance().uploadOnlinePanorama(m_panorama, UserIdentity("u"));
    // Counts over the whole log. The finished upload made one PUT, so a count of 2 means that the
    // stalled one has arrived; it is logged before the stall applies.
    auto puts = [&] {
        return std::count_if(m_service.requests().begin(), m_service.requests().end(),
                             [](auto const& request) { return request.http.method == "PUT"; });
    };
    // An assertion, because cancelling before the PUT has arrived would test a different phase.
    ASSERT_TRUE(ProcessUntil([&] { return puts() == 2; }));
    stalled.cancel();
    EXPECT_EQ(rejectionOf(stalled), "Cancelled");
}

TEST_F(PanoramaRequestsTest, TheAccountListIsReadAndAnythingButAnArrayIsRefused)
{
    std::string const accessToken = token();
    EXPECT_TRUE(resultOf(HttpRequests::instance().GetAllAccountPanoramasAsync(accessToken)).empty());
    m_service.setPanoramaList(R"([{"projectName":"Villa","accountViewGuid":"g1","viewLink":"v1",
        "thumbnailDownloadUrl":"t1","imageDownloadUrl":"i1"}])");
    std::list<PanoramaData> const listed = resultOf(HttpRequests::instance().GetAllAccountPanoramasAsync(accessToken));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().accountPanoramaGuid, "g1");
    EXPECT_EQ(listed.front().imageDownloadUrl, "i1");
    // Three ways to be wrong: valid JSON that is no array, text that is no JSON, and an array
    // whose entry has a number as its name. Here it only matters that each is rejected.
    for (char const* body : {R"({"a":1})", "not json", R"([{"projectName":3}])"}) {
        m_service.setPanoramaList(body);
        EXPECT_NE(rejectionOf(HttpRequests::instance().GetAllAccountPanoramasAsync(accessToken)), "(resolved)") << body;
    }
    m_service.setPanoramaList(R"({"a":1})");
    EXPECT_EQ(rejectionOf(HttpRequests::instance().GetAllAccountPanoramasAsync(accessToken)), "Expected array type");
    m_service.expire(accessToken);
    EXPECT_EQ(rejectionOf(HttpRequests::instance().GetAllAccountPanoramasAsync(accessToken)),
              "Host requires authentication");
}

TEST_F(PanoramaRequestsTest, DeletionAndDownloads)
{
    std::string const accessToken = token();
    EXPECT_TRUE(resultOf(HttpRequests::instance().deleteAccountPanorama(accessToken, "g1")));
    EXPECT_EQ(m_service.requestsTo("/account-panorama/g1")[0].http.method, "DELETE");

    // Waited for by hand, because resultOf declares a value of the task's type and void has none.
    // The full link is passed in the form the online upload returns as deleteLink, and deletion is
    // a GET on it.
    Task<void> online = HttpRequests::instance().deleteOnlinePanorama(m_service.origin(MakerServiceStandIn::Panorama)
                                                                      + "/delete/key-9");
    ASSERT_TRUE(ProcessUntil([&] { return !online.isPending(); }));
    EXPECT_TRUE(online.isResolved());
    EXPECT_EQ(m_service.requestsTo("/delete/key-9")[0].http.method, "GET");

    // Images are served from the same store as the downloads. The content need not be a real JPEG,
    // as the bytes are expected back unchanged.
    m_service.addDownload("thumb.jpg", "JPEGBYTES");
    std::vector<unsigned char> const bytes =
        resultOf(HttpRequests::instance().DownloadImageAsync(m_service.imageUrl("thumb.jpg")));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "JPEGBYTES");
    EXPECT_NE(rejectionOf(HttpRequests::instance().DownloadImageAsync(m_service.imageUrl("missing.jpg"))),
              "(resolved)");
}

} // namespace
} // namespace Vistrel::Network
