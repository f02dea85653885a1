#include "core/ApplicationEntry.h"

#include <QApplication>
#include <QFontDatabase>
#include <QNetworkProxyFactory>
#include <QTextCodec>
#include <QTranslator>
#include <QUrl>

#include <memory>
#include <optional>

#include "Utilities/Environment.h"
#include "base/Defer.h"
#include "base/Exception.h"
#include "core/ApplicationStyle.h"
#include "core/MessageBoxes.h"
#include "core/VistrelCore.h"
#include "language/RendererLanguage.h"
#include "logging/Console.h"
#include "logging/Log.h"
#include "logging/Logging.h"
#include "logging/QtMessageLogger.h"
#include "macos/OSVersionCheck.h"
#include "macos/WindowManager.h"
#include "qt/OpenUrl.h"
#include "services/VersionReader.h"
#include "tasks/DispatchHandler.h"
#include "tasks/EventLoop.h"
#include "tasks/MainThread.h"
#include "text/Format.h"

namespace Vistrel::App {

namespace {

Dependency<Environment> environment;

QTranslator& translator()
{
    static QTranslator instance;
    return instance;
}

void loadTranslation(QApplication& application)
{
    std::string const language = environment->getValue("language", "en-US");
    if (language == "en-US") {
        return;
    }
    QString const file = QString::fromStdString(Format(":/tr/Vistrel.QtApplication.{}.qm", language));
    if (!translator().load(file)) {
        qCritical() << ("Can't load language file: " + file.toStdString()).c_str();
    } else if (!application.installTranslator(&translator())) {
        qCritical() << ("Can't install translator from file: " + file.toStdString()).c_str();
    }
}

void setNetworkProxy()
{
    QNetworkProxyQuery const query(QUrl(QStringLiteral("https://services.vistrel.app/")),
                                   QNetworkProxyQuery::UrlRequest);
    QList<QNetworkProxy> const proxies = QNetworkProxyFactory::systemProxyForQuery(query);
    if (proxies.isEmpty() || proxies.front().type() == QNetworkProxy::NoProxy) {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        QNetworkProxy::setApplicationProxy(proxies.front());
    }
}

void addFonts()
{
    for (char const* font : {":/Resources/fonts/OpenSans-Regular.ttf", ":/Resources/fonts/Roboto-Bold.ttf",
                             ":/Resources/fonts/Roboto-Light.ttf", ":/Resources/fonts/Roboto-Regular.ttf",
                             ":/Resources/fonts/Poppins-Bold.ttf", ":/Resources/fonts/Poppins-Italic.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
}

void startLogging(QApplication& application)
{
    application.connect(&application, &QCoreApplication::aboutToQuit, [] { environment->saveSettings(); });
    QCoreApplication::setOrganizationName(QString::fromStdString(environment->folders.company));
    QCoreApplication::setApplicationName(QString::fromStdString(environment->folders.application));
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    Logging::instance().open(environment->logPath(), environment->log.level, environment->log.maxLineLength);
    Dependency<VersionReader> const versions;
    std::string const product =
        Format("VistrelStudio {} (Renderer: {})", versions->ReadProductVersion(), versions->ReadRendererVersion());
    qInstallMessageHandler(&Logging::messageHandler);
    DependencyManager::RegisterShared<ILogger>(std::make_shared<QtMessageLogger>());
    Log::Information("{}", product);
    Log::Information("Log time stamp: {}", Console::logoutDateTime().toStdString());
    Log::Information("Log path: {}", environment->logPath());
}

// The steps guarded by the exception handler: channel, console, core object, event loop.
int runGuarded(int argc, char** argv)
{
    std::optional<std::string> channel;
    if (argc == 2) {
        channel = argv[1];
    }
    if (channel) {
        environment->hostProcessId = std::strtoull(channel->c_str(), nullptr, 16);
        Dependency<Gui::WindowManager>()->addHostProcess(static_cast<int>(environment->hostProcessId));
        QApplication::setQuitOnLastWindowClosed(false);
    } else if (!environment->debug.enableTools) {
        throw Exception("Application must be run as plug-in.");
    }
    if (environment->debug.enableTools && environment->log.openExternally) {
        OpenUrl(String(environment->logPath()));
    } else if (environment->debug.enableTools && !environment->debug.hideConsole) {
        InvokeOnMainThread(
            [] {
                auto* console = new Console();
                Logging::instance().setConsole(console);
                console->show();
            },
            true);
    }
    auto core = std::make_shared<VistrelCore>(channel, !environment->debug.disableRenderer, !channel.has_value());
    DependencyManager::RegisterWeak<VistrelCore>(core);
    if (!CheckCurrentOSVersionSupport()) {
        return 0;
    }
    if (!channel) {
        InvokeOnMainThread([core] { core->openMainView(); }, true);
    }
    return RunEventLoop();
}

} // namespace

int RunApplication(int argc, char** argv)
{
    Defer const lastSteps([] {
        DependencyManager::Reset();
        qInstallMessageHandler(nullptr);
    });
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication application(argc, argv);
    (void)static_cast<std::shared_ptr<DispatchHandler>>(Dependency<DispatchHandler>());
    if (environment->debug.pauseOnStart) {
        Gui::ShowInformation("Pausing for debugger attach ...");
    }
    startLogging(application);
    loadTranslation(application);
    try {
        RendererLanguage::prepareRendererLanguage(QString::fromStdString(environment->getValue("language", "en-US")));
    } catch (std::exception const& error) {
        Log::Error("{}", error.what());
    }
    setNetworkProxy();
    auto style = std::make_unique<ApplicationStyle>();
    application.setStyle(style.release());
    addFonts();

    int exitCode = -1;
    try {
        exitCode = runGuarded(argc, argv);
    } catch (std::exception const& error) {
        qCritical() << error.what();
    } catch (...) {
        qCritical() << "Undefined exception";
    }
    return exitCode;
}

} // namespace Vistrel::App
