// The two web export providers and their front (WebStandaloneProvider.h).
#include <memory>
#include <vector>

#include <QObject>

#include <nlohmann/json.hpp>

#include "account/IAccessTokenStorage.h"
#include "account/IAuthenticationManager.h"
#include "logging/Log.h"
#include "network/HttpRequests.h"
#include "network/PercentEncoding.h"
#include "network/RestAPI.h"
#include "windows/uploads/AccountWebStandaloneProvider.h"
#include "windows/uploads/IUserDataProvider.h"
#include "windows/uploads/OnlineWebStandaloneProvider.h"
#include "windows/uploads/WebStandaloneProvider.h"
#include "windows/uploads/WebStandaloneRecords.h"
#include "text/Format.h"
#include "text/StringFunctions.h"
#include "web/AllWebServicesEndpointOptions.h"

namespace Vistrel::WebStandalone {

namespace {

Dependency<IUserDataProvider> s_webExportUserData;
Dependency<UserAccounts::IAccessTokenStorage> s_webExportTokens;
Dependency<Authentication::IAuthenticationManager> s_webExportAuthentication;
Dependency<OnlineWebStandaloneProvider> s_online;
Dependency<AccountWebStandaloneProvider> s_account;

// Gives an empty text when no address is set. Each client reads it once, when it is created, so a
// later change does not reach an existing client.
std::string BaseAddress()
{
    return Endpoints::AllWebServicesEndpointOptions::WebStandalone.Default().value_or("");
}

// Empty both when there is no token storage and when the storage holds no token.
std::optional<std::string> WebExportAccessToken()
{
    std::shared_ptr<UserAccounts::IAccessTokenStorage> const tokens = s_webExportTokens.tryLock(false);
    return tokens ? tokens->Load() : std::nullopt;
}

// The record is not const because operator[] on a const json must not be used with a missing key,
// while here it adds a null, which then reads as an empty text. A number or another non-text value
// gives an empty text as well.
std::string Text(nlohmann::json& record, char const* key)
{
    nlohmann::json const& value = record[key];
    return value.is_string() ? value.get<std::string>() : std::string();
}

Client::UserIdentity Identity()
{
    std::shared_ptr<IUserDataProvider> const userData = s_webExportUserData.lock(false);
    std::string licence = userData->getCustomerId();
    return Client::UserIdentity(std::move(licence), userData->getUserIdForWebExport());
}

String NotDeleted()
{
    return String(QObject::tr("The uploaded web standalone was not deleted."));
}

// The callbacks of an upload, settling the task: progress as a fraction, the result followed by
// a refresh whose outcome reaches nobody, an error text unchanged.
template <class Provider>
void Upload(Provider* provider, Task<Client::UploadResult> task,
            std::function<void(Client::ProgressCallback, Client::ResultCallback, Client::ErrorCallback)> const& start)
{
    // The callbacks hold copies of the task, and these settle the same operation that the caller
    // was given. The provider is held as a plain pointer and has to live until the upload ends.
    start(
        [task](long long sent, long long total) {
            // A total of 0 gives no progress instead of a division by zero; 50 of 200 bytes gives
            // 0.25.
            if (total > 0) {
                task.progress(static_cast<double>(sent) / static_cast<double>(total));
            }
        },
        [task, provider](Client::UploadResult result) {
            // Resolved before the refresh starts, so a list that cannot be fetched does not turn a
            // finished upload into a failed one.
            task.resolve(result);
            provider->refresh().onReject([](std::exception const& error) {
                Log::Warning("Web standalone list after an upload: {}", error.what());
            });
        },
        [task](std::string message) { task.reject(String(message)); });
}

} // namespace

WebStandaloneData ReadRecord(nlohmann::json const& element, std::string const& userId)
{
    // A copy, since Text may add missing keys to the record it reads.
    nlohmann::json record = element;
    WebStandaloneData entry;
    entry.id = Text(record, "id");
    entry.projectName = Text(record, "projectName");
    entry.viewLink = Text(record, "viewLink");
    entry.userId = userId;
    entry.createTime = ParseTime(Text(record, "createTime"), "%Y-%m-%dT%H:%M:%S", false);
    return entry;
}

Task<std::list<WebStandaloneData>> IWebStandaloneProvider::heldOrRefreshed()
{
    // An empty list that was fetched counts as held and causes no new request; only a list never
    // fetched does. A failed refresh stores nothing, so the next call tries again.
    if (m_items) {
        return Task<std::list<WebStandaloneData>>(*m_items);
    }
    return refresh().then([this] { return m_items.value_or(std::list<WebStandaloneData>()); });
}

// The account provider.

AccountWebStandaloneProvider::AccountWebStandaloneProvider()
    : m_client(Network::RestAPI::Create(BaseAddress()))
{
}

// Runs before each get and delete request, so that they use the token stored at that moment. The
// upload passes its token itself.
void AccountWebStandaloneProvider::applyToken()
{
    if (std::optional<std::string> const token = WebExportAccessToken()) {
        m_client->setHeader("Authorization", "Bearer " + *token);
    }
}

Task<void> AccountWebStandaloneProvider::refresh()
{
    applyToken();
    // Taken before the request, because the records of the reply are given this id and not one of
    // their own.
    std::string const userId = s_webExportUserData->getUserIdForWebExport();
    Task<void> result;
    m_client->get("account-webstandalone", {})
        .then([this, result, userId](nlohmann::json const& reply) {
            // Any other reply leaves the held list as it was and fires no event.
            if (!reply.is_array()) {
                result.reject(String("Expected array type"));
                return;
            }
            std::list<WebStandaloneData> items;
            for (nlohmann::json const& element : reply) {
                items.push_back(ReadRecord(element, userId));
            }
            // The list is stored before the task resolves and the event fires, so whoever reacts
            // to either and calls allItems() gets the new entries.
            m_items = std::move(items);
            result.resolve();
            changed.fire();
        })
        .onReject([result](std::exception const& error) { result.reject(error); });
    return result;
}

Task<Client::UploadResult> AccountWebStandaloneProvider::add(Client::UploadPackageData package)
{
    Task<Client::UploadResult> task;
    std::string const title =
        package.projectName + std::string(FormatTime(std::time(nullptr), "%Y-%m-%d_%H-%M-%S", false));
    Client::AccountUploadPackageData const data{package.projectName, package.productVersion, title};
    std::optional<std::string> const token = WebExportAccessToken();
    // Upload calls this lambda before it returns, so the locals captured by reference are still
    // alive; the three callbacks are handed on as copies.
    Upload(this, task, [&](auto progress, auto result, auto error) {
        Network::HttpRequests::instance().uploadAccountStandaloneWebExport(token, data, package.path.string(), progress,
                                                                           result, error);
    });
    return task;
}

Task<void> AccountWebStandaloneProvider::remove(WebStandaloneData const& entry)
{
    applyToken();
    Task<void> result;
    // The task resolves only after the list was fetched again, so the caller then finds the held
    // list up to date.
    m_client->deleteResource(Format("account-webstandalone/{}", entry.id))
        .then([this, result] { refresh().then([result] { result.resolve(); }); })
        .onReject([result](std::exception const&) { result.reject(NotDeleted()); });
    return result;
}

Task<std::list<WebStandaloneData>> AccountWebStandaloneProvider::allItems()
{
    return heldOrRefreshed();
}

// The online provider.

namespace {

// Made on the first request and then shared. It lives until the process ends, so the reply
// callback in refresh can hold a reference to it.
Network::RestAPI& OnlineClient()
{
    static std::shared_ptr<Network::RestAPI> const client = Network::RestAPI::Create(BaseAddress());
    return *client;
}

} // namespace

// Needs two rounds: the first request returns only ids, and then each id gets its own details
// request. With at least one id, the result resolves once the last of these has ended.
Task<void> OnlineWebStandaloneProvider::refresh()
{
    Network::RestAPI& client = OnlineClient();
    Client::UserIdentity const identity = Identity();
    std::string const userId = identity.getUserId();
    Task<void> result;
    // Encoded so that a character such as & inside an id does not start a new query parameter.
    client
        .get(Format("list?licenseId={}&userId={}", Network::PercentEncoded(identity.getLicenseId()),
                    Network::PercentEncoded(identity.getUserId())),
             {})
        .then([this, result, userId, &client](nlohmann::json const& reply) {
            if (!reply.is_array()) {
                result.reject(String("Expected array type"));
                return;
            }
            // Ids that are not text are the service's fault: those records are left out.
            std::vector<std::string> ids;
            for (nlohmann::json const& element : reply) {
                if (element.is_string()) {
                    ids.push_back(element.get<std::string>());
                } else {
                    Log::Warning("Web standalone record left out: its id is not text");
                }
            }
            // Without ids no details request would run, and so nothing below would settle the
            // task.
            if (ids.empty()) {
                m_items = std::list<WebStandaloneData>();
                result.resolve();
                changed.fire();
                return;
            }
            // Set to the full count before the first request goes out, so a request that ends at
            // once cannot bring it to zero early. With three ids of which one fails, it goes 3, 2,
            // 1, 0 and two records are stored.
            auto remaining = std::make_shared<std::size_t>(ids.size());
            auto collected = std::make_shared<std::list<WebStandaloneData>>();
            for (std::string const& id : ids) {
                client.get(Format("details/{}", Network::PercentEncoded(id)), {})
                    .then([collected, userId](nlohmann::json const& record) {
                        // Records are added in the order of the replies, which need not be that of
                        // the ids.
                        collected->push_back(ReadRecord(record, userId));
                    })
                    .except([](std::exception const& error) {
                        Log::Warning("Web standalone record left out: {}", error.what());
                    })
                    .finally([this, result, remaining, collected] {
                        // Counts failed requests too, so one record that cannot be fetched does
                        // not keep the task open.
                        if (--*remaining == 0) {
                            m_items = *collected;
                            result.resolve();
                            changed.fire();
                        }
                    });
            }
        })
        .onReject([result](std::exception const& error) { result.reject(error); });
    return result;
}

Task<Client::UploadResult> OnlineWebStandaloneProvider::add(Client::UploadPackageData package)
{
    Task<Client::UploadResult> task;
    Client::UserIdentity const identity = Identity();
    Upload(this, task, [&](auto progress, auto result, auto error) {
        Network::HttpRequests::instance().uploadOnlineStandaloneWebExport(package, identity, progress, result, error);
    });
    return task;
}

Task<void> OnlineWebStandaloneProvider::remove(WebStandaloneData const& entry)
{
    Client::UserIdentity const identity = Identity();
    Task<void> result;
    OnlineClient()
        .post(Format("delete/{}?licenseId={}&userId={}", Network::PercentEncoded(entry.id),
                     Network::PercentEncoded(identity.getLicenseId()), Network::PercentEncoded(identity.getUserId())),
              nlohmann::json(), {})
        .then([this, result](nlohmann::json const&) { refresh().then([result] { result.resolve(); }); })
        .onReject([result](std::exception const&) { result.reject(NotDeleted()); });
    return result;
}

Task<std::list<WebStandaloneData>> OnlineWebStandaloneProvider::allItems()
{
    return heldOrRefreshed();
}

// The front.

bool WebStandaloneProviderImpl::isLoggedIn() const
{
    // Without an authentication manager the user counts as signed out.
    std::shared_ptr<Authentication::IAuthenticationManager> const user = s_webExportAuthentication.tryLock(true);
    return user && user->AuthenticationStatus() == Authentication::AuthenticationStatus::Authenticated;
}

// Asked on every call, so signing in or out takes effect with the next one. Each provider holds
// its own list, so the two lists do not mix.
IWebStandaloneProvider* WebStandaloneProviderImpl::CurrentProvider()
{
    if (isLoggedIn()) {
        return s_account.lock(false).get();
    }
    return s_online.lock(false).get();
}

void WebStandaloneProviderImpl::fireChangedEvent()
{
    changed.fire();
}

Task<void> WebStandaloneProviderImpl::refresh()
{
    return CurrentProvider()->refresh();
}

Task<Client::UploadResult> WebStandaloneProviderImpl::add(Client::UploadPackageData package)
{
    return CurrentProvider()->add(package);
}

Task<void> WebStandaloneProviderImpl::remove(WebStandaloneData const& entry)
{
    return CurrentProvider()->remove(entry);
}

Task<std::list<WebStandaloneData>> WebStandaloneProviderImpl::allItems()
{
    return CurrentProvider()->allItems();
}

} // namespace Vistrel::WebStandalone

namespace Vistrel {

template <>
Dependency<WebStandalone::WebStandaloneProvider> Instantiate<WebStandalone::WebStandaloneProvider>()
{
    static WebStandalone::WebStandaloneProviderImpl theInstance;
    static bool eventsAdded = false;
    // Subscribing once is enough, and a second subscription would fire the front's event twice for
    // each change. Events of both providers are passed on, also those of the one not in use at the
    // moment.
    if (!eventsAdded) {
        WebStandalone::s_online->changed([] { theInstance.fireChangedEvent(); });
        WebStandalone::s_account->changed([] { theInstance.fireChangedEvent(); });
        eventsAdded = true;
    }
    return Dependency<WebStandalone::WebStandaloneProvider>(
        static_cast<WebStandalone::WebStandaloneProvider&>(theInstance));
}

} // namespace Vistrel
