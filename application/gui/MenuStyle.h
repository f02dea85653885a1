#pragma once

// The menus' style: small icons of 28 pixels, or 64 for the wide entries (a tick, the entry's
// icon and their gaps side by side). Every other metric is the widget's current style's.

#include <QProxyStyle>

class MenuStyle : public QProxyStyle {
public:
    MenuStyle(QWidget* widget, bool wideIcons);

    int pixelMetric(PixelMetric metric, QStyleOption const* option = nullptr,
                    QWidget const* widget = nullptr) const override;

private:
    bool m_wideIcons;
};
