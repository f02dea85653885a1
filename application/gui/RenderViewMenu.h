#pragma once

// The render view's context menu. A right click in the render view (a click, not the end of a
// drag: the renderer tells them apart) opens it at the pointer, with what the help panel lists
// for the view: the standard views, the sun's reset, walking or flying, a screenshot and the
// help panel. The renderer reports the click through its context menu callback, from its input
// call; the menu opens on the main thread after that call has returned. Main thread.

#include <QObject>

#include <cstdint>

class IVistrel;
class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace Vistrel::Gui {

class RenderViewMenu final : public QObject {
    Q_OBJECT
public:
    // screenshot and help: the toolbar's actions that the entries of those names trigger. The
    // menu takes the renderer's context menu callback (one menu a renderer) and gives it back
    // when destroyed.
    RenderViewMenu(IVistrel* renderer, QAction* screenshot, QAction* help, QWidget* parent);
    ~RenderViewMenu() override;

    QMenu* menu() const noexcept { return m_menu; }
    // Opens the menu at the point (global coordinates) without waiting for it to close.
    void popup(QPoint const& at);

private:
    static void onRendererRequest();
    // A press and a release of the renderer's key: the entry does what the key does.
    void pressKey(std::uint16_t key);

    IVistrel* m_renderer;
    QMenu* m_menu;
};

} // namespace Vistrel::Gui
