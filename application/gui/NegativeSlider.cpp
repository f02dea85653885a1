/*
 * Shifts positions so that the base slider starts at zero when the minimum is negative.
 */
#include "NegativeSlider.h"

#include <QEvent>

#include <algorithm>

namespace Vistrel {

NegativeSlider::NegativeSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
}

void NegativeSlider::setMinimum(int minimum)
{
    // A minimum of -50 gives an offset of -50 and a base minimum of 0, so value 10 is stored as
    // 60. A minimum of 5 leaves the offset at 0.
    m_offset = std::min(0, minimum);
    QSlider::setMinimum(minimum - m_offset);
}

void NegativeSlider::setMaximum(int maximum)
{
    QSlider::setMaximum(maximum - m_offset);
}

void NegativeSlider::setValue(int value)
{
    QSlider::setValue(value - m_offset);
}

bool NegativeSlider::event(QEvent* event)
{
    if (isEnabled()) {
        if (event->type() == QEvent::Enter) {
            setProperty("hover", true);
        } else if (event->type() == QEvent::Leave) {
            setProperty("hover", false);
        }
    }
    return QSlider::event(event);
}

} // namespace Vistrel

#include "moc_NegativeSlider.cpp"
