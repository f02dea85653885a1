#include "assets/AssetPopup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Vistrel::Gui {

AssetPopup::AssetPopup(Ptr<Assets::AssetData> asset, QWidget* parent)
    : AssetItem(std::move(asset), parent)
{
    setObjectName(QStringLiteral("AssetPopup"));
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(269, 134);
    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(4, 4, 4, 4);
    auto* name = new QLabel(m_asset ? QString(m_asset->name) : QString(), this);
    name->setObjectName(QStringLiteral("name"));
    auto* category = new QLabel(m_asset && m_asset->category ? QString(m_asset->category->name) : QString(), this);
    category->setObjectName(QStringLiteral("category"));
    auto* description = new QLabel(m_asset ? QString(m_asset->description) : QString(), this);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    texts->addWidget(name);
    texts->addWidget(category);
    texts->addWidget(description, 1);
    m_box->addLayout(texts, 1);
}

void AssetPopup::showAt(QPoint const& point)
{
    move(point);
    show();
}

bool AssetPopup::event(QEvent* event)
{
    if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->pos().x() > ItemSize() + 2) {
        close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && static_cast<QMouseEvent*>(event)->pos().x() <= ItemSize() && onClicked.subscribers() > 0) {
        onClicked.fire();
        close();
        return true;
    }
    return AssetItem::event(event);
}

void AssetPopup::wheelEvent(QWheelEvent*)
{
    close();
}

} // namespace Vistrel::Gui
