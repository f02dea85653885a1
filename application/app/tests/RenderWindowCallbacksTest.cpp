// The render window's callbacks across its lifetime: a real renderer without a display, shared
// with the test so that it outlives the window, as it may in the application.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>

#include <chrono>

#include "StudioRenderer.h"
#include "TestEnvironment.h"
#include "Vistrel.h"
#include "render/VistrelApiInitializer.h"
#include "render/VistrelRenderWindow.h"

TEST(RenderWindowCallbacks, ThePointerLockGoesWithTheWindowAndTheRenderersLaterCallsReachNothing)
{
    std::shared_ptr<IVistrel> renderer = Vistrel::testing::studioRendererIn("render-window-callbacks");
    ASSERT_NE(renderer, nullptr);
    {
        VistrelRenderWindow window(
            renderer, 1.0f, [] {}, nullptr, QSize(64, 48));
        // A drag inside the view: the renderer locks the pointer from its own thread.
        auto const send = [&window](QEvent::Type type, QPoint at, Qt::MouseButton button) {
            QMouseEvent event(type, at, window.mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        };
        send(QEvent::MouseButtonPress, QPoint(30, 20), Qt::LeftButton);
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (int step = 0; !window.getMouseLocked() && std::chrono::steady_clock::now() < end; ++step) {
            send(QEvent::MouseMove, QPoint(step % 2 == 0 ? 34 : 38, 20), Qt::NoButton);
            QGuiApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_TRUE(window.getMouseLocked()) << "the drag never locked the pointer";
        // The cursor changes on this thread, once it takes the renderer's request.
        while (QGuiApplication::overrideCursor() == nullptr && std::chrono::steady_clock::now() < end) {
            QGuiApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "a locked pointer is hidden";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the window gave the pointer back when it went";
    // The renderer releases the lock as it shuts down, through the callback of the window that
    // has gone (AddressSanitizer reports a call that reaches it).
    renderer.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
