#include "Color.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ColorView.h"
#include "CustomColorDialog.h"
#include "StyleProperties.h"

namespace Vistrel {

QColor RGBAToQColor(RGBA const& colour)
{
    return QColor(colour.r, colour.g, colour.b, colour.a);
}

RGBA QColorToRGBA(QColor const& colour)
{
    return RGBA{static_cast<unsigned char>(colour.red()), static_cast<unsigned char>(colour.green()),
                static_cast<unsigned char>(colour.blue()), static_cast<unsigned char>(colour.alpha())};
}

Color::Color(QWidget* parent)
    : QComboBox(parent)
    , m_dialog(nullptr)
{
    setObjectName(QStringLiteral("colorFrame"));
    auto* inner = new QWidget(this);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(3, 3, 24, 4);
    column->addWidget(new ColorView(m_color, inner));
    applyProperty(this, "class", QStringLiteral("colorPicker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(inner);
    m_dialog = new CustomColorDialog(this, [this] { emit onDeactivate(); });
    m_dialog->setOption(QColorDialog::NoButtons);
    m_dialog->setOption(QColorDialog::DontUseNativeDialog);
    m_dialog->setModal(false);
    m_dialog->setWindowModality(Qt::NonModal);
    connect(m_dialog, &QColorDialog::currentColorChanged, this, &Color::onColorChanged);
    connect(m_dialog, &QDialog::rejected, this, &Color::restoreColor);
}

void Color::setColor(QColor const& color)
{
    onColorChanged(color);
}

void Color::onColorChanged(QColor color)
{
    m_color = color;
    update();
    for (QWidget* child : findChildren<ColorView*>()) {
        child->update();
    }
    emit changed();
}

void Color::restoreColor()
{
    if (m_dialog->result() != QDialog::Accepted) {
        onColorChanged(m_previousColor);
    }
}

void Color::mousePressEvent(QMouseEvent*)
{
    m_dialog->setCurrentColor(m_color);
    m_previousColor = m_color;
    m_dialog->setResult(QDialog::Accepted);
    m_dialog->show();
}

} // namespace Vistrel

#include "moc_Color.cpp"
