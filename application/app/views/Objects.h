#pragma once

// The objects view model: the application's end of the plug-in's custom objects (the lights the
// user places and edits in the host). The plug-in's selection reaches the objects panel; the
// panel's parameter changes go to the plug-in inside a begin/end bracket, a whole slider drag
// being one bracket. Without a panel the plug-in's selection is shown nowhere, which is logged
// once. Made on first use; main thread only.

#include <QObject>

#include "Include/Shared/Link/ICustomObjectsPLUGIN.h"
#include "Include/Shared/Link/ICustomObjectsVISTREL.h"

namespace Vistrel::Gui {
class IObjectsView;
}

namespace Vistrel::ViewModel {

class Objects final : public QObject, public Vistrel::CustomObjects::ICustomObjectsVISTREL {
    Q_OBJECT
public:
    explicit Objects(QObject* parent = nullptr);

    // Until it is called, nothing the panel reports reaches the plug-in.
    void setPlugin(Vistrel::CustomObjects::ICustomObjectsPLUGIN* plugin) noexcept { m_plugin = plugin; }
    void bind(Gui::IObjectsView* view) noexcept { m_view = view; }

    // ICustomObjectsVISTREL: passed on to the panel.
    void clearSelection() override;
    void select(Vistrel::CustomObjects::CustomObject const& object) override;
    void moveSelected() override;

    // What the panel reports: a slider pressed, a changed light, the slider released, a request
    // to place a new light, a request to move the selected one.
    void onUpdateObjectParamsBegin() noexcept { m_updating = true; }
    void onUpdateObjectParams(Vistrel::CustomObjects::CustomObject const& object);
    void onUpdateObjectParamsEnd();
    void onCreateRequest(Vistrel::CustomObjects::CustomObject::Type type);
    void onMoveRequest();

private:
    // Without a panel: logs, once, that the plug-in's selection is shown nowhere.
    bool hasPanel();

    Gui::IObjectsView* m_view = nullptr;
    Vistrel::CustomObjects::ICustomObjectsPLUGIN* m_plugin = nullptr;
    // A slider drag is in progress.
    bool m_updating = false;
    // beginUpdate was sent and endUpdate is still owed.
    bool m_changeOpen = false;
    bool m_reportedNoPanel = false;
};

} // namespace Vistrel::ViewModel
