#include "assets/AssetListView.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <vector>

#include "assets/AssetPopup.h"
#include "tasks/MainThread.h"

namespace Vistrel::Gui {

namespace {

constexpr int ItemMinHorizontalCount = 1;
constexpr int Step = 136;

} // namespace

AssetListView::AssetListView(QScrollArea* area)
    : QWidget(area->viewport())
    , m_area(area)
{
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { m_popupTimer.reset(); });
}

int AssetListView::areaWidth() const
{
    return m_area->viewport()->width();
}

void AssetListView::setList(Assets::AssetSet const& assets)
{
    for (Heap<Item> const& item : m_items) {
        if (item->widget) {
            item->widget->deleteLater();
        }
    }
    m_items.clear();
    m_area->verticalScrollBar()->setValue(0);
    std::map<std::string, std::vector<Ptr<Assets::AssetData>>> groups;
    for (Ptr<Assets::AssetData> const& asset : assets) {
        if (asset) {
            groups[asset->category ? std::string(asset->category->name) : std::string()].push_back(asset);
        }
    }
    for (auto& [name, group] : groups) {
        std::sort(group.begin(), group.end(), [](auto const& a, auto const& b) {
            return static_cast<std::string const&>(a->name) < static_cast<std::string const&>(b->name);
        });
        for (Ptr<Assets::AssetData> const& asset : group) {
            Heap<Item> item;
            item->asset = asset;
            m_items.push_back(item);
        }
    }
    resize(sizeHint());
    update();
}

int AssetListView::columns() const
{
    return std::max(ItemMinHorizontalCount, (areaWidth() - 6) / Step);
}

int AssetListView::rows() const
{
    int const count = static_cast<int>(m_items.size());
    return count / columns() + (count % columns() != 0 ? 1 : 0);
}

QSize AssetListView::sizeHint() const
{
    if (m_items.empty()) {
        return QWidget::sizeHint();
    }
    return QSize(areaWidth() - 10, rows() * Step - 4);
}

void AssetListView::resizeEvent(QResizeEvent* event)
{
    for (Heap<Item> const& item : m_items) {
        if (item->widget) {
            item->widget->hide();
        }
    }
    // An empty grid has the plain widget's hint, which is no size (-1 x -1): no minimum then.
    setMinimumSize(sizeHint().expandedTo(QSize(0, 0)));
    QWidget::resizeEvent(event);
}

void AssetListView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (rows() == 0) {
        return;
    }
    int const right = areaWidth() - 10;
    int const scroll = m_area->verticalScrollBar()->value();
    int const bandTop = scroll - Step;
    int const bandBottom = scroll + std::max(m_area->verticalScrollBar()->pageStep(), m_area->viewport()->height());
    int x = 0;
    int y = 0;
    for (Heap<Item> const& item : m_items) {
        if (y >= bandTop && y < bandBottom) {
            if (!item->widget) {
                auto* tile = new AssetItem(item->asset, this);
                item->widget = tile;
                Ptr<Assets::AssetData> const asset = item->asset;
                std::weak_ptr<Item> const weak = item.weak();
                tile->onClicked([this, asset] { assetClicked.fire(asset); });
                tile->favoriteChanged([this, asset] { favoriteChanged.fire(asset); });
                tile->onHoverChanged([this, weak](bool hovered) {
                    if (std::shared_ptr<Item> const held = weak.lock()) {
                        onHover(Heap<Item>::Adopt(held), hovered);
                    }
                });
            }
            if (item->widget->pos() != QPoint(x, y) || !item->widget->isVisible()) {
                item->widget->move(x, y);
                item->widget->show();
            }
        }
        x += Step;
        if (right - AssetItem::ItemSize() < x) {
            y += Step;
            x = 0;
        }
    }
}

void AssetListView::onHover(Heap<Item> const& item, bool hovered)
{
    if (!hovered) {
        return;
    }
    if (item->asset == m_hoveredAsset && m_popup) {
        return;
    }
    m_hoveredAsset = item->asset;
    QPointer<AssetListView> const self(this);
    std::weak_ptr<Item> const weak = item.weak();
    m_popupTimer = OnTimeout(
        [self, weak] {
            std::shared_ptr<Item> const held = weak.lock();
            if (self && held) {
                self->showPopup(Heap<Item>::Adopt(held));
            }
        },
        0.05, false);
}

void AssetListView::showPopup(Heap<Item> const& item)
{
    AssetItem* const tile = item->widget;
    if (tile == nullptr) {
        return;
    }
    QPoint const corner = tile->mapToGlobal(QPoint(0, 0));
    if (m_popup) {
        m_popup->deleteLater();
        m_popup = nullptr;
    }
    auto* popup = new AssetPopup(item->asset, tile);
    QPointer<AssetItem> const guarded(tile);
    popup->onClicked([guarded] {
        if (guarded) {
            guarded->onClicked.fire();
        }
    });
    popup->favoriteChanged([guarded] {
        if (guarded) {
            guarded->updateUi();
            guarded->favoriteChanged.fire();
        }
    });
    m_popup = popup;
    popup->showAt(corner);
}

} // namespace Vistrel::Gui
