#pragma once

// The asset library window as the rest of the application sees it: a non-modal top-level dialog
// over the asset catalogue that fires `assetChosen` with the asset the user picked (never null).
// One per process, a service of the registry (`Dependency<Gui::AssetLibraryWindow>` builds an
// AssetLibraryWindowImpl on first use). A toolkit dialog, which tells when it shows and hides.
// Main thread only.

#include <QWidget>

#include "assets/AssetData.h"
#include "base/Ptr.h"
#include "gui/Widget.h"
#include "services/Dependency.h"
#include "tasks/Event.h"
#include "tasks/Task.h"

namespace Vistrel::Gui {

class AssetLibraryWindow : public Dialog {
public:
    explicit AssetLibraryWindow(QWidget* parent = nullptr)
        : Dialog(parent)
    {
    }

    Event<Ptr<Assets::AssetData>> assetChosen;

    // Refreshes the catalogue and rebuilds the lists, unless a refresh runs and force is unset;
    // answers the running refresh (empty when none runs).
    virtual Task<void> refresh(bool force) = 0;
};

} // namespace Vistrel::Gui

namespace Vistrel {

template <>
Dependency<Gui::AssetLibraryWindow> Instantiate<Gui::AssetLibraryWindow>();

} // namespace Vistrel
