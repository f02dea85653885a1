#pragma once

// One tile of the asset grid: the thumbnail (asked for on the first paint), and a favourite star
// over its corner, shown while the tile is hovered or the asset is a favourite. Main thread.

#include <QFrame>
#include <QLabel>
#include <QPointer>

#include <filesystem>

#include "gui/Widget.h"
#include "assets/AssetData.h"
#include "tasks/Event.h"
#include "tasks/Task.h"

class QHBoxLayout;
class QLabel;

namespace Vistrel::Gui {

class AssetItem : public Widget<QFrame> {
public:
    AssetItem(Ptr<Assets::AssetData> asset, QWidget* parent);

    // The edge of a tile in pixels.
    static constexpr int ItemSize() { return 132; }

    Ptr<Assets::AssetData> const& asset() const noexcept { return m_asset; }
    QLabel* favoriteLabel() const { return m_favorite.data(); }
    QLabel* thumbnailLabel() const { return m_thumbnail; }
    void updateUi();
    virtual void setThumbnail(std::filesystem::path const& file);

    // Fired after the star toggled the favourite.
    Event<> favoriteChanged;

protected:
    void setupUi();
    void paintEvent(QPaintEvent* event) override;

    Task<void> m_thumbnailTask;
    Ptr<Assets::AssetData> m_asset;
    QPointer<Widget<QLabel>> m_favorite;
    QPointer<QLabel> m_thumbnail;
    QPointer<QHBoxLayout> m_box;
};

} // namespace Vistrel::Gui
