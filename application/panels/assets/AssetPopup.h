#pragma once

// The pop-up over a hovered tile: a larger view of the asset with its name, category and
// description, and the same star. Its own pop-up window, deleted when closed; the wheel or the
// pointer leaving to its right closes it. Main thread.

#include "assets/AssetItem.h"

namespace Vistrel::Gui {

class AssetPopup final : public AssetItem {
public:
    AssetPopup(Ptr<Assets::AssetData> asset, QWidget* parent);

    // Shows the pop-up with its top-left corner at the point (global coordinates).
    void showAt(QPoint const& point);

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace Vistrel::Gui
