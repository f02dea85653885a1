#pragma once

// The window the renderer draws into: a Qt window whose X window is handed to the renderer
// (without a display server, the renderer draws without one). It answers the renderer's window
// callbacks and turns Qt's key, mouse, wheel, resize and screen events into renderer calls; keys
// reach the renderer by their place on the keyboard (render/KeyCodes.h). Its console is enabled.
// Closing it by its close button hides it (the renderer keeps its surface) and reports onClosed.

#include <QPoint>
#include <QSize>
#include <QWindow>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "render/LockedPointerDeltas.h"
#include "render/MouseClickInteractionHandler.h"

class IVistrel;
struct EngineErrorState;

class VistrelRenderWindow final : public QWindow {
    Q_OBJECT
public:
    // A negative pixel ratio takes the screen's. Returns once the renderer has drawn its first
    // frame into the window.
    VistrelRenderWindow(std::shared_ptr<IVistrel> renderer, float const& pixelRatio,
                        std::function<void()> errorCallback, std::function<void(QKeyEvent*)> keyReleaseCallback,
                        QSize size);
    ~VistrelRenderWindow() override;

    void updateRenderWindowSize(QSize size);
    // The window lost the activation: the next mouse move only records the position.
    void setFocusLost() { m_hasLast = false; }
    void windowScreenChanged(QScreen* screen);
    // The position divided by (width - 1, height - 1), and the position itself.
    std::pair<QPointF, QPointF> convertPosition(QPointF const& position) const;

    void setMouseLocked(bool locked);
    bool getMouseLocked() const { return m_mouseLocked; }
    void setCaption(wchar_t const* text);

    // What the renderer calls on its thread when it fails: logs and queues the creator's
    // callback to the main thread; answers false.
    static bool RendererError(EngineErrorState const& state);

signals:
    // The user closed the window; it is hidden, not destroyed.
    void onClosed();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Shows the window where it can be shown on its own; on X makes its native window only.
    void showUnmanaged();
    void start(float pixelRatio);
    void mouseButton(QMouseEvent* event, bool press);
    std::uint16_t rendererKey(QKeyEvent const* event) const;

    std::shared_ptr<IVistrel> m_renderer;
    bool m_started = false;
    QString m_caption;
    MouseClickInteractionHandler m_clicks;
    std::function<void(QKeyEvent*)> m_keyReleaseCallback;
    std::atomic<bool> m_mouseLocked{false};
    QPoint m_lastLocal;
    QPoint m_lastGlobal;
    bool m_hasLast = false;
    // The motions while the pointer is locked, from where the lock began (m_lastLocal then).
    LockedPointerDeltas m_lockedDeltas;
    bool m_lockBegun = false;
    QSize m_size;
    // The X connection the renderer presents through; the application's own, kept until the
    // window goes.
    void* m_connection = nullptr;
    // What the renderer's callbacks receive in place of the window; withdrawn when it goes.
    void* m_callbackToken = nullptr;
};
