#include "ColorView.h"

#include <QPaintEvent>
#include <QPainter>

ColorView::ColorView(QColor const& color, QWidget* parent)
    : QWidget(parent)
    , m_color(&color)
{
}

void ColorView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QRect const area = event->rect();
    painter.setClipRect(area, Qt::ReplaceClip);
    painter.fillRect(QRect(QPoint(0, 0), area.size()), QBrush(*m_color));
}
