#include "render/VistrelRenderWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QWheelEvent>

#include <xcb/xcb.h>

#include <mutex>
#include <unordered_map>

#include "Vistrel.h"
#include "api/Api.h"
#include "logging/Log.h"
#include "render/KeyCodes.h"
#include "world/VistrelWorldApiCore.h"

namespace {

std::function<void()>& errorCallbackSlot()
{
    static std::function<void()> slot;
    return slot;
}

// The windows the renderer's callbacks may reach, by token. The renderer holds its window
// callbacks until it shuts down, which may be after the window went (the renderer is shared), so
// it is handed a token rather than the window: a window withdraws its token before it goes, and a
// later call finds nothing. The lock is held across the call into the window, so that a
// withdrawal waits for a call in progress. Never destroyed: the renderer may call during exit.
struct CallbackWindows {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, VistrelRenderWindow*> windows;
    std::uintptr_t nextToken = 1;
};

CallbackWindows& callbackWindows()
{
    static auto* const windows = new CallbackWindows;
    return *windows;
}

void* enterCallbackWindow(VistrelRenderWindow* window)
{
    CallbackWindows& targets = callbackWindows();
    std::lock_guard const guard(targets.mutex);
    std::uintptr_t const token = targets.nextToken++;
    targets.windows.emplace(token, window);
    return reinterpret_cast<void*>(token);
}

void withdrawCallbackWindow(void* token)
{
    CallbackWindows& targets = callbackWindows();
    std::lock_guard const guard(targets.mutex);
    targets.windows.erase(reinterpret_cast<std::uintptr_t>(token));
}

// Calls `call` with the token's window, or with null once the window has withdrawn it.
template <class F>
auto withWindow(void* token, F const& call)
{
    CallbackWindows& targets = callbackWindows();
    std::lock_guard const guard(targets.mutex);
    auto const found = targets.windows.find(reinterpret_cast<std::uintptr_t>(token));
    return call(found != targets.windows.end() ? found->second : nullptr);
}

void VistrelCallbackSetMouseLockedImpl(void* token, bool locked)
{
    withWindow(token, [locked](VistrelRenderWindow* window) {
        if (window != nullptr) {
            window->setMouseLocked(locked);
        }
    });
}
bool VistrelCallbackGetMouseLockedImpl(void* token)
{
    return withWindow(token, [](VistrelRenderWindow* window) { return window != nullptr && window->getMouseLocked(); });
}
float VistrelCallbackGetDPIImpl(void* token)
{
    return withWindow(token, [](VistrelRenderWindow* window) {
        QScreen const* screen = window != nullptr ? window->screen() : nullptr;
        return screen != nullptr ? static_cast<float>(screen->logicalDotsPerInch()) : 96.0f;
    });
}
void VistrelCallbackSetWindowCaptionImpl(void* token, wchar_t const* text, unsigned long long)
{
    withWindow(token, [text](VistrelRenderWindow* window) {
        if (window != nullptr) {
            window->setCaption(text);
        }
    });
}
void VistrelCallbackGetWindowContentPositionImpl(void*, int& x, int& y)
{
    x = 0;
    y = 0;
}

// The renderer's mouse button of a Qt button: 1 left, 2 middle, 3 right; 0 for none.
std::uint16_t rendererButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 0;
    }
}

} // namespace

bool VistrelRenderWindow::RendererError(EngineErrorState const& state)
{
    QString const message = state.description != nullptr && *state.description != '\0'
                                ? QString::fromUtf8(state.description)
                                : QStringLiteral("no error message.");
    qWarning() << "Error:" << (QStringLiteral("Renderer Crashed with errorStateMessage: ") + message);
    std::function<void()> const callback = errorCallbackSlot();
    if (callback && QCoreApplication::instance() != nullptr) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), callback, Qt::AutoConnection);
    }
    return false;
}

VistrelRenderWindow::VistrelRenderWindow(std::shared_ptr<IVistrel> renderer, float const& pixelRatio,
                                         std::function<void()> errorCallback,
                                         std::function<void(QKeyEvent*)> keyReleaseCallback, QSize size)
    : m_renderer(std::move(renderer))
    , m_keyReleaseCallback(std::move(keyReleaseCallback))
    , m_size(size)
{
    m_clicks.setVistrelInstance(m_renderer.get());
    errorCallbackSlot() = std::move(errorCallback);
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    setFormat(format);
    resize(size);
    showUnmanaged();
    connect(this, &QWindow::screenChanged, this, &VistrelRenderWindow::windowScreenChanged);
    setTitle(QStringLiteral("VistrelRendererConsumer"));
    start(pixelRatio < 0 && screen() != nullptr ? static_cast<float>(screen()->devicePixelRatio()) : pixelRatio);
}

