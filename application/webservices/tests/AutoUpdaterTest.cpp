// The update check with its notifications against the stand-in service, and the Update action:
// the browser for a plain offer, or a download that is checked against its announced size and
// digest before the installer gets it (the installer is the test's: nothing is installed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QUrl>

#include "WebServicesTestSupport.h"
#include "settings/Settings.h"
#include "updater/AutoUpdater.h"
#include "versioning/VersioningClient.h"

namespace Vistrel::Gui {
namespace {

using testsupport::HttpTestResponse;
using testsupport::MakerServiceStandIn;
using testsupport::ProcessUntil;

// Records what the browser was asked to open.
class BrowserRecorder : public QObject {
    Q_OBJECT

public:
    BrowserRecorder()
    {
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("http", this, "open");
    }
    ~BrowserRecorder() override
    {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    std::vector<QUrl> opened;

public slots:
    void open(QUrl const& url) { opened.push_back(url); }
};

HttpTestResponse Offer(bool important, std::string extra = "")
{
    return HttpTestResponse{
        200,
        "OK",
        {{"Content-Type", "application/json"}},
        R"({"isImportant":)" + std::string(important ? "true" : "false")
            + R"(,"version":"3.0","notifications":["One","Two"],"downloadUrl":"https://127.0.0.1:1/get","kind":"release")"
            + extra + "}"};
}

class AutoUpdaterTest : public ::testing::Test {
protected:
    AutoUpdaterTest()
    {
        testsupport::UseLocalEndpoints();
        DependencyManager::RegisterShared<Versioning::Client::IVersioningClient>(
            std::make_shared<Versioning::Client::VersioningClient>());
        AutoUpdater::SetNotifier(
            [this](NotificationCenter::NotificationCreateInfo info) { m_shown.push_back(std::move(info)); });
        AutoUpdater::SetInstaller([this](std::filesystem::path const& file) { m_installed.push_back(file); });
        m_settings->SuppressUpdateCheck = false;
    }
    ~AutoUpdaterTest() override
    {
        AutoUpdater::SetNotifier({});
        AutoUpdater::SetInstaller({});
    }

    std::size_t checks() const { return m_service.requestsTo("/update_data").size(); }

    MakerServiceStandIn m_service;
    Dependency<Settings::Settings> m_settings;
    AutoUpdater m_updater;
    std::vector<NotificationCenter::NotificationCreateInfo> m_shown;
    std::vector<std::filesystem::path> m_installed;
};

TEST_F(AutoUpdaterTest, TheStartUpCheckCanBeSuppressedButNotWhenForced)
{
    m_service.setUpdateReply(Offer(true));
    m_settings->SuppressUpdateCheck = true;
    m_updater.run(false);
    EXPECT_EQ(checks(), 0u);
    EXPECT_TRUE(m_shown.empty());
    m_updater.run(true);
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(m_shown.size(), 1u);
    // Before a plug-in has named its host, the check names the host the product is made for.
    QUrlQuery const query = MakerServiceStandIn::queryOf(m_service.requestsTo("/update_data").at(0).http);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("HostProgramName")), "SketchUp");
}

TEST_F(AutoUpdaterTest, WhatEachWayOfCheckingShows)
{
    struct Case {
        char const* name;
        HttpTestResponse reply;
        char const* automatic; // subtitle shown by run(false), "" for nothing
        char const* explicitly;
    };
    std::vector<Case> const cases = {
        {"important", Offer(true), "New version available 3.0", "New version available 3.0"},
        {"unimportant", Offer(false), "", "New version available 3.0"},
        {"no data", HttpTestResponse{200, "OK", {}, ""}, "", "You're up to date"},
        // A person who asked hears of a failed check (nothing answered the button before).
        {"failure", HttpTestResponse{503, "Unavailable", {}, ""}, "", "The update check failed"},
        {"malformed", HttpTestResponse{200, "OK", {{"Content-Type", "application/json"}}, "{\"version\":"}, "",
         "The update check failed"},
    };
    for (Case const& c : cases) {
        m_service.setUpdateReply(c.reply);
        for (bool automatic : {true, false}) {
            m_shown.clear();
            automatic ? m_updater.run(false) : m_updater.runExplicitAsync();
            std::string const expected = automatic ? c.automatic : c.explicitly;
            if (expected.empty()) {
                EXPECT_TRUE(m_shown.empty()) << c.name << (automatic ? " automatic" : " explicit");
            } else {
                ASSERT_EQ(m_shown.size(), 1u) << c.name;
                EXPECT_EQ(m_shown[0].subtitle, expected) << c.name;
                EXPECT_EQ(m_shown[0].title, "Vistrel Application");
                EXPECT_EQ(m_shown[0].playSound, expected != std::string("The update check failed")) << c.name;
            }
        }
    }
}

TEST_F(AutoUpdaterTest, TheUpdateNotificationListsTheNotesAndOpensTheDownloadAddress)
{
    BrowserRecorder browser;
    m_service.setUpdateReply(Offer(true));
    m_updater.runExplicitAsync();
    ASSERT_EQ(m_shown.size(), 1u);
    NotificationCenter::NotificationCreateInfo const& info = m_shown[0];
    EXPECT_EQ(info.body, "One\nTwo\n");
    EXPECT_EQ(info.categoryIdentifier, "NEW_UPDATE_AVAILABLE");
    ASSERT_EQ(info.actions.size(), 1u);
    EXPECT_EQ(info.actions[0].identifier, "NEW_UPDATE_AVAILABLE_UPDATE");
    EXPECT_EQ(info.actions[0].title, "Update");
    EXPECT_EQ(info.defaultActionIdentifier, "NEW_UPDATE_AVAILABLE_UPDATE");
    EXPECT_TRUE(info.notificationDefaultActionCallback());
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_EQ(browser.opened[0].toString().toStdString(), "https://127.0.0.1:1/get");

    m_shown.clear();
    m_service.setUpdateReply(HttpTestResponse{
        200,
        "OK",
        {},
        R"({"isImportant":true,"version":"3","notifications":[],"downloadUrl":"file:///bin/sh","kind":"x"})"});
    m_updater.runExplicitAsync();
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].body, "");
    m_shown[0].actions[0].callback();
    EXPECT_EQ(browser.opened.size(), 1u) << "an address that is no web address was opened";
}

// An announced download: a release package of the stand-in with its size and digest.
class UpdateDownloadTest : public AutoUpdaterTest {
protected:
    UpdateDownloadTest() { m_service.addDownload("Vistrel-3.0.pkg", m_package); }

