#pragma once

// What the main window needs of the application core: its render window, the renderer's
// properties, the views model, the commands behind its toolbar and the side panels. The core
// implements it; tests give a recording stand-in. Main thread; the host outlives the window.

#include <QSize>

#include <functional>

#include "text/String.h"

class QKeyEvent;
class QWidget;
class QWindow;

namespace Vistrel::ViewModel {
class IProjectionNavigationHandler;
}

namespace Vistrel::Gui {

class IMainViewHost {
public:
    // The window the renderer draws into, made once, at size; null without a renderer.
    // pixelRatio stays the window's to read (-1 while no screen was found). Every key released
    // in it goes to keyRelease first.
    virtual QWindow* createRenderWindow(float const& pixelRatio, std::function<void(QKeyEvent*)> keyRelease,
                                        QSize size) = 0;
    virtual void resizeRenderWindow(QSize size) = 0;
    // The window lost the activation: the next mouse move only records the position.
    virtual void renderWindowFocusLost() = 0;
    // A renderer console variable, held until the renderer is ready.
    virtual void setRendererProperty(String const& name, String const& value) = 0;
    // 0 perspective, 1 two-point, else orthographic: the setting and the renderer follow.
    virtual void changeProjection(int state) = 0;
    // The views model's one handler; null withdraws it.
    virtual void setProjectionNavigationHandler(ViewModel::IProjectionNavigationHandler* handler) = 0;
    virtual void takeScreenshot(QWidget* parent) = 0;
    virtual void capturePanoramaMono() = 0;
    virtual void exportWebStandalone() = 0;
    virtual void rendererFailed() = 0;
    // The side panels, made on first use with the window as parent. A panel may offer the
    // signal closePanel() and the slot bool tryHide(), which the window uses when present.
    virtual QWidget* createViewManagementPanel(QWidget* parent) = 0;
    virtual QWidget* createHelpPanel(QWidget* parent) = 0;
    // Whether the window may close now (its close button): the host may ask the person first,
    // where closing would throw away work under way.
    virtual bool mayCloseMainView() { return true; }

protected:
    ~IMainViewHost() = default;
};

} // namespace Vistrel::Gui
