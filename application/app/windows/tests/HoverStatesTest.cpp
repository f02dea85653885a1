// Hover states as the application's active state changes, on this program's own X server with
// openbox (another program's window takes the focus from it there, and from no other test).
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <vector>

#include "DesktopWindows.h"

#include "gui/HoverRefreshFilter.h"
#include "gui/Widget.h"
#include "macos/WindowManager.h"

namespace Vistrel::apptests::hover {

// Another program's window taking the focus makes this application inactive: the window manager
// sees the change and the toolkit drops every hover state, though the cursor never moved.
TEST(HoverRefresh, AnApplicationThatLosesTheFocusShowsNothingHovered)
{
    Gui::HoverRefreshFilter::Install();
    QWidget window;
    window.setGeometry(600, 400, 200, 60);
    auto* button = new Gui::Button(QStringLiteral("Help"), &window);
    button->setGeometry(10, 10, 80, 30);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The window manager follows the application's active state from its creation on.
    EXPECT_NE(Dependency<Gui::WindowManager>()->windowId(&window), 0);
    QCursor::setPos(window.mapToGlobal(QPoint(50, 25)));
    QTest::mouseMove(window.windowHandle(), QPoint(50, 25));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isHovered(); }, 5000));

    QProcess other;
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-geometry"), QStringLiteral("+0+0"), QStringLiteral("takes the focus")});
    ASSERT_TRUE(other.waitForStarted(5000));
    // A person clicks into the other window: it is activated as the window manager does.
    std::vector<unsigned long> const others = vistrel::testing::FindWindows({"--onlyvisible", "--class", "Xmessage"});
    ASSERT_FALSE(others.empty()) << "the other program's window did not show";
    ASSERT_TRUE(vistrel::testing::BringToFront(others.front()));
    bool const inactive =
        QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 10000);
    EXPECT_TRUE(inactive) << "the other program's window did not take the focus";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isHovered(); }, 5000));
    EXPECT_EQ(QCursor::pos(), window.mapToGlobal(QPoint(50, 25))) << "the cursor stayed on the button";
    other.kill();
    other.waitForFinished(5000);
}

} // namespace Vistrel::apptests::hover
