/*
 * Gathers usage records in a queue and sends them in batches to the usage-statistics service.
 * Building the collector queues the startup record and starts a timer; each tick takes the whole
 * queue and posts it as one JSON body, provided the user allows it and no upload is under way. The
 * shared uploading flag links the two halves: Dispatch sets it and the end of the task clears it.
 * Records are added from outside through Enqueue, which does no sending itself.
 */
#include "usage/UserActionCollector.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <list>

#include <QTimer>

#include <nlohmann/json.hpp>

#include "Utilities/JsonFiles.h"
#include "Utilities/Path.h"
#include "account/IMachineIdentifier.h"
#include "account/MachineIdentifier.h"
#include "files/IFileSystemProvider.h"
#include "logging/Log.h"
#include "network/RestAPI.h"
#include "settings/Settings.h"
#include "system/System.Convert.h"
#include "tasks/MainThread.h"
#include "text/StringFunctions.h"
#include "usage/StartupUserAction.h"
#include "web/AllWebServicesEndpointOptions.h"

namespace Vistrel::ClickTracking {

namespace {

Dependency<Settings::Settings> s_trackingSettings;
Dependency<FileSystem::IFileSystemProvider> s_trackingFileSystem;

// Read anew at each tick, so a changed setting counts from the next one.
bool Allowed()
{
    return s_trackingSettings->SendPersonalizedUsageData.get();
}

class UserActionCollectorImpl final : public UserActionCollector {
public:
    UserActionCollectorImpl();
    ~UserActionCollectorImpl() = default;

    void Enqueue(std::shared_ptr<UserAction> action) override { m_state.queue.push_back(std::move(action)); }

private:
    void ConfigureUserTracking();
    void Dispatch();
    Task<void> Upload(std::list<std::shared_ptr<UserAction>> const& actions);

