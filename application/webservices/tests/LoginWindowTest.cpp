// The login window used as a person uses it, signing in against the stand-in service: typing,
// the login button's state, a failed and a successful login, the remembered user name and the
// password-reset link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "WebServicesTestSupport.h"
#include "account/AccessTokenStorage.h"
#include "account/MachineIdentifier.h"
#include "account/UserAccountClient.h"
#include "account/VistrelUser.h"
#include "endpoints/IAllWebServicesEndpoints.h"
#include "files/FileSystemStorage.h"
#include "files/NativeFileSystemProvider.h"
#include "login/UserAccountsLoginWindow.h"
#include "web/HttpProvider.h"

namespace Vistrel {
namespace {

using testsupport::MakerServiceStandIn;

class LinkRecorder : public QObject {
    Q_OBJECT

public:
    LinkRecorder() { QDesktopServices::setUrlHandler("https", this, "open"); }
    ~LinkRecorder() override { QDesktopServices::unsetUrlHandler("https"); }
    std::vector<QUrl> opened;

public slots:
    void open(QUrl const& url) { opened.push_back(url); }
};

class LoginWindowTest : public ::testing::Test {
protected:
    LoginWindowTest()
    {
        testsupport::UseLocalEndpoints();
        m_service.addAccount("ann@example.org", "secret", "acc");
        DependencyManager::RegisterShared<Authentication::IAuthenticationManager>(m_user);
        std::filesystem::remove(ExtendedLoginDialogViewModel::ComputeCacheFileName());
    }
    ~LoginWindowTest() override
    {
        DependencyManager::Deregister<Authentication::IAuthenticationManager>();
        std::filesystem::remove(ExtendedLoginDialogViewModel::ComputeCacheFileName());
    }

    std::unique_ptr<UserAccountsLoginWindow> openWindow()
    {
        auto window =
            std::make_unique<UserAccountsLoginWindow>(std::make_shared<ExtendedLoginDialogViewModel>(), nullptr);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    template <class T>
    static T* child(QWidget& window, char const* name)
    {
        T* widget = window.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static void type(QWidget& window, char const* field, QString const& text)
    {
        QLineEdit* edit = child<QLineEdit>(window, field);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    static std::string cachedFile()
    {
        std::ifstream in(ExtendedLoginDialogViewModel::ComputeCacheFileName());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    MakerServiceStandIn m_service;
    FileSystem::NativeFileSystemProvider m_fileSystem;
    FileSystem::FileSystemStorage m_files{m_fileSystem};
    Storage::AppDataStorage m_appData{m_files, "login-test.json"};
    Network::HttpProvider m_http;
    UserAccounts::Client::UserAccountClient m_client{m_http,
                                                     Dependency<Endpoints::IAllWebServicesEndpoints>()->UserAccount()};
    UserAccounts::MachineIdentifier m_machine;
    UserAccounts::AccessTokenStorage m_storage{m_machine, m_appData};
    std::shared_ptr<UserAccounts::VistrelUser> m_user =
        std::make_shared<UserAccounts::VistrelUser>(m_client, m_storage);
};

TEST_F(LoginWindowTest, TheLoginButtonWaitsForBothFields)
{
    std::unique_ptr<UserAccountsLoginWindow> window = openWindow();
    QPushButton* login = child<QPushButton>(*window, "loginButton");
    EXPECT_EQ(window->windowTitle(), "User Account (Login)");
    EXPECT_EQ(child<QLabel>(*window, "forgotYourPassword")->text(), "Forgot your password? Reset it");
    EXPECT_TRUE(child<QLineEdit>(*window, "username")->text().isEmpty());
    EXPECT_FALSE(login->isEnabled());
    type(*window, "username", "ann@example.org");
    EXPECT_FALSE(login->isEnabled());
    type(*window, "password", " ");
    EXPECT_TRUE(login->isEnabled());
    QTest::keyClick(child<QLineEdit>(*window, "password"), Qt::Key_Backspace);
    EXPECT_FALSE(login->isEnabled());
}

TEST_F(LoginWindowTest, AFailedLoginShowsTheFailureUntilTheWindowIsClosed)
{
    std::unique_ptr<UserAccountsLoginWindow> window = openWindow();
    type(*window, "username", "ann@example.org");
    type(*window, "password", "wrong");
    QTest::mouseClick(child<QPushButton>(*window, "loginButton"), Qt::LeftButton);
    QLabel* failure = child<QLabel>(*window, "loginErrorText");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), "Login failed please check your username and password");
    EXPECT_EQ(window->size(), QSize(385, 315));
    EXPECT_EQ(child<QLineEdit>(*window, "password")->text(), "wrong");
    EXPECT_EQ(m_user->AuthenticationStatus(), Authentication::AuthenticationStatus::NotAuthenticated);
    EXPECT_FALSE(std::filesystem::exists(ExtendedLoginDialogViewModel::ComputeCacheFileName()));

    window->close();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_FALSE(failure->isVisible());
    EXPECT_TRUE(child<QLineEdit>(*window, "password")->text().isEmpty());
}

TEST_F(LoginWindowTest, ASuccessfulLoginClosesTheWindowAndRemembersTheUserName)
{
    std::ofstream(ExtendedLoginDialogViewModel::ComputeCacheFileName()) << "old@example.org";
    std::unique_ptr<UserAccountsLoginWindow> window = openWindow();
    QLineEdit* username = child<QLineEdit>(*window, "username");
    EXPECT_EQ(username->text(), "old@example.org");
    username->selectAll();
    QTest::keyClicks(username, "ann@example.org");
    type(*window, "password", "secret");
    QTest::keyClick(child<QLineEdit>(*window, "password"), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_user->AuthenticationStatus(), Authentication::AuthenticationStatus::Authenticated);
    EXPECT_EQ(cachedFile(), "ann@example.org");

    // The next view model starts from the remembered name.
    std::unique_ptr<UserAccountsLoginWindow> next = openWindow();
    EXPECT_EQ(child<QLineEdit>(*next, "username")->text(), "ann@example.org");
    EXPECT_TRUE(child<QLineEdit>(*next, "password")->text().isEmpty());
}

TEST_F(LoginWindowTest, AServiceThatCannotBeReachedIsAFailedLogin)
{
    m_service.failPath("/api/login", testsupport::HttpTestResponse::Refused());
    std::unique_ptr<UserAccountsLoginWindow> window = openWindow();
    type(*window, "username", "ann@example.org");
    type(*window, "password", "secret");
    QTest::mouseClick(child<QPushButton>(*window, "loginButton"), Qt::LeftButton);
    EXPECT_TRUE(child<QLabel>(*window, "loginErrorText")->isVisible());
}

TEST_F(LoginWindowTest, TheResetLinkOpensThePortalsPasswordResetPage)
{
    LinkRecorder links;
    std::unique_ptr<UserAccountsLoginWindow> window = openWindow();
    QTest::mouseClick(child<QPushButton>(*window, "resetLink"), Qt::LeftButton);
    ASSERT_EQ(links.opened.size(), 1u);
    EXPECT_EQ(links.opened[0].path(), "/account");
    EXPECT_EQ(links.opened[0].fragment(), "!/password-reset");
    EXPECT_EQ(links.opened[0].host(), "127.0.0.1");
}

} // namespace
} // namespace Vistrel

#include "LoginWindowTest.moc"
