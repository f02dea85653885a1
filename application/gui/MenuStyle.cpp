#include "MenuStyle.h"

#include <QStyleFactory>
#include <QWidget>

MenuStyle::MenuStyle(QWidget* widget, bool wideIcons)
    : QProxyStyle(QStyleFactory::create(widget->style()->objectName()))
    , m_wideIcons(wideIcons)
{
}

int MenuStyle::pixelMetric(PixelMetric metric, QStyleOption const* option, QWidget const* widget) const
{
    if (metric == PM_SmallIconSize) {
        return m_wideIcons ? 64 : 28;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
