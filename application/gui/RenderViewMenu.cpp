#include "RenderViewMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "Vistrel.h"
#include "logging/Log.h"
#include "tasks/MainThread.h"

namespace Vistrel::Gui {

namespace {

// The renderer's numbers of the keys the entries stand for (its key codes, as the render window
// sends them).
namespace RendererKey {
constexpr std::uint16_t Space = 49;
constexpr std::uint16_t Keypad2 = 84;
constexpr std::uint16_t Keypad4 = 86;
constexpr std::uint16_t Keypad5 = 87;
constexpr std::uint16_t Keypad6 = 88;
constexpr std::uint16_t Keypad8 = 91;
constexpr std::uint16_t Home = 115;
} // namespace RendererKey

// The menu the renderer's callback opens; the callback is a plain function.
QPointer<RenderViewMenu> gMenu;

} // namespace

RenderViewMenu::RenderViewMenu(IVistrel* renderer, QAction* screenshot, QAction* help, QWidget* parent)
    : QObject(parent)
    , m_renderer(renderer)
    , m_menu(new QMenu(parent))
{
    m_menu->setObjectName(QStringLiteral("renderViewMenu"));
    QMenu* views = m_menu->addMenu(tr("Standard Views"));
    views->setObjectName(QStringLiteral("standardViewsMenu"));
    struct View {
        char const* text;
        std::uint16_t key;
    };
    for (View const& view :
         {View{QT_TR_NOOP("Front"), RendererKey::Keypad2}, View{QT_TR_NOOP("Back"), RendererKey::Keypad8},
          View{QT_TR_NOOP("Left"), RendererKey::Keypad4}, View{QT_TR_NOOP("Right"), RendererKey::Keypad6},
          View{QT_TR_NOOP("Top"), RendererKey::Keypad5}}) {
        views->addAction(tr(view.text), this, [this, key = view.key] { pressKey(key); });
    }
    m_menu->addAction(tr("Reset Sun"), this, [this] { pressKey(RendererKey::Home); });
    m_menu->addAction(tr("Walk / Fly"), this, [this] { pressKey(RendererKey::Space); });
    m_menu->addSeparator();
    if (screenshot != nullptr) {
        m_menu->addAction(tr("Screenshot"), screenshot, &QAction::trigger);
    }
    if (help != nullptr) {
        // The toolbar's help button is checkable: the entry opens the panel, or closes it.
        m_menu->addAction(tr("Help"), help, &QAction::trigger);
    }
    gMenu = this;
    if (m_renderer != nullptr) {
        VistrelResult const registered =
            Vistrel_RegisterContextMenuOpenCallback(m_renderer, &RenderViewMenu::onRendererRequest);
        if (registered != OK) {
            Log::Warning("The render view's context menu is not available: the renderer answered {}",
                         static_cast<int>(registered));
        }
    }
}

RenderViewMenu::~RenderViewMenu()
{
    if (m_renderer != nullptr) {
        Vistrel_RegisterContextMenuOpenCallback(m_renderer, nullptr);
    }
    if (gMenu == this) {
        gMenu = nullptr;
    }
}

void RenderViewMenu::popup(QPoint const& at)
{
    m_menu->popup(at);
}

void RenderViewMenu::onRendererRequest()
{
    // Called within the renderer's input call: the menu opens once that call has returned, where
    // the pointer is then.
    InvokeOnMainThread(
        [] {
            if (gMenu) {
                gMenu->popup(QCursor::pos());
            }
        },
        true);
}

void RenderViewMenu::pressKey(std::uint16_t key)
{
    if (m_renderer == nullptr) {
        return;
    }
    Vistrel_HandleKeyDown(m_renderer, key, false, wchar_t(0));
    Vistrel_HandleKeyUp(m_renderer, key);
}

} // namespace Vistrel::Gui

#include "moc_RenderViewMenu.cpp"
