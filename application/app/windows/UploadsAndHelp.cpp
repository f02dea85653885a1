/*
 * Builds the services for uploads and feedback, registers them with the DependencyManager for the
 * rest of the program, and opens the windows that use them. The constructor registers and the
 * destructor deregisters, so other code finds the services only while this object lives. The
 * about, feedback and uploads windows are made on first request by one shared helper and then
 * reused. The upload commands live in the UploadManager instance and do nothing from here until
 * initCommands has run.
 */
#include "windows/UploadsAndHelp.h"

#include "files/CompanyDirectoryProvider.h"
#include "gui/Dialogs.h"
#include "gui/SideWindowPlace.h"
#include "gui/StyleProperties.h"
#include "windows/feedback/Feedback.h"
#include "windows/feedback/FeedbackClient.h"
#include "windows/feedback/FeedbackViewModel.h"
#include "windows/feedback/VistrelLogFileCollector.h"
#include "windows/help/About.h"
#include "windows/help/FirstTips.h"
#include "windows/help/MainViewHelp.h"
#include "windows/uploads/AccountWebStandaloneProvider.h"
#include "windows/uploads/CapturePanoramaCommand.h"
#include "windows/uploads/OnlineWebStandaloneProvider.h"
#include "windows/uploads/StandaloneWebExportCommand.h"
#include "windows/uploads/UploadManagementView.h"
#include "windows/uploads/UploadManager.h"
#include "windows/uploads/UserDataProvider.h"
#include "services/DependencyManager.h"
#include "settings/Settings.h"

