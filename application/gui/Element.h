#pragma once

// Panels built in code: an Element is a widget, a box layout or (neither) a stretch; Row and
// Column nest them in one expression. Layouts made here have margins 0 and spacing 8. Copies
// refer to the same widget and layout; Qt's parent chain owns them once placed. Main thread.

#include <QBoxLayout>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace Vistrel::Gui {

class Element {
public:
    enum class Direction { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    Element(std::nullptr_t = nullptr) {}
    Element(QWidget* widget) { setWidget(widget); }
    template <class T>
    Element(QPointer<T> const& widget)
        : Element(static_cast<QWidget*>(widget.data()))
    {
    }

    // A row (horizontal, appended left to right) or column (vertical, top to bottom) of the
    // arguments: widgets, nullptr (a stretch) or elements.
    template <class... Items>
    static Element Row(Items&&... items)
    {
        Element row;
        (row.add(Direction::Right, Element(std::forward<Items>(items)), 0), ...);
        return row;
    }
    template <class... Items>
    static Element Column(Items&&... items)
    {
        Element column;
        (column.add(Direction::Bottom, Element(std::forward<Items>(items)), 0), ...);
        return column;
    }

    // An element with a widget goes in with the stretch, one with a layout as that layout, an
    // empty one as a stretch of factor 1.
    void add(Direction direction, Element const& element, int stretch);
    void add(Element const& element, int stretch) { add(direction(), element, stretch); }
    // Right for a horizontal layout, else Bottom.
    Direction direction() const;
    // The layout, a new vertical one (set on the widget) when there is none.
    QLayout* layout();
    // The widget, a new plain one without parent holding the layout when there is none.
    QWidget* widget();
    void setWidget(QWidget* widget);
    void setLayout(QLayout* layout);
    // The layout as a T; a layout of the other orientation becomes the first item of a new T.
    template <class T>
    T* getLayout()
    {
        if (auto* same = qobject_cast<T*>(m_layout.data())) {
            return same;
        }
        auto* made = new T();
        made->setContentsMargins(0, 0, 0, 0);
        made->setSpacing(8);
        if (QLayout* previous = m_layout.data()) {
            if (m_widget != nullptr && m_widget->layout() == previous) {
                // A widget holds one layout for good: the old one's items move into a new inner
                // layout of its orientation, which becomes the first item.
                QBoxLayout* inner = qobject_cast<QHBoxLayout*>(previous) != nullptr
                                        ? static_cast<QBoxLayout*>(new QHBoxLayout())
                                        : static_cast<QBoxLayout*>(new QVBoxLayout());
                inner->setContentsMargins(previous->contentsMargins());
                inner->setSpacing(previous->spacing());
                while (QLayoutItem* item = previous->takeAt(0)) {
                    inner->addItem(item);
                }
                delete previous;
                previous = inner;
            }
            made->addLayout(previous, 0);
        }
        setLayout(made);
        return made;
    }

private:
    QPointer<QWidget> m_widget;
    QPointer<QLayout> m_layout;
};

} // namespace Vistrel::Gui
