#pragma once

// Widget<T>: any Qt widget class whose owner subscribes to hover changes (the "hover" property
// that the hover refresh maintains) and left clicks through events instead of signals. With a
// subscriber on onClicked a left-button release is taken here and T's own handling (a push
// button's clicked signal) does not run. Main thread.

#include <QDialog>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <utility>

#include "StyleProperties.h"
#include "macos/WindowManager.h"
#include "tasks/Event.h"

namespace Vistrel::Gui {

template <class T>
class Widget : public T {
public:
    template <class... Args>
    explicit Widget(Args&&... args)
        : T(std::forward<Args>(args)...)
    {
        T::setAttribute(Qt::WA_Hover);
    }
    ~Widget() override = default;

    bool isHovered() const { return T::property("hover").toBool(); }

    Event<bool> onHoverChanged;
    Event<> onClicked;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "hover") {
            onHoverChanged.fire(isHovered());
        }
        return T::event(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && onClicked.subscribers() > 0) {
            onClicked.fire();
            return;
        }
        T::mouseReleaseEvent(e);
    }
};

// A flat push button with the pointing-hand cursor.
class Button : public Widget<QPushButton> {
public:
    template <class... Args>
    explicit Button(Args&&... args)
        : Widget<QPushButton>(std::forward<Args>(args)...)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }
    ~Button() override = default;
};

// A line edit whose style property "empty" follows its text (set at once and on every change,
// from code too), so the sheets can draw an empty field's placeholder look.
class LineEdit : public Widget<QLineEdit> {
public:
    template <class... Args>
    explicit LineEdit(Args&&... args)
        : Widget<QLineEdit>(std::forward<Args>(args)...)
    {
        auto const markEmpty = [this] { SetStyleProperty(this, "empty", text().isEmpty()); };
        QObject::connect(this, &QLineEdit::textChanged, markEmpty);
        markEmpty();
    }
    ~LineEdit() override = default;
};

// A dialog that tells when it is shown (after its window level has been applied again) and when
// it is hidden.
class Dialog : public Widget<QDialog> {
public:
    template <class... Args>
    explicit Dialog(Args&&... args)
        : Widget<QDialog>(std::forward<Args>(args)...)
    {
    }
    ~Dialog() override = default;

    Event<> onShown;
    Event<> onHidden;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            Dependency<WindowManager>()->refresh(this);
            onShown.fire();
        } else if (e->type() == QEvent::Hide) {
            onHidden.fire();
        }
        return Widget<QDialog>::event(e);
    }
};

} // namespace Vistrel::Gui
