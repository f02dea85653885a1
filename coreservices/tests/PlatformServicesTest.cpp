// Sleep and wake callbacks, the operating-system version check, bundle values and the list of
// graphics devices.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>

#include "CapturingLogger.h"
#include "QtTestLoop.h"
#include "ServicesTestSupport.h"
#include "Utilities/Environment.h"
#include "macos/MetalDevice.h"
#include "macos/OSVersionCheck.h"
#include "macos/OSVersionDesc.h"
#include "macos/Plist.h"
#include "macos/SleepAwake.h"

namespace Vistrel {
namespace {

TEST(SleepAwake, ClearingBeforeAnyCallbackCreatesNothing)
{
    ClearSleepAwakeCallbacks();
    EXPECT_EQ(detail::CurrentSleepAwakeHandler(), nullptr);
}

TEST(SleepAwake, TheLatestCallbackRunsOnItsNotice)
{
    std::vector<std::string> calls;
    SetWillSleepCallback([&] { calls.push_back("first"); });
    SetWillSleepCallback([&] { calls.push_back("sleep"); });
    SetDidAwakeCallback([&] { calls.push_back("wake"); });
    SleepAwakeNotificationHandler* handler = detail::CurrentSleepAwakeHandler();
    ASSERT_NE(handler, nullptr);
    handler->receiveSleepNote();
    handler->receiveWakeNote();
    EXPECT_EQ(calls, (std::vector<std::string>{"sleep", "wake"}));
    ClearSleepAwakeCallbacks();
    handler->receiveSleepNote();
    handler->receiveWakeNote();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(detail::CurrentSleepAwakeHandler(), handler);
}

// The login manager on a private system bus: the machine's sleep and wake as it announces them.
TEST(SleepAwake, TheLoginManagersSleepSignalRunsTheCallbacks)
{
    testsupport::GuiApplication application;
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    QString const address = QString::fromUtf8(bus.readLine()).trimmed();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
    {
        QDBusConnection manager = QDBusConnection::connectToBus(address, "fake-login-manager");
        ASSERT_TRUE(manager.isConnected());
        ASSERT_TRUE(manager.registerService("org.freedesktop.login1"));

        std::vector<std::string> calls;
        SetWillSleepCallback([&] { calls.push_back("sleep"); });
        SetDidAwakeCallback([&] { calls.push_back("wake"); });
        auto const announce = [&manager](bool sleeping) {
            QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/login1",
                                                             "org.freedesktop.login1.Manager", "PrepareForSleep");
            signal << sleeping;
            ASSERT_TRUE(manager.send(signal));
        };
        announce(true);
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return calls.size() == 1; })) << "no sleep note";
        announce(false);
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return calls.size() == 2; })) << "no wake note";
        EXPECT_EQ(calls, (std::vector<std::string>{"sleep", "wake"}));

        // The same signal from another sender on the bus is not the login manager's.
        QDBusConnection other = QDBusConnection::connectToBus(address, "another-sender");
        QDBusMessage forged =
            QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        forged << true;
        ASSERT_TRUE(other.send(forged));
        // A round trip of the other sender: the bus has passed its signal on before the next.
        ASSERT_TRUE(other.interface()->isServiceRegistered("org.freedesktop.login1").value());
        announce(false);
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return calls.size() >= 3; }));
        EXPECT_EQ(calls, (std::vector<std::string>{"sleep", "wake", "wake"})) << "the forged sleep note was taken";
        ClearSleepAwakeCallbacks();
    }
    QDBusConnection::disconnectFromBus("fake-login-manager");
    QDBusConnection::disconnectFromBus("another-sender");
    bus.terminate();
    bus.waitForFinished(5000);
}

struct VersionCase {
    friend void PrintTo(VersionCase const& c, std::ostream* os) { *os << c.text; }
    char const* text;
    int major;
    int minor;
    int patch;
    bool supported;
};

class OSVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(OSVersions, ParseAndCompareWithTheMinimum)
{
    ComputerStats::OSVersionDesc const version(GetParam().text);
    EXPECT_EQ(version.version, GetParam().text);
    EXPECT_EQ(version.major, GetParam().major);
    EXPECT_EQ(version.minor, GetParam().minor);
    EXPECT_EQ(version.patch, GetParam().patch);
    EXPECT_EQ(version.supported, GetParam().supported);
}

INSTANTIATE_TEST_SUITE_P(MacOSStyle, OSVersions,
                         ::testing::Values(VersionCase{"12.2", 12, 2, 0, false}, VersionCase{"12.2.1", 12, 2, 1, true},
                                           VersionCase{"12.3", 12, 3, 0, true}, VersionCase{"13.0", 13, 0, 0, true},
                                           VersionCase{"11.7.10", 11, 7, 10, false},
                                           VersionCase{"12.1.9", 12, 1, 9, false}, VersionCase{"14", 14, 0, 0, true},
                                           VersionCase{"", 0, 0, 0, false}, VersionCase{"12..5", 12, 0, 5, false}));