VistrelRenderWindow::~VistrelRenderWindow()
{
    // The renderer may outlive the window: its callbacks reach nothing from here on, and the
    // pointer lock, which the renderer can no longer release, goes with the window.
    withdrawCallbackWindow(m_callbackToken);
    setMouseLocked(false);
    // The renderer presents through the connection: it goes once the renderer is gone.
    m_renderer.reset();
    if (m_connection != nullptr) {
        xcb_disconnect(static_cast<xcb_connection_t*>(m_connection));
    }
}

void VistrelRenderWindow::showUnmanaged()
{
    // On X the window is only made, not mapped: mapped on its own, a window manager would frame
    // it as a top-level window and, when the main view's container takes it in, withdraw it from
    // under the container, which leaves the render view blank. The container maps it inside the
    // main window when that is shown; until then the renderer presents into the unmapped window.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        create();
    } else {
        show();
    }
}

void VistrelRenderWindow::start(float pixelRatio)
{
    VistrelExternalWindow external;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) == 0) {
            m_connection = connection;
            external.xcbConnection = connection;
            external.xcbWindow = static_cast<std::uint32_t>(winId());
        } else {
            xcb_disconnect(connection);
        }
    }
    int const width = m_size.width();
    int const height = m_size.height();
    static void (*const setMouseLocked)(void*, bool) = &VistrelCallbackSetMouseLockedImpl;
    static bool (*const getMouseLocked)(void*) = &VistrelCallbackGetMouseLockedImpl;
    static float (*const getDpi)(void*) = &VistrelCallbackGetDPIImpl;
    static void (*const setWindowCaption)(void*, wchar_t const*, unsigned long long) =
        &VistrelCallbackSetWindowCaptionImpl;
    static void (*const getWindowContentPosition)(void*, int&, int&) = &VistrelCallbackGetWindowContentPositionImpl;
    m_callbackToken = enterCallbackWindow(this);
    Vistrel_StartAsyncRendering_IntoExternalWindow(
        m_renderer.get(), &VistrelRenderWindow::RendererError, m_callbackToken, &external, &width, &height, &pixelRatio,
        &setMouseLocked, &getMouseLocked, &getDpi, &setWindowCaption, &getWindowContentPosition);
    m_started = true;
    // Lines for the start's timeline: the render start returns after its first frame, the
    // window takes the world's updates after one more.
    Vistrel::Log::Information("Renderer started: its first frame rendered");
    if (!m_caption.isEmpty()) {
        setTitle(m_caption);
    }
    Vistrel_WaitForNumFramesRendered(m_renderer.get(), 1);
    Vistrel::Log::Information("Renderer started: one more frame rendered");
    // A model already loading, or the host's first model still expected, keeps the loading
    // screen until it shows.
    if (!VistrelWorldApiCore::IsLoading() && !Vistrel::Api::IsHostWorldExpected()) {
        Vistrel_ExecuteConsoleCommand(m_renderer.get(), L"g_displayLoadingScreen 0", false);
    }
    // The key left of 1 opens the in-window console (render/KeyCodes.h).
    Vistrel_SetConsoleEnabled(m_renderer.get(), true);
}

bool VistrelRenderWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Close) {
        // Qt would destroy the native window, from under the renderer's surface: hide instead.
        event->ignore();
        hide();
        emit onClosed();
        return true;
    }
    return QWindow::event(event);
}

std::uint16_t VistrelRenderWindow::rendererKey(QKeyEvent const* event) const
{
    // Qt's xcb platform gives the X key code as the native scan code; others give their own.
    std::uint32_t const xKeyCode =
        QGuiApplication::platformName() == QLatin1String("xcb") ? event->nativeScanCode() : 0;
    return RendererKeyCode(xKeyCode, event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
}

void VistrelRenderWindow::updateRenderWindowSize(QSize size)
{
    m_size = size;
    Vistrel_ResizeWindow(m_renderer.get(), size.width(), size.height());
}

void VistrelRenderWindow::windowScreenChanged(QScreen* screen)
{
    if (screen != nullptr) {
        Vistrel_UpdateRendererScaleFactor(m_renderer.get(), static_cast<float>(screen->devicePixelRatio()));
    }
}

std::pair<QPointF, QPointF> VistrelRenderWindow::convertPosition(QPointF const& position) const
{
    double const w = std::max(1, m_size.width() - 1);
    double const h = std::max(1, m_size.height() - 1);
    return {QPointF(position.x() / w, position.y() / h), position};
}

void VistrelRenderWindow::setMouseLocked(bool locked)
{
    if (locked == m_mouseLocked.exchange(locked)) {
        return;
    }
    // The renderer asks from its own thread while an editing drag holds the pointer; the
    // application's cursor is changed on the application's thread only, in the order asked.
    auto const applyCursor = [locked]() {
        if (locked) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        } else {
            QGuiApplication::restoreOverrideCursor();
        }
    };
    if (QThread::currentThread() == thread()) {
        applyCursor();
    } else {
        QMetaObject::invokeMethod(this, applyCursor, Qt::QueuedConnection);
    }
}