    struct {
        std::list<std::shared_ptr<UserAction>> queue;
        Task<void> uploadTask;
        // Set while an upload runs: the upload task's own state says only whether someone
        // listens to it.
        std::shared_ptr<bool> uploading = std::make_shared<bool>(false);
        // Fires only while the event loop of its thread runs; without one the queue just grows.
        QTimer timer;
        std::shared_ptr<Network::RestAPI> restApi;
        std::string fingerprint;
        std::int64_t sessionId = 0;
    } m_state;
};

// Everything an upload reads (session, fingerprint, REST client) is in place before the timer
// starts. The session id is the start time in milliseconds and stays the same for the collector's
// life, so reports of one run can be grouped.
UserActionCollectorImpl::UserActionCollectorImpl()
{
    m_state.sessionId =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    m_state.fingerprint = System::Convert::ToBase64String(Dependency<UserAccounts::IMachineIdentifier>()->MachineId());
    Endpoints::EndpointType const type = Endpoints::DefaultType();
    m_state.restApi =
        Network::RestAPI::Create(Endpoints::AllWebServicesEndpointOptions::ClickTracking.GetUri(type).value_or(""));
    // Address and key are chosen by the same endpoint type, so they belong together.
    m_state.restApi->setHeader("x-api-key", ClickTrackingApiKey(type));
    Enqueue(StartupUserAction::Create());
    ConfigureUserTracking();
    m_state.timer.setInterval(1000);
    QObject::connect(&m_state.timer, &QTimer::timeout, [this] { Dispatch(); });
    m_state.timer.start();
}

// Withdrawing the permission also deletes the folder of unsent events. The handler captures
// nothing, so it does not depend on the collector's lifetime.
void UserActionCollectorImpl::ConfigureUserTracking()
{
    s_trackingSettings->SendPersonalizedUsageData.addChangedEvent([](bool allowed) {
        if (!allowed) {
            s_trackingFileSystem->DeleteDirectory(UnsentEventsDirectory().string(), true);
        }
    });
}

// One upload runs at a time. If one started at second 1 takes 3.5 seconds, the ticks at 2, 3 and 4
// return at once and the tick at 5 sends all that has gathered since.
void UserActionCollectorImpl::Dispatch()
{
    InvokeOnMainThread(
        [this] {
            if (*m_state.uploading) {
                return;
            }
            if (!Allowed()) {
                // Records waiting when permission is absent are dropped here, not kept for later.
                m_state.queue.clear();
                return;
            }
            if (m_state.queue.empty()) {
                return;
            }
            std::list<std::shared_ptr<UserAction>> actions;
            // The swap empties the queue before the upload begins, so records added meanwhile
            // belong to the next batch. A batch that fails is logged and not queued again.
            actions.swap(m_state.queue);
            *m_state.uploading = true;
            // The flag is set before this call, so a task that ends at once still clears it
            // afterwards. finally comes after except and runs on success and failure alike; a flag
            // left set would stop all further uploads.
            m_state.uploadTask = Upload(actions)
                                     .except([](std::exception const& error) {
                                         Log::Warning("[ClickTracking] Upload failed: {}", error.what());
                                     })
                                     .finally([uploading = m_state.uploading] { *uploading = false; });
        },
        false);
}

// The body is complete before this returns, so the caller's list need not outlive the call.
Task<void> UserActionCollectorImpl::Upload(std::list<std::shared_ptr<UserAction>> const& actions)
{
    try {
        std::time_t const now = std::time(nullptr);
        nlohmann::json body;
        body["Timestamp"] = static_cast<std::string>(FormatTime(now, "%Y-%m-%dT%H:%M:%S", false));
        body["Fingerprint"] = m_state.fingerprint;
        body["SessionId"] = m_state.sessionId;
        nlohmann::json& list = body["Actions"] = nlohmann::json::array();
        for (std::shared_ptr<UserAction> const& action : actions) {
            // Converts through the free to_json for UserAction, which reaches the derived record's
            // fields by a virtual call.
            list.push_back(*action);
        }
        // The predicate turns down null and empty text, while 0 and false pass it.
        FilterJson(
            body, [](nlohmann::json& value) { return !value.is_null() && value != nlohmann::json(""); }, -1);
        Log::Debug("[ClickTracking] Sending: {}", body.dump());
        return m_state.restApi->post("", body, {}).then([](nlohmann::json const& answer) {
            Log::Debug("[ClickTracking] API response: {}", answer.dump());
        });
    } catch (std::exception const& error) {
        // An exception from building the body becomes a rejected task, so the caller's handlers
        // still run and release the flag.
        return Task<void>(error);
    }
}

} // namespace

std::shared_ptr<UserActionCollector> UserActionCollector::Create()
{
    return std::make_shared<UserActionCollectorImpl>();
}

std::filesystem::path UnsentEventsDirectory()
{
    static std::filesystem::path const folder = Path::UserAppData("UserActionLogs");
    return folder;
}

// The environment wins over the built-in key, and a variable that is set but empty counts as not
// set. Every type other than Production takes the sandbox key.
std::string ClickTrackingApiKey(Endpoints::EndpointType type)
{
    bool const production = type == Endpoints::EndpointType::Production;
    char const* const name =
        production ? "VISTREL_CLICKTRACKING_API_KEY_PRODUCTION" : "VISTREL_CLICKTRACKING_API_KEY_SANDBOX";
    if (char const* value = std::getenv(name); value != nullptr && *value != '\0') {
        return value;
    }
    return production ? VISTREL_CLICKTRACKING_API_KEY_PRODUCTION : VISTREL_CLICKTRACKING_API_KEY_SANDBOX;
}

} // namespace Vistrel::ClickTracking

namespace Vistrel {

// One collector serves the whole process and is built on the first request. That builds the
// startup record too, so the services it reads must be available by then.
template <>
Dependency<ClickTracking::UserActionCollector> Instantiate<ClickTracking::UserActionCollector>()
{
    // Never destroyed: its timer must not outlive the event loop's objects at exit.
    static auto* const collector =
        new std::shared_ptr<ClickTracking::UserActionCollector>(ClickTracking::UserActionCollector::Create());
    Dependency<ClickTracking::UserActionCollector> handle;
    handle.assign(**collector);
    return handle;
}

} // namespace Vistrel