TEST(OSVersionCheck, ThisSystemIsSupportedWithoutABox)
{
    ComputerStats::SetProductVersionOverride(std::nullopt);
    EXPECT_TRUE(ComputerStats::IsMacOSVersionSupported().supported);
    EXPECT_EQ(ComputerStats::GetSupportedOSVersionString(), "12.2.1");
    testsupport::GuiApplication application;
    testsupport::ModalTimeout modalTimeout;
    EXPECT_TRUE(CheckCurrentOSVersionSupport());
}

class OSVersionWarning : public ::testing::Test {
protected:
    OSVersionWarning() { ComputerStats::SetProductVersionOverride("11.7.10"); }
    ~OSVersionWarning() override { ComputerStats::SetProductVersionOverride(std::nullopt); }

    testsupport::GuiApplication m_application;
    testsupport::LogCapture m_log;
    testsupport::ModalTimeout m_modalTimeout;
};

TEST_F(OSVersionWarning, ExitApplicationAnswersFalse)
{
    QString text;
    auto const presser = testsupport::PressInNextMessageBox([&](QMessageBox& box) {
        text = box.text();
        EXPECT_EQ(box.windowTitle(), "Unsupported OS Version detected!");
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        auto* continueButton = box.findChild<QAbstractButton*>("OSVersionCheckContinueButton");
        EXPECT_TRUE(continueButton != nullptr && continueButton->text() == "Continue");
        return box.findChild<QAbstractButton*>("OSVersionCheckExitButton");
    });
    EXPECT_FALSE(CheckCurrentOSVersionSupport());
    EXPECT_EQ(text.toStdString(), "We have detected that you are running Vistrel on on MacOS 11.7.10. This is lower "
                                  "than the minimum supported version (MacOS 12.2.1) and "
                                  "may lead to adverse effects.");
}

TEST_F(OSVersionWarning, ContinueOrTheModalTimeoutAnswerTrue)
{
    auto const presser = testsupport::PressInNextMessageBox(
        [](QMessageBox& box) { return testsupport::ButtonWithText(box, "Continue"); });
    EXPECT_TRUE(CheckCurrentOSVersionSupport());

    m_modalTimeout.set(20);
    EXPECT_TRUE(CheckCurrentOSVersionSupport());
    EXPECT_TRUE(m_log.logger().contains("Modal dialog timeout (20ms)"));
}

class BundleValues : public ::testing::Test {
protected:
    BundleValues()
        : m_bundle(testsupport::UsePrivateHome() / "Other.app")
    {
        std::filesystem::create_directories(m_bundle / "Contents");
        std::ofstream(m_bundle / "Contents" / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>Nested</key>
  <dict><key>ProductVersion</key><string>wrong</string></dict>
  <key>ProductVersion</key>
  <string>2.4.1</string>
  <key>VersionBuildDate</key>
  <string>2024-05-06</string>
  <key>Count</key>
  <integer>7</integer>
  <key>Flag</key>
  <true/>
  <key>List</key>
  <array><string>a</string></array>
</dict>
</plist>
)";
    }

    std::string value(char const* key) const
    {
        return Plist::fetchPlistFromPathWithValueFromKey(m_bundle.string(), key);
    }

    std::filesystem::path m_bundle;
};

TEST_F(BundleValues, ReadsTopLevelTexts)
{
    EXPECT_EQ(value("ProductVersion"), "2.4.1");
    EXPECT_EQ(value("VersionBuildDate"), "2024-05-06");
    EXPECT_EQ(value("Count"), "7");
}

TEST_F(BundleValues, OtherValuesAndMissingKeysGiveEmptyText)
{
    EXPECT_EQ(value("Flag"), "");
    EXPECT_EQ(value("List"), "");
    EXPECT_EQ(value("Nested"), "");
    EXPECT_EQ(value("Missing"), "");
    EXPECT_EQ(Plist::fetchPlistFromPathWithValueFromKey("/nonexistent.app", "ProductVersion"), "");
    // The test program does not run from a bundle.
    EXPECT_EQ(Plist::fetchDefaultPlistValueFromKey("ProductVersion"), "");
}

TEST(MetalDevices, ListsTheMachinesGraphicsDevices)
{
    std::list<MacOS::MetalDevice> const devices = MacOS::ListMetalDevices();
    ASSERT_FALSE(devices.empty());
    for (MacOS::MetalDevice const& device : devices) {
        EXPECT_FALSE(device.name.empty());
        EXPECT_GT(device.recommendedMaxWorkingSetSize, 0u);
        EXPECT_GT(device.cpuTimestamp, 0u);
        EXPECT_FALSE(device.isRemovable);
    }
}

} // namespace
} // namespace Vistrel