    UpdateNotifications::UpdateDataResponse announced(std::string sha256, std::int64_t size) const
    {
        UpdateNotifications::UpdateDataResponse response;
        response.version = "3.0";
        response.downloadUrl = m_service.downloadUrl("Vistrel-3.0.pkg");
        response.size = size;
        response.sha256 = std::move(sha256);
        return response;
    }

    std::string digest() const
    {
        return QCryptographicHash::hash(QByteArray::fromStdString(m_package), QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    }

    std::string rejection(Task<std::filesystem::path> task)
    {
        EXPECT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
        return task.error() ? task.error()->what() : "";
    }

    std::string m_package = std::string(3 << 20, 'v') + "tail";
    std::filesystem::path m_folder = std::filesystem::temp_directory_path() / ("updates-" + std::to_string(::getpid()));
};

TEST_F(UpdateDownloadTest, TheUpdateActionHandsTheCheckedDownloadToTheInstaller)
{
    // The offer names the stand-in's package with its size and digest.
    m_service.setUpdateReply(HttpTestResponse{200,
                                              "OK",
                                              {{"Content-Type", "application/json"}},
                                              nlohmann::json{{"isImportant", true},
                                                             {"version", "3.0"},
                                                             {"notifications", {"One"}},
                                                             {"downloadUrl", m_service.downloadUrl("Vistrel-3.0.pkg")},
                                                             {"kind", "release"},
                                                             {"size", m_package.size()},
                                                             {"sha256", digest()}}
                                                  .dump()});
    m_updater.run(false);
    ASSERT_EQ(m_shown.size(), 1u);
    m_shown[0].actions[0].callback();
    ASSERT_TRUE(ProcessUntil([&] { return !m_installed.empty(); }));
    std::ifstream in(m_installed[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), m_package);
    std::filesystem::remove(m_installed[0]);
}

TEST_F(UpdateDownloadTest, ADownloadThatIsNotTheAnnouncedOneIsRemoved)
{
    std::string const good = digest();
    std::string wrong = good;
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    struct Case {
        char const* name;
        UpdateNotifications::UpdateDataResponse response;
        std::string reason;
    };
    std::vector<Case> const cases = {
        {"digest", announced(wrong, static_cast<std::int64_t>(m_package.size())), "the digest does not match"},
        {"shorter", announced(good, static_cast<std::int64_t>(m_package.size()) + 1), "bytes arrived"},
        {"longer", announced(good, 1000), "more than the announced 1000 bytes"},
    };
    for (Case const& c : cases) {
        std::string const error = rejection(AutoUpdater::downloadUpdate(c.response, m_folder));
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(m_folder / "Vistrel-3.0.pkg")) << c.name;
    }

    m_service.failPath("/downloads/", HttpTestResponse::Truncated(m_package));
    EXPECT_NE(
        rejection(AutoUpdater::downloadUpdate(announced(good, static_cast<std::int64_t>(m_package.size())), m_folder)),
        "");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Vistrel-3.0.pkg"));

    UpdateNotifications::UpdateDataResponse plain = announced(good, 4);
    plain.downloadUrl = "http://127.0.0.1:1/Vistrel.pkg";
    EXPECT_EQ(rejection(AutoUpdater::downloadUpdate(plain, m_folder)),
              "The update download failed: the address is not https");
    std::filesystem::remove_all(m_folder);
}

} // namespace
} // namespace Vistrel::Gui

#include "AutoUpdaterTest.moc"
