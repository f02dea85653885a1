/*
 * Builds a column of caption, slider and a row of names, and keeps the slider's range equal to the
 * indices of the names. setNames deletes the old row with its labels before it makes a new one.
 * The position is held by the QSlider alone, whose valueChanged is passed on as
 * currentIndexChanged.
 */
#include "Slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <QtDebug>

namespace Vistrel {

Slider::Slider(QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    m_caption->setObjectName(QStringLiteral("sliderText"));
    m_slider->setObjectName(QStringLiteral("sliderSlider"));
    // Leaves 0 as the sole position until setNames supplies names; QSlider's default range would
    // run to 99.
    m_slider->setRange(0, 0);
    m_slider->setPageStep(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_slider);
    connect(m_slider, &QSlider::valueChanged, this, &Slider::onSliderChanged);
}

QString Slider::text() const
{
    return m_caption->text();
}

void Slider::setText(QString const& text)
{
    m_caption->setText(text);
}

int Slider::currentIndex() const
{
    return m_slider->value();
}

void Slider::setCurrentIndex(int index)
{
    m_slider->setValue(index);
}

void Slider::setPageStep(int step)
{
    m_slider->setPageStep(step);
}

void Slider::setNames(QStringList const& names)
{
    m_names = names;
    if (m_namesWidget != nullptr) {
        layout()->removeWidget(m_namesWidget);
        delete m_namesWidget;
        m_namesWidget = nullptr;
    }
    // Clamps the position to 0, so a new list starts at its first name. If the position was not 0,
    // currentIndexChanged fires here, when names() already returns the new list but its labels do
    // not exist yet.
    m_slider->setMaximum(0);
    if (names.size() < 2) {
        qWarning().noquote() << "Vistrel::Slider::setNames(): too small number of names, should be 2 or more: "
                                    + QString::number(names.size());
        return;
    }
    m_namesWidget = new QWidget(this);
    auto* row = new QHBoxLayout(m_namesWidget);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // Stretch goes between labels only, so the outer two stay at the row's ends.
            row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        }
        auto* label = new QLabel(names[i], m_namesWidget);
        label->setObjectName(QStringLiteral("sliderNames"));
        row->addWidget(label);
    }
    layout()->addWidget(m_namesWidget);
    m_slider->setRange(0, static_cast<int>(names.size()) - 1);
}

void Slider::onSliderChanged()
{
    emit currentIndexChanged();
}

} // namespace Vistrel

#include "moc_Slider.cpp"
