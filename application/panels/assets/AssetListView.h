#pragma once

// The asset grid inside the library window's scroll area: one 132-pixel tile per asset on a
// 136-pixel step, grouped by category name and sorted by name. Tiles are made when they first
// come near the visible band; resting on a tile for 50 ms opens its pop-up. Main thread.

#include <QPointer>
#include <QWidget>

#include <deque>
#include <memory>

#include "assets/AssetData.h"
#include "assets/AssetPopup.h"
#include "base/Heap.h"
#include "tasks/Event.h"

class QScrollArea;

namespace Vistrel::Gui {

class AssetItem;

class AssetListView final : public QWidget {
public:
    struct Item {
        Ptr<Assets::AssetData> asset;
        QPointer<AssetItem> widget;
    };

    explicit AssetListView(QScrollArea* area);

    void setList(Assets::AssetSet const& assets);
    int columns() const;
    int rows() const;
    QSize sizeHint() const override;

    // In display order.
    std::deque<Heap<Item>> const& items() const noexcept { return m_items; }
    AssetPopup* popup() const { return m_popup; }

    Event<Ptr<Assets::AssetData>> assetClicked;
    Event<Ptr<Assets::AssetData>> favoriteChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int areaWidth() const;
    void onHover(Heap<Item> const& item, bool hovered);
    void showPopup(Heap<Item> const& item);

    QScrollArea* m_area;
    std::deque<Heap<Item>> m_items;
    Ptr<Assets::AssetData> m_hoveredAsset;
    QPointer<AssetPopup> m_popup;
    std::shared_ptr<void> m_popupTimer;
};

} // namespace Vistrel::Gui
