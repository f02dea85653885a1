#pragma once

// A colour swatch: a press opens a floating colour dialog whose choice applies live, while the
// user moves through it, and is undone when the dialog is cancelled (Escape). The dialog closes,
// keeping the colour, when it stops being the active window or on a double-click. changed() is
// emitted for every change. Main thread.

#include <QColor>
#include <QComboBox>

#include "Include/Shared/RGBA.h"

class CustomColorDialog;

namespace Vistrel {

QColor RGBAToQColor(RGBA const& colour);
RGBA QColorToRGBA(QColor const& colour);

class Color : public QComboBox {
    Q_OBJECT
public:
    explicit Color(QWidget* parent);

    QColor color() const { return m_color; }
    // As if the dialog had chosen it.
    void setColor(QColor const& color);
    CustomColorDialog* dialog() const { return m_dialog; }

signals:
    void changed();
    void onDeactivate();

private slots:
    void onColorChanged(QColor color);
    void restoreColor();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor m_color = QColorConstants::Cyan;
    QColor m_previousColor;
    CustomColorDialog* m_dialog;
};

} // namespace Vistrel
