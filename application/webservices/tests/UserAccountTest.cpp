// The user account against the stand-in service: signing in and out, the protected token across
// a restart, a token refreshed by a later login, an expired token refused by the service, the
// account id inside the token, and what a malformed or failed login leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WebServicesTestSupport.h"
#include "account/AccessTokenStorage.h"
#include "account/AccountClient.h"
#include "account/MachineIdentifier.h"
#include "account/UserAccountClient.h"
#include "account/VistrelUser.h"
#include "endpoints/AllWebServicesEndpoints.h"
#include "files/FileSystemStorage.h"
#include "files/NativeFileSystemProvider.h"
#include "web/HttpProvider.h"
#include "web/StatusCodeHttpRequestException.h"

namespace Vistrel::UserAccounts {
namespace {

using Authentication::AuthenticationStatus;
using testsupport::MakerServiceStandIn;

class FixedMachine : public IMachineIdentifier {
public:
    explicit FixedMachine(std::string id)
        : m_id(std::move(id))
    {
    }
    std::vector<std::uint8_t> MachineId() const override { return {m_id.begin(), m_id.end()}; }

private:
    std::string m_id;
};

// The objects the application core builds, over a storage file of the test.
class UserAccountTest : public ::testing::Test {
protected:
    UserAccountTest() { testsupport::UseLocalEndpoints(); }
    ~UserAccountTest() override { std::filesystem::remove(std::filesystem::path(m_appData.GetUserLevelPath())); }

    std::unique_ptr<VistrelUser> startUser(IMachineIdentifier const& machine)
    {
        m_storage = std::make_unique<AccessTokenStorage>(machine, m_appData);
        return std::make_unique<VistrelUser>(m_client, *m_storage);
    }

    std::string storedText() const
    {
        std::ifstream in(static_cast<std::string const&>(m_appData.GetUserLevelPath()));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    MakerServiceStandIn m_service;
    FileSystem::NativeFileSystemProvider m_fileSystem;
    FileSystem::FileSystemStorage m_files{m_fileSystem};
    Storage::AppDataStorage m_appData{m_files, "account-test.json"};
    Network::HttpProvider m_http;
    Client::UserAccountClient m_client{m_http, Dependency<Endpoints::IAllWebServicesEndpoints>()->UserAccount()};
    MachineIdentifier m_machine;
    std::unique_ptr<AccessTokenStorage> m_storage;
};

TEST_F(UserAccountTest, ALoginStoresTheTokenProtectedAndSurvivesARestart)
{
    m_service.addAccount("ann@example.org", "secret", "account-17");
    std::vector<AuthenticationStatus> told;
    {
        std::unique_ptr<VistrelUser> user = startUser(m_machine);
        EXPECT_EQ(user->AuthenticationStatus(), AuthenticationStatus::NotAuthenticated);
        user->AuthenticationStatusChanged += [&](AuthenticationStatus status) { told.push_back(status); };
        EXPECT_EQ(user->AuthenticateAsync("ann@example.org", "secret"), AuthenticationStatus::Authenticated);
        EXPECT_EQ(user->AccountId(), "account-17");
    }
    EXPECT_EQ(told, std::vector{AuthenticationStatus::Authenticated});

    ASSERT_EQ(m_service.issuedTokens().size(), 1u);
    std::string const token = m_service.issuedTokens().front();
    std::string const stored = storedText();
    EXPECT_NE(stored.find("UserAccountToken"), std::string::npos);
    EXPECT_EQ(stored.find(token), std::string::npos) << "the token is stored in the clear";
    EXPECT_EQ(stored.find(token.substr(token.find('.') + 1, 20)), std::string::npos);

    auto const logins = m_service.requestsTo("/api/login/app");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(logins[0].http.body),
              nlohmann::json({{"email", "ann@example.org"}, {"password", "secret"}}));
    EXPECT_EQ(logins[0].http.headers.at("content-type"), "application/json; charset=utf-8");

    // A restart: signed in from the stored token, without a request.
    std::unique_ptr<VistrelUser> restarted = startUser(m_machine);
    EXPECT_EQ(restarted->AuthenticationStatus(), AuthenticationStatus::Authenticated);
    EXPECT_EQ(m_storage->Load(), token);
    EXPECT_EQ(m_service.requestsTo("/api/login/app").size(), 1u);

