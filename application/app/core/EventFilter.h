#pragma once

// An event filter around a function: the function sees the watched object and the event and
// answers true when it consumes the event. The filter is a child of the object it watches and
// goes with it. Main thread only.

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace Vistrel::Gui {

class EventFilter : public QObject {
public:
    using Function = std::function<bool(QObject*, QEvent*)>;

    EventFilter(QObject* parent, Function function)
        : QObject(parent)
        , m_function(std::move(function))
    {
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        return m_function(object, event) || QObject::eventFilter(object, event);
    }

    // Installs on `target` a filter that calls `function(widget, event)` only for events of class
    // EventT on objects of class WidgetT; returns the filter.
    template <class EventT, class WidgetT, class F>
    static EventFilter* Create(QObject* target, F const& function)
    {
        auto* filter = new EventFilter(target, [function](QObject* object, QEvent* event) {
            auto* widget = qobject_cast<WidgetT*>(object);
            auto* typed = dynamic_cast<EventT*>(event);
            return widget != nullptr && typed != nullptr && function(widget, typed);
        });
        target->installEventFilter(filter);
        return filter;
    }

private:
    Function m_function;
};

} // namespace Vistrel::Gui