namespace Vistrel {

// Members are destroyed in reverse order, so the windows go before the view models and providers
// declared above them; keep that order when adding one. An empty window pointer means that the
// window has not been made yet.
struct UploadsAndHelp::Parts {
    std::shared_ptr<ExtendedLoginDialogViewModel> loginViewModel;
    std::shared_ptr<UserDataProvider> userData = std::make_shared<UserDataProvider>();
    std::shared_ptr<WebStandalone::OnlineWebStandaloneProvider> online =
        std::make_shared<WebStandalone::OnlineWebStandaloneProvider>();
    std::shared_ptr<WebStandalone::AccountWebStandaloneProvider> account =
        std::make_shared<WebStandalone::AccountWebStandaloneProvider>();
    std::shared_ptr<Gui::Feedback::FeedbackViewModel> feedbackViewModel;
    std::shared_ptr<Gui::About> about;
    std::shared_ptr<Gui::Feedback::Feedback> feedback;
    std::shared_ptr<Gui::FirstTips> firstTips;
    std::shared_ptr<UploadManagementView> uploads;
    // Set once the upload commands exist; it guards both a second initCommands and a command run
    // too early.
    bool commands = false;
};

namespace {

// `beside`: the main window a side window opens beside; dialogs (none) open where the window
// manager puts them.
template <class Window, class Make>
void Open(std::shared_ptr<Window>& window, Make const& make, QWidget const* beside = nullptr)
{
    try {
        // If make throws, the pointer stays empty and the next request tries again. Once made, the
        // window is kept, so later calls skip both the making and the registration and only bring
        // it up.
        if (window == nullptr) {
            window = make();
            DependencyManager::RegisterWeak<Window>(window);
        }
        if (beside != nullptr) {
            Gui::OpenBeside(*window, beside);
        } else {
            activate(window.get());
        }
    } catch (std::exception const& error) {
        // The error is shown to the user and goes no further, so the caller does not learn that
        // opening failed.
        Gui::ShowException(error);
    }
}

} // namespace

UploadsAndHelp::UploadsAndHelp(std::shared_ptr<ExtendedLoginDialogViewModel> loginViewModel)
    : m_parts(std::make_unique<Parts>())
{
    m_parts->loginViewModel = std::move(loginViewModel);
    // Registered under the interface, so the type has to be named here and again in the
    // destructor; the two providers below go under their own types.
    DependencyManager::RegisterShared<IUserDataProvider>(m_parts->userData);
    DependencyManager::RegisterShared(m_parts->online);
    DependencyManager::RegisterShared(m_parts->account);
    auto collector = std::make_shared<Feedback::VistrelLogFileCollector>(
        Dependency<FileSystem::IFileSystemProvider>().lock(false),
        std::make_shared<IO::CompanyDirectoryProvider>(Dependency<FileSystem::IFileSystemProvider>().lock(false)));
    m_parts->feedbackViewModel = std::make_shared<Gui::Feedback::FeedbackViewModel>(
        std::vector<std::shared_ptr<Feedback::ILogFileCollector>>{collector},
        std::make_shared<Feedback::Client::FeedbackClient>());
    DependencyManager::RegisterShared(m_parts->feedbackViewModel);
}

UploadsAndHelp::~UploadsAndHelp()
{
    // The commands are held by the UploadManager instance and not by m_parts, so the end of this
    // object alone would not release them.
    UploadManager::instance()->releaseCommands();
    // Deregistration runs in the reverse order of the constructor, while m_parts still holds the
    // objects.
    DependencyManager::Deregister<Gui::Feedback::FeedbackViewModel>();
    DependencyManager::Deregister<WebStandalone::AccountWebStandaloneProvider>();
    DependencyManager::Deregister<WebStandalone::OnlineWebStandaloneProvider>();
    DependencyManager::Deregister<IUserDataProvider>();
}

void UploadsAndHelp::initCommands(std::shared_ptr<IVistrel> const& renderer)
{
    // A second call changes nothing, even with another renderer: the panorama commands keep the
    // first one.
    if (m_parts->commands) {
        return;
    }
    UploadManager* manager = UploadManager::instance();
    manager->initWebStandaloneExportCommand(nullptr, nullptr);
    manager->initCapturePanoramaMonoCommand(nullptr, renderer, nullptr);
    manager->initCapturePanoramaStereoCommand(nullptr, renderer, nullptr);
    // Set last, so that an exception in one of the steps above leaves the commands marked as not
    // ready.
    m_parts->commands = true;
}

void UploadsAndHelp::capturePanoramaMono()
{
    if (m_parts->commands) {
        UploadManager::instance()->panoramaMonoCommand()->Execute();
    }
}

void UploadsAndHelp::exportWebStandalone()
{
    if (m_parts->commands) {
        UploadManager::instance()->standaloneWebExportCommand()->Execute();
    }
}

void UploadsAndHelp::openAbout()
{
    Open(m_parts->about, [this] { return std::make_shared<Gui::About>(m_parts->loginViewModel); });
}

void UploadsAndHelp::openFeedback()
{
    Open(m_parts->feedback, [this] { return std::make_shared<Gui::Feedback::Feedback>(m_parts->feedbackViewModel); });
}

void UploadsAndHelp::openUploadManagement(ViewModel::ViewManagement* views, QWidget const* mainWindow)
{
    // The views are bound only when the window is made; a later call with other views shows the
    // window with its first binding. The main window, by contrast, is used on each call.
    Open(
        m_parts->uploads,
        [views] {
            auto window = std::make_shared<UploadManagementView>();
            window->bind(views);
            return window;
        },
        mainWindow);
}

void UploadsAndHelp::showFirstTipsIfAsked()
{
    if (Dependency<Settings::Settings>()->ShowFirstTips.get()) {
        // Does not go through Open: each call that passes the setting makes a new window in place
        // of the former, and an exception reaches the caller.
        m_parts->firstTips = std::make_shared<Gui::FirstTips>();
        m_parts->firstTips->show();
    }
}

QWidget* UploadsAndHelp::createHelpPanel(QWidget* parent)
{
    // A new panel on each call, not kept in m_parts, so its lifetime rests with the parent or the
    // caller.
    return new MainViewHelp(parent);
}

QDialog* UploadsAndHelp::about() const
{
    // Null until the window is first opened; the pointer stays owned by this object, as with the
    // getters below.
    return m_parts->about.get();
}

QDialog* UploadsAndHelp::feedback() const
{
    return m_parts->feedback.get();
}

QDialog* UploadsAndHelp::firstTips() const
{
    return m_parts->firstTips.get();
}

QDialog* UploadsAndHelp::uploadManagement() const
{
    return m_parts->uploads.get();
}

} // namespace Vistrel
