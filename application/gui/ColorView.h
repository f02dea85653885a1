#pragma once

// Paints the swatch: the colour it is given the address of (not owned) over its whole area.

#include <QWidget>

class ColorView : public QWidget {
public:
    ColorView(QColor const& color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor const* m_color;
};
