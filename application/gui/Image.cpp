#include "Image.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace Vistrel {

Image::Image(QWidget* parent)
    : QWidget(parent)
{
    new QHBoxLayout(this);
}

void Image::setImage(QImage const& image)
{
    m_image = image;
    update();
}

void Image::setHasOpenButton(bool has)
{
    if (has) {
        m_openButton = new QPushButton(this);
        m_openButton->setObjectName(QStringLiteral("imageOpenButton"));
        m_openButton->setFlat(true);
        m_openButton->resize(32, 32);
        connect(m_openButton, &QPushButton::clicked, this, &Image::openButtonClicked);
    } else if (m_openButton != nullptr) {
        m_openButton->deleteLater();
        m_openButton = nullptr;
    }
    update();
}

void Image::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    int const w = width();
    int const h = height();
    if (m_openButton != nullptr) {
        m_openButton->move(w - 36, h - 36);
    }
    if (m_image.isNull() || h <= 0 || m_image.height() <= 0) {
        return;
    }
    float const widgetRatio = static_cast<float>(w) / static_cast<float>(h);
    float const imageRatio = static_cast<float>(m_image.width()) / static_cast<float>(m_image.height());
    QSize target(static_cast<int>(static_cast<float>(h) * imageRatio), h);
    if (imageRatio > widgetRatio) {
        target = QSize(w, static_cast<int>(static_cast<float>(w) / imageRatio));
    }
    QImage const scaled =
        m_image.scaled(target.width() - 2, target.height() - 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPoint const corner(w / 2 - target.width() / 2, h / 2 - target.height() / 2);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(QRect(corner, QSize(target.width() - 1, target.height() - 1)));
    painter.drawImage(corner + QPoint(1, 1), scaled);
}

} // namespace Vistrel

#include "moc_Image.cpp"
