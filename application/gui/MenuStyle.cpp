#include "MenuStyle.h"

#include <QStyleFactory>
#include <QWidget>

MenuStyle::MenuStyle(QWidget* widget, bool wideIcons)
    : QProxyStyle(QStyleFactory::create(widget->style()->objectName()))
    , m_wideIcons(wideIcons)
{
    // A widget does not own the style it is given: this one goes with its widget.
    setParent(widget);
}

int MenuStyle::pixelMetric(PixelMetric metric, QStyleOption const* option, QWidget const* widget) const
{
    if (metric == PM_SmallIconSize) {
        return m_wideIcons ? 64 : 28;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
