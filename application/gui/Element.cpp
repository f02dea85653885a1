#include "Element.h"

namespace Vistrel::Gui {

namespace {

void put(QBoxLayout* layout, int stretch, bool front, QWidget* widget, QLayout* inner)
{
    int const index = front ? 0 : layout->count();
    if (widget != nullptr) {
        layout->insertWidget(index, widget, stretch);
    } else if (inner != nullptr) {
        layout->insertLayout(index, inner, stretch);
    } else {
        layout->insertStretch(index, 1);
    }
}

} // namespace

void Element::add(Direction direction, Element const& element, int stretch)
{
    bool const horizontal = direction == Direction::Left || direction == Direction::Right;
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(getLayout<QHBoxLayout>())
                                    : static_cast<QBoxLayout*>(getLayout<QVBoxLayout>());
    bool const front = direction == Direction::Left || direction == Direction::Top;
    put(layout, stretch, front, element.m_widget.data(), element.m_layout.data());
}

Element::Direction Element::direction() const
{
    return qobject_cast<QHBoxLayout*>(m_layout.data()) != nullptr ? Direction::Right : Direction::Bottom;
}

QLayout* Element::layout()
{
    if (m_layout == nullptr) {
        auto* made = new QVBoxLayout();
        made->setContentsMargins(0, 0, 0, 0);
        made->setSpacing(8);
        setLayout(made);
    }
    return m_layout.data();
}

QWidget* Element::widget()
{
    if (m_widget == nullptr) {
        m_widget = new QWidget();
        if (m_layout != nullptr) {
            m_widget->setLayout(m_layout.data());
        }
    }
    return m_widget.data();
}

void Element::setWidget(QWidget* widget)
{
    m_widget = widget;
    if (widget == nullptr) {
        return;
    }
    if (m_layout != nullptr) {
        widget->setLayout(m_layout.data());
    } else {
        m_layout = widget->layout();
    }
}

void Element::setLayout(QLayout* layout)
{
    m_layout = layout;
    if (m_widget != nullptr && layout != nullptr) {
        m_widget->setLayout(layout);
    }
}

} // namespace Vistrel::Gui
