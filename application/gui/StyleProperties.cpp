/*
 * Keeps the "hover" property of widgets in step with the cursor and makes style sheets notice
 * property changes. RefreshHoverStates queues one task, which finds the widget under the cursor,
 * compares its chain of parents with the set hovered before, and calls SetHoverState for the
 * differences. That set and the last widget live in one static state between runs. When the
 * application is not active, the whole set is cleared instead.
 */
#include "StyleProperties.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <set>

#include "qt/QObjectContains.h"
#include "tasks/Dispatch.h"

namespace Vistrel::Gui {

namespace {

struct HoverRefresher {
    Task<void> task;
    std::set<QPointer<QWidget>> hovered;
    QPointer<QWidget> lastWidget;
};

HoverRefresher& refresher()
{
    static HoverRefresher state;
    return state;
}

// With a popup or modal window open, only widgets that it contains may gain hover; with none, any
// widget may.
bool allowed(QWidget const* widget, QWidget const* blocking)
{
    return widget != nullptr && (blocking == nullptr || QObjectContains(blocking, widget));
}

void refreshInactive(HoverRefresher& state)
{
    for (QPointer<QWidget> const& widget : state.hovered) {
        SetHoverState(widget.data(), false);
    }
    // Forgetting lastWidget matters: otherwise the next active pass over the same widget would
    // return early and leave it without hover.
    state = HoverRefresher();
}

void refreshActive(HoverRefresher& state)
{
    QWidget* blocking = QApplication::activePopupWidget();
    if (blocking == nullptr) {
        blocking = QApplication::activeModalWidget();
    }
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (!allowed(under, blocking)) {
        under = nullptr;
    }
    if (under == state.lastWidget.data()) {
        return;
    }
    state.lastWidget = under;
    std::set<QWidget*> chain;
    for (QWidget* widget = under; widget != nullptr; widget = widget->parentWidget()) {
        if (allowed(widget, blocking)) {
            chain.insert(widget);
        }
        // Qt::Popup includes the Qt::Window bit, so the climb ends at the first top-level window,
        // itself included, and does not pass from a dialog to its owner.
        if ((widget->windowFlags() & Qt::Popup) != 0) {
            break;
        }
    }
    std::set<QPointer<QWidget>> kept;
    for (QPointer<QWidget> const& entry : state.hovered) {
        QWidget* const widget = entry.data();
        if (widget == nullptr) {
            continue;
        }
        // Erasing leaves in chain just the widgets that are newly hovered. With A and B hovered
        // before and a chain of A and C, A is kept, B is cleared here and C is set below. A widget
        // outside the blocking window keeps its hover and stays in the set, so that a later pass
        // can clear it.
        if (chain.erase(widget) != 0 || !allowed(widget, blocking)) {
            kept.insert(entry);
        } else {
            SetHoverState(widget, false);
        }
    }
    for (QWidget* widget : chain) {
        SetHoverState(widget, true);
        kept.insert(QPointer<QWidget>(widget));
    }
    state.hovered = std::move(kept);
}

} // namespace

void SetHoverState(QWidget* widget, bool hovered)
{
    if (widget == nullptr) {
        return;
    }
    // Set even when the property already matches, as Qt may have changed the attribute by itself.
    widget->setAttribute(Qt::WA_UnderMouse, hovered);
    if (widget->property("hover").toBool() == hovered) {
        return;
    }
    widget->setProperty("hover", hovered ? QVariant(true) : QVariant());
    // Without WA_Hover the property still changes, but the cost of evaluating the sheet again is
    // spared.
    if (widget->testAttribute(Qt::WA_Hover)) {
        RefreshStylesheet(widget);
    }
}

void RefreshHoverStates()
{
    // Hover stays frozen while a mouse button is held, for instance during a drag.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    HoverRefresher& state = refresher();
    // A pending task reads the cursor when it runs, so further requests before then add nothing.
    if (state.task.isActive()) {
        return;
    }
    state.task = DispatchTask([] {
        HoverRefresher& current = refresher();
        if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
            refreshActive(current);
        } else {
            refreshInactive(current);
        }
    });
}

void SetStyleProperty(QWidget* widget, char const* name, bool on)
{
    widget->setProperty(name, on ? QVariant(true) : QVariant());
    RefreshStyle(widget);
}

void RefreshStyle(QWidget* widget)
{
    if (widget == nullptr) {
        return;
    }
    // Qt does not match property selectors again when a dynamic property changes; unpolish and
    // polish make it do so.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void RefreshStylesheet(QWidget* widget)
{
    if (widget != nullptr) {
        widget->setStyleSheet(widget->styleSheet());
    }
}

} // namespace Vistrel::Gui

void applyProperty(QWidget* widget, char const* name, QVariant const& value)
{
    widget->setProperty(name, value);
    Vistrel::Gui::RefreshStyle(widget);
}

void setWindowsStyle(QWidget* widget)
{
    // Shared by every widget that asks for it and never deleted: Qt does not own a style set
    // with setStyle.
    static QStyle* const windows = QStyleFactory::create(QStringLiteral("Windows"));
    widget->setStyle(windows);
}

void activate(QWidget* widget)
{
    widget->showNormal();
    widget->activateWindow();
    widget->raise();
}

void deactivate(QWidget* widget)
{
    widget->hide();
}
