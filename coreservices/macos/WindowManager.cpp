#include "macos/WindowManager.h"

#include <list>
#include <map>
#include <memory>
#include <set>

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "base/Ptr.h"
#include "logging/Log.h"
#include "macos/GuiToolkitStandIns.h"
#include "macos/MacOSWindows.h"
#include "tasks/Dispatch.h"

namespace Vistrel {

namespace {

int NativeLevelOf(Gui::WindowManager::Level level)
{
    switch (level) {
    case Gui::WindowManager::Floating:
        return 3;
    case Gui::WindowManager::ModalPanel:
        return 8;
    case Gui::WindowManager::Status:
        return 25;
    default:
        return 0;
    }
}

} // namespace

template <>
Dependency<Gui::WindowManager> Instantiate<Gui::WindowManager>()
{
    class Implementation : public Gui::WindowManager {
    public:
        Implementation()
        {
            m_state.active = MacOS::CurrentWindowSystem().isApplicationActive();
            if (QGuiApplication* application = MacOS::Application()) {
                QObject::connect(application, &QGuiApplication::applicationStateChanged, &m_context,
                                 [this](Qt::ApplicationState) { refresh(); });
            }
        }

        // The item is refreshed from a copy: making the native window can activate the
        // application, whose state change rebuilds the table under a reference into it.
        bool refresh(QWidget* widget) override
        {
            auto const it = m_state.items.find(widget);
            if (it == m_state.items.end()) {
                return false;
            }
            Item const item = it->second;
            return refreshState(item);
        }

        void setLevel(QWidget* widget, Level level) override
        {
            Item const item{widget, level};
            m_state.items[widget] = item;
            refreshState(item);
        }

        int windowId(QWidget* widget) override
        {
            return widget != nullptr ? MacOS::CurrentWindowSystem().windowNumber(*widget) : 0;
        }

        void addHostProcess(int processId) override { m_state.hostProcessId = processId; }

        void orderWindows(int lower, int upper) override
        {
            MacOS::WindowSystem& system = MacOS::CurrentWindowSystem();
            if (QWindow* upperWindow = MacOS::Window(upper)) {
                system.orderAbove(*upperWindow, lower);
            } else if (QWindow* lowerWindow = MacOS::Window(lower)) {
                system.orderBelow(*lowerWindow, upper);
            } else {
                Log::Warning("Failed to reorder windows");
            }
        }

    private:
        struct Item {
            QPointer<QWidget> widget;
            Level level = Normal;

            // By level, then by the widget's address.
            bool operator<(Item const& other) const
            {
                if (level != other.level) {
                    return level < other.level;
                }
                return widget.data() < other.widget.data();
            }
        };

        // The native window of the widget, or null.
        QWindow* windowFrom(QWidget& widget) const
        {
            int const number = MacOS::CurrentWindowSystem().windowNumber(widget);
            return number != 0 ? MacOS::Window(number) : nullptr;
        }

        bool refreshState(Item const& item)
        {
            QWidget* widget = item.widget.data();
            if (widget == nullptr) {
                return false;
            }
            QWindow* window = windowFrom(*widget);
            if (window == nullptr) {
                return true;
            }
            int const wanted = NativeLevelOf(m_state.active ? item.level : Normal);
            MacOS::WindowSystem& system = MacOS::CurrentWindowSystem();
            if (system.level(*window) != wanted) {
                system.setLevel(*window, wanted);
            }
            return true;
        }

        void refresh()
        {
            MacOS::WindowSystem& system = MacOS::CurrentWindowSystem();
            bool active = system.isApplicationActive();
            if (!active && m_state.hostProcessId != 0) {
                active = system.isProcessActive(m_state.hostProcessId);
                if (!m_state.refreshTimer) {
                    m_state.refreshTimer = OnInterval([this] { refresh(); }, 1.0);
                }
            } else {
                m_state.refreshTimer.reset();
            }
            if (active == m_state.active) {
                return;
            }
            m_state.active = active;

            std::set<Item> living;
            for (auto const& [widget, item] : m_state.items) {
                if (!item.widget.isNull()) {
                    living.insert(item);
                }
            }
            m_state.items.clear();
            for (Item const& item : living) {
                m_state.items[item.widget.data()] = item;
                refreshState(item);
            }

            if (!m_state.active) {
                std::list<int> numbers;
                if (int const host = system.frontWindowOfProcess(m_state.hostProcessId); host != 0) {
                    numbers.push_back(host);
                }
                for (Item const& item : living) {
                    QWidget* widget = item.widget.data();
                    if ((numbers.empty() || item.level > Normal) && widget != nullptr && widget->isVisible()) {
                        if (int const number = windowId(widget); number != 0) {
                            numbers.push_back(number);
                        }
                    }
                }
                MacOS::ReorderWindowsById(numbers);
            }
            detail::RefreshHoverStates();
        }

        struct {
            std::map<QWidget*, Item> items;
            bool active = false;
            int hostProcessId = 0;
            std::shared_ptr<void> refreshTimer;
        } m_state;
        // Ends the subscription to the application state with the service.
        QObject m_context;
    };
    return Dependency<Gui::WindowManager>(Create<Gui::WindowManager, Implementation>());
}

} // namespace Vistrel