void VistrelRenderWindow::setCaption(wchar_t const* text)
{
    if (!m_started && text != nullptr) {
        m_caption = QString::fromWCharArray(text);
    }
}

void VistrelRenderWindow::resizeEvent(QResizeEvent* event)
{
    QWindow::resizeEvent(event);
    if (m_started) {
        updateRenderWindowSize(event->size());
    }
}

void VistrelRenderWindow::keyPressEvent(QKeyEvent* event)
{
    QWindow::keyPressEvent(event);
    std::uint16_t const code = rendererKey(event);
    if (event->modifiers().testFlag(Qt::ControlModifier) && (event->key() == Qt::Key_C || event->key() == Qt::Key_V)) {
        Vistrel_HandleKeyDown(m_renderer.get(), code, true, event->key() == Qt::Key_C ? wchar_t(241) : wchar_t(242));
        return;
    }
    QString const text = event->text();
    if (!text.isEmpty()) {
        Vistrel_HandleKeyDown(m_renderer.get(), code, true, static_cast<wchar_t>(text.at(0).unicode()));
    } else {
        Vistrel_HandleKeyDown(m_renderer.get(), code, false, wchar_t(97));
    }
}

void VistrelRenderWindow::keyReleaseEvent(QKeyEvent* event)
{
    QWindow::keyReleaseEvent(event);
    if (m_keyReleaseCallback) {
        m_keyReleaseCallback(event);
    }
    Vistrel_HandleKeyUp(m_renderer.get(), rendererKey(event));
}

void VistrelRenderWindow::mouseButton(QMouseEvent* event, bool press)
{
    std::uint16_t const button = rendererButton(event->button());
    if (button == 0) {
        return;
    }
    auto const [normalised, position] = convertPosition(event->localPos());
    Qt::MouseButtons const held = event->buttons();
    bool const left = held.testFlag(Qt::LeftButton), right = held.testFlag(Qt::RightButton),
               middle = held.testFlag(Qt::MiddleButton);
    auto const nx = static_cast<float>(normalised.x()), ny = static_cast<float>(normalised.y());
    auto const x = static_cast<float>(position.x()), y = static_cast<float>(position.y());
    if (press) {
        m_clicks.mouseDown(button, left, right, middle, nx, ny, x, y);
    } else {
        m_clicks.mouseRelease(button, left, right, middle, nx, ny, x, y);
    }
}

void VistrelRenderWindow::mousePressEvent(QMouseEvent* event)
{
    QWindow::mousePressEvent(event);
    mouseButton(event, true);
}

void VistrelRenderWindow::mouseReleaseEvent(QMouseEvent* event)
{
    QWindow::mouseReleaseEvent(event);
    mouseButton(event, false);
}

void VistrelRenderWindow::mouseMoveEvent(QMouseEvent* event)
{
    QWindow::mouseMoveEvent(event);
    QPoint const local = event->pos();
    bool const locked = m_mouseLocked;
    QPoint delta;
    bool warp = false;
    if (locked) {
        // The lock began at the last unlocked position, where the cursor is taken back to.
        if (!m_lockBegun) {
            m_lockedDeltas.begin(m_lastLocal);
            m_lockBegun = true;
        }
        delta = m_lockedDeltas.move(local, warp);
    } else {
        m_lockBegun = false;
        delta = m_hasLast ? local - m_lastLocal : QPoint();
        m_lastLocal = local;
        m_lastGlobal = event->globalPos();
    }
    if (!m_hasLast) {
        m_hasLast = true;
        return;
    }
    if (warp) {
        QCursor::setPos(m_lastGlobal);
    }
    if (delta.manhattanLength() == 0 || !m_clicks.mouseMove()) {
        return;
    }
    auto const [normalised, position] = convertPosition(event->localPos());
    Qt::MouseButtons const held = event->buttons();
    Vistrel_AddMouseDelta(m_renderer.get(), delta.x(), delta.y(), held.testFlag(Qt::LeftButton),
                          held.testFlag(Qt::RightButton), held.testFlag(Qt::MiddleButton),
                          static_cast<float>(normalised.x()), static_cast<float>(normalised.y()),
                          static_cast<float>(position.x()), static_cast<float>(position.y()), true);
}

void VistrelRenderWindow::wheelEvent(QWheelEvent* event)
{
    QWindow::wheelEvent(event);
    auto const [normalised, position] = convertPosition(event->position());
    Qt::MouseButtons const held = event->buttons();
    Vistrel_AddWheelDelta(m_renderer.get(), event->angleDelta().y(), held.testFlag(Qt::LeftButton),
                          held.testFlag(Qt::RightButton), held.testFlag(Qt::MiddleButton),
                          static_cast<float>(normalised.x()), static_cast<float>(normalised.y()),
                          static_cast<float>(position.x()), static_cast<float>(position.y()));
}

#include "moc_VistrelRenderWindow.cpp"