    // Another machine cannot read it.
    FixedMachine other("another-machine");
    EXPECT_EQ(startUser(other)->AuthenticationStatus(), AuthenticationStatus::NotAuthenticated);
}

TEST_F(UserAccountTest, ALaterLoginReplacesTheTokenAndLogOutRemovesIt)
{
    m_service.addAccount("ann@example.org", "secret", "account-17");
    std::unique_ptr<VistrelUser> user = startUser(m_machine);
    user->AuthenticateAsync("ann@example.org", "secret");
    m_service.expire(m_service.issuedTokens().front());
    user->AuthenticateAsync("ann@example.org", "secret");
    ASSERT_EQ(m_service.issuedTokens().size(), 2u);
    EXPECT_EQ(m_storage->Load(), m_service.issuedTokens().back());

    std::vector<AuthenticationStatus> told;
    user->AuthenticationStatusChanged += [&](AuthenticationStatus status) { told.push_back(status); };
    user->ClearAuthenticationToken();
    EXPECT_EQ(told, std::vector{AuthenticationStatus::NotAuthenticated});
    EXPECT_EQ(m_storage->Load(), std::nullopt);
    EXPECT_EQ(storedText().find("UserAccountToken"), std::string::npos);
}

TEST_F(UserAccountTest, ASuccessWithoutATokenSignsOut)
{
    m_service.addAccount("ann@example.org", "secret", "a");
    std::unique_ptr<VistrelUser> user = startUser(m_machine);
    user->AuthenticateAsync("ann@example.org", "secret");
    for (char const* body : {R"({"token":null})", R"({"other":1})"}) {
        user->AuthenticateAsync("ann@example.org", "secret");
        m_service.setLoginBody(body);
        EXPECT_EQ(user->AuthenticateAsync("ann@example.org", "secret"), AuthenticationStatus::NotAuthenticated) << body;
        EXPECT_EQ(m_storage->Load(), std::nullopt) << body;
        m_service.setLoginBody(std::nullopt);
    }
}

TEST_F(UserAccountTest, FailedLoginsLeaveTheSignedInUserAlone)
{
    m_service.addAccount("ann@example.org", "secret", "a");
    std::unique_ptr<VistrelUser> user = startUser(m_machine);
    user->AuthenticateAsync("ann@example.org", "secret");
    std::string const token = *m_storage->Load();

    // Wrong password (the service's 401 arrives as a transport error), a refused connection,
    // and success replies that cannot be read.
    EXPECT_THROW(
        {
            try {
                user->AuthenticateAsync("ann@example.org", "wrong");
            } catch (Network::StatusCodeHttpRequestException const& error) {
                EXPECT_EQ(error.StatusCode(), System::Net::HttpStatusCode::ServiceUnavailable);
                throw;
            }
        },
        Network::StatusCodeHttpRequestException);
    m_service.failPath("/api/login", testsupport::HttpTestResponse::Refused());
    EXPECT_THROW(user->AuthenticateAsync("ann@example.org", "secret"), Network::StatusCodeHttpRequestException);
    for (std::string body : {R"(<html>portal</html>)", R"([1])", R"({"token":5})"}) {
        m_service.failPath("/api/login", testsupport::HttpTestResponse{200, "OK", {}, body});
        EXPECT_THROW(user->AuthenticateAsync("ann@example.org", "secret"), std::exception) << body;
    }
    EXPECT_EQ(user->AuthenticationStatus(), AuthenticationStatus::Authenticated);
    EXPECT_EQ(m_storage->Load(), token);
}

TEST_F(UserAccountTest, ADamagedStorageFileMeansNobodyIsSignedIn)
{
    std::ofstream(static_cast<std::string const&>(m_appData.GetUserLevelPath())) << "{not json";
    std::unique_ptr<VistrelUser> user = startUser(m_machine);
    EXPECT_EQ(user->AuthenticationStatus(), AuthenticationStatus::NotAuthenticated);
    EXPECT_NO_THROW(user->ClearAuthenticationToken());
}

TEST(AccountIdTest, TheIdClaimIsReadOnlyWhenItIsAString)
{
    using S = MakerServiceStandIn;
    EXPECT_EQ(VistrelUser::ParseAccountId(S::MakeToken({{"id", "abc"}})), "abc");
    EXPECT_EQ(VistrelUser::ParseAccountId(S::MakeToken({{"id", 42}})), std::nullopt);
    EXPECT_EQ(VistrelUser::ParseAccountId(S::MakeToken({{"name", "x"}})), std::nullopt);
    for (char const* broken : {"", "no-dots", "a.%%%.c", "a.bm90IGpzb24.c"}) {
        EXPECT_EQ(VistrelUser::ParseAccountId(std::string(broken)), std::nullopt) << broken;
    }
    EXPECT_EQ(VistrelUser::ParseAccountId(std::nullopt), std::nullopt);
}

TEST(AccountIdTest, DISABLED_FuzzSeedsOfTheLoginAndTokenReaders)
{
    testsupport::WriteReplySeed("login-ok", R"({"token":"a.b.c"})");
    testsupport::WriteReplySeed("login-null", R"({"token":null})");
    testsupport::WriteReplySeed("token", MakerServiceStandIn::MakeToken({{"id", "abc"}}));
    testsupport::WriteReplySeed("token-number-id", MakerServiceStandIn::MakeToken({{"id", 1}}));
}

TEST(AccountClientTest, GetTokenIsNotOffered)
{
    Network::HttpProvider http;
    Account::Client::AccountClient client(http, Dependency<Endpoints::IAllWebServicesEndpoints>()->Account());
    try {
        client.GetTokenAsync("a", "b");
        FAIL();
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ(error.what(), "Unimplemented AccountClient::GetTokenAsync");
    }
}

} // namespace
} // namespace Vistrel::UserAccounts

#include "WebServicesSetup.h"
#include "stats/ComputerStatsInquirer.h"
#include "updater/AutoUpdater.h"
#include "versioning/IVersioningClient.h"

namespace Vistrel {
namespace {

TEST(WebServicesSetupTest, RegistersTheServicesForItsLifetime)
{
    {
        WebServicesSetup const setup;
        EXPECT_EQ(Dependency<Authentication::IAuthenticationManager>()->AuthenticationStatus(),
                  Authentication::AuthenticationStatus::NotAuthenticated);
        EXPECT_EQ(Dependency<UserAccounts::VistrelUser>()->AccountId(), std::nullopt);
        EXPECT_NE(Dependency<UserAccounts::IAccessTokenStorage>().tryLock(true), nullptr);
        EXPECT_NE(Dependency<Versioning::Client::IVersioningClient>().tryLock(true), nullptr);
        EXPECT_NE(Dependency<Gui::AutoUpdater>().tryLock(true), nullptr);
        EXPECT_NE(setup.loginViewModel(), nullptr);
    }
    EXPECT_EQ(Dependency<Authentication::IAuthenticationManager>().tryLock(false), nullptr);
}

} // namespace
} // namespace Vistrel
