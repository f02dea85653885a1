#include "assets/AssetItem.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace Vistrel::Gui {

namespace {

QPixmap DrawStar(bool favorite)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        double const radius = i % 2 == 0 ? 22.0 : 9.0;
        double const angle = -M_PI / 2 + i * M_PI / 5;
        QPointF const point(24 + radius * std::cos(angle), 24 + radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(QPen(QColor(230, 140, 0), 3));
    painter.setBrush(favorite ? QColor(255, 170, 0) : QColor(255, 255, 255, 180));
    painter.drawPath(star);
    return pixmap;
}

// The two stars, drawn once per process.
QPixmap GetFavoritePixmap(bool favorite)
{
    static QPixmap const on = DrawStar(true);
    static QPixmap const off = DrawStar(false);
    return favorite ? on : off;
}

} // namespace

AssetItem::AssetItem(Ptr<Assets::AssetData> asset, QWidget* parent)
    : Widget<QFrame>(parent)
    , m_asset(std::move(asset))
{
    setObjectName(QStringLiteral("AssetItem"));
    setupUi();
}

void AssetItem::setupUi()
{
    m_box = new QHBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    m_thumbnail = new QLabel(QCoreApplication::translate("QFrame", "Loading…"), this);
    m_thumbnail->setObjectName(QStringLiteral("thumbnail"));
    m_thumbnail->setFixedSize(ItemSize(), ItemSize());
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_box->addWidget(m_thumbnail);

    m_favorite = new Widget<QLabel>(this);
    m_favorite->setObjectName(QStringLiteral("favorite"));
    m_favorite->onClicked([this] {
        if (m_asset) {
            m_asset->setFavorite(!m_asset->isFavorite());
        }
        updateUi();
        favoriteChanged.fire();
    });
    m_favorite->setScaledContents(true);
    m_favorite->setStyleSheet(QStringLiteral("background:none;border:none;"));
    m_favorite->setGeometry(4, 4, 24, 24);
    onHoverChanged([this](bool) { updateUi(); });
    updateUi();
}

void AssetItem::updateUi()
{
    bool const favorite = m_asset && m_asset->isFavorite();
    m_favorite->setPixmap(GetFavoritePixmap(favorite));
    m_favorite->setVisible(isHovered() || favorite);
}

void AssetItem::setThumbnail(std::filesystem::path const& file)
{
    QPixmap const pixmap(QString::fromStdString(file.string()));
    m_thumbnail->setScaledContents(true);
    m_thumbnail->setPixmap(pixmap.scaled(ItemSize(), ItemSize(), Qt::IgnoreAspectRatio));
}

void AssetItem::paintEvent(QPaintEvent* event)
{
    if (!m_thumbnailTask && m_asset) {
        QPointer<AssetItem> const self(this);
        m_thumbnailTask = m_asset->getThumbnail(Assets::PreferCache).then([self](std::filesystem::path const& file) {
            if (self) {
                self->setThumbnail(file);
            }
        });
        Task<void>(m_thumbnailTask).onReject([](std::exception const&) {});
    }
    Widget<QFrame>::paintEvent(event);
}

} // namespace Vistrel::Gui
