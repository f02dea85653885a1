#pragma once

// The update check with its notifications: at start-up (unless the user suppressed it) only an
// important release is told; on request any release, or "You're up to date". The notification's
// Update action opens the download address in the browser, or, when the service announced the
// download's size and SHA-256 digest, downloads the update, checks it and hands the checked file
// to the installer. Main thread; the check waits for its reply. Registered by the core.

#include <filesystem>
#include <functional>

#include "macos/NotificationCenter.h"
#include "services/Dependency.h"
#include "tasks/Task.h"
#include "versioning/UpdateDataResponse.h"

namespace Vistrel::Gui {

class AutoUpdater {
public:
    void run(bool force);
    void runCore();
    void runExplicitAsync();
    // onFailed, when given, runs when the check failed (no answer, or none that can be read).
    void getUpdateDataAsync(std::function<void(UpdateNotifications::UpdateDataResponse)> onResponse,
                            std::function<void()> onNoData, std::function<void()> onFailed = {});

    static void showUpdateNotification(UpdateNotifications::UpdateDataResponse response);
    static void showUpToDateNotification();
    static void showCheckFailedNotification();

    // What the Update action does with the release.
    static void update(UpdateNotifications::UpdateDataResponse const& response);

    // Downloads the announced update into the folder, streamed to disk and checked against the
    // announced size and digest: resolves with the file, or rejects (the file removed) with
    // "The update download failed: <reason>". Only https addresses are fetched.
    static Task<std::filesystem::path> downloadUpdate(UpdateNotifications::UpdateDataResponse const& response,
                                                      std::filesystem::path const& folder);

    // Seams: where notifications go (default NotificationCenter::push), the browser (default
    // QDesktopServices), and the installer that gets a checked download (default: the
    // system's handler of the file). None: the default again.
    using Notifier = std::function<void(NotificationCenter::NotificationCreateInfo)>;
    using Installer = std::function<void(std::filesystem::path const&)>;
    static void SetNotifier(Notifier notifier);
    static void SetInstaller(Installer installer);
};

} // namespace Vistrel::Gui
