#pragma once

// The host tool built from actions: a list of actions in hit priority and at most one active
// one. A click starts the first action whose handle it hits; mouse and key input go to the
// active action only; every action draws around the tool's own geometry; extents are those of
// the active action and the tool. Escape cancels a running action (or leaves the tool), an undo
// restores the light. Subclasses hear of each change through the hooks. Main thread only; host
// errors leave through the host callback.

#include "ToolAction.h"

#include "api/ITool.h"
#include "callbacks/RubyProxy.h"

#include <memory>
#include <vector>

namespace Vistrel {
class ILogger;
}
namespace Vistrel::Sketchup::SketchupApi {
class ISketchup;
}

namespace Vistrel::Sketchup::Plugin::Tools {

class ToolBase : public SketchupApi::RubyImpl::RubyProxy<SketchupApi::ITool> {
public:
    ToolBase(SketchupApi::ISketchup& sketchup, ILogger& logger);
    ~ToolBase();

    void Activate() override;
    void Deactivate(SketchupApi::IView& view) override;
    std::unique_ptr<SketchupApi::Bounds> GetExtents() override;
    void Draw(SketchupApi::IView& view) override;
    void OnCancel(SketchupApi::CancelReason reason, SketchupApi::IView& view) override;
    void OnKeyDown(SketchupApi::Forms::Keys key, int repeat, int flags, SketchupApi::IView& view) override;
    void OnKeyUp(SketchupApi::Forms::Keys key, int repeat, int flags, SketchupApi::IView& view) override;
    void OnLeftButtonDown(int flags, int x, int y, SketchupApi::IView& view) override;
    void OnLeftButtonUp(int flags, int x, int y, SketchupApi::IView& view) override;
    void OnMouseMove(int flags, int x, int y, SketchupApi::IView& view) override;

    // Makes the action (or none) the active one, following its two events.
    void ActivateAction(std::shared_ptr<ToolActions::ToolAction> action);
    // An action changed the light: redraw and tell the subclass.
    void ModelHasChanged();

    const std::shared_ptr<ToolActions::ToolAction>& ActiveAction() const { return activeAction; }
    const std::vector<std::shared_ptr<ToolActions::ToolAction>>& Actions() const { return actions; }

protected:
    virtual void ActivateCore() {}
    virtual void DeactivateCore(SketchupApi::IView&) {}
    virtual std::unique_ptr<BoundingBox> GetExtentsCore() { return nullptr; }
    virtual void DrawCore(SketchupApi::IView&) {}
    virtual void CancelDuringActiveAction();
    virtual void SetInProgress(bool) {}
    virtual void RestoreAfterUndo() {}
    virtual void RestoreSnapshot() {}
    virtual void SendModelChanges() {}
    virtual void OnLeftButtonDownFallback(int, int, int, SketchupApi::IView&) {}

    void invalidateActiveView();

    ILogger& logger;
    SketchupApi::ISketchup& sketchup;
    std::vector<std::shared_ptr<ToolActions::ToolAction>> actions;
    std::shared_ptr<ToolActions::ToolAction> activeAction;
    XSystem::EventHandler<XSystem::EventArgs>::Listener onActionFinished;
    XSystem::EventHandler<XSystem::EventArgs>::Listener onActionDataChanged;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
