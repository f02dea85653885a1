/*
 * Routes the host's tool callbacks to at most one active action. A press with nothing active
 * activates, resets and moves the first applicable action; later presses, moves and keys go to
 * that action until it raises Finished or is cancelled. ActivateAction makes each change of
 * activeAction and keeps isActive, the two event subscriptions and SetInProgress in step with it,
 * so assigning the field directly would leave them stale.
 */
#include "ToolBase.h"

#include "api/IModel.h"
#include "api/ISketchup.h"
#include "api/IView.h"

namespace Vistrel::Sketchup::Plugin::Tools {

namespace {

// The host's cancel reason of an undo while the tool runs.
constexpr int UndoReason = 2;

} // namespace

ToolBase::ToolBase(SketchupApi::ISketchup& host, ILogger& log)
    : logger(log)
    , sketchup(host)
{
    // Finished ends the action only when its sender is the active one. The listeners are members
    // because their addresses are what gets registered.
    onActionFinished = [this](XSystem::EventArgs& args) {
        if (dynamic_cast<ToolActions::ToolActionSender&>(args).action == activeAction.get()) {
            ActivateAction(nullptr);
        }
    };
    onActionDataChanged = [this](XSystem::EventArgs&) { ModelHasChanged(); };
}

ToolBase::~ToolBase()
{
    // Shared ownership may keep the action alive longer than the tool, so it must not keep
    // pointers to the tool's listeners.
    if (activeAction) {
        activeAction->Finished.RemoveListener(&onActionFinished);
        activeAction->DataChanged.RemoveListener(&onActionDataChanged);
    }
}

void ToolBase::invalidateActiveView()
{
    if (const auto model = sketchup.ActiveModel()) {
        if (const auto view = model->ActiveView()) {
            view->Invalidate();
        }
    }
}

void ToolBase::Activate()
{
    ActivateCore();
    invalidateActiveView();
}

void ToolBase::Deactivate(SketchupApi::IView& view)
{
    view.Invalidate();
    DeactivateCore(view);
}

std::unique_ptr<SketchupApi::Bounds> ToolBase::GetExtents()
{
    BoundingBox box;
    if (activeAction) {
        box.Add(activeAction->GetExtents());
    }
    // Neither source has to have extents; with none from both the box stays invalid and the host
    // gets null.
    box.Add(GetExtentsCore());
    if (!box.isValid) {
        return nullptr;
    }
    return std::make_unique<SketchupApi::Bounds>(SketchupApi::Bounds{box.min, box.max});
}

void ToolBase::Draw(SketchupApi::IView& view)
{
    for (const auto& action : actions) {
        action->DrawBeforeGeometry(view);
    }
    DrawCore(view);
    for (const auto& action : actions) {
        action->Draw(view);
    }
}

void ToolBase::OnCancel(SketchupApi::CancelReason reason, SketchupApi::IView& view)
{
    // An undo without an active action only redraws, while another reason then leaves the tool.
    if (static_cast<int>(reason) == UndoReason) {
        if (activeAction) {
            RestoreSnapshot();
            ActivateAction(nullptr);
        }
    } else if (activeAction) {
        CancelDuringActiveAction();
    } else if (const auto model = sketchup.ActiveModel()) {
        model->PopTool();
    }
    view.Invalidate();
}

void ToolBase::CancelDuringActiveAction()
{
    // The snapshot is restored while the action is still active; SetInProgress(false) follows from
    // the next call.
    RestoreSnapshot();
    ActivateAction(nullptr);
}

void ToolBase::OnKeyDown(SketchupApi::Forms::Keys key, int repeat, int flags, SketchupApi::IView& view)
{
    if (activeAction) {
        activeAction->OnKeyDown({view, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(repeat),
                                 static_cast<std::uint32_t>(flags)});
    }
}

void ToolBase::OnKeyUp(SketchupApi::Forms::Keys key, int repeat, int flags, SketchupApi::IView& view)
{
    if (activeAction) {
        activeAction->OnKeyUp({view, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(repeat),
                               static_cast<std::uint32_t>(flags)});
    }
}

void ToolBase::OnLeftButtonDown(int flags, int x, int y, SketchupApi::IView& view)
{
    const ToolActions::ViewMouseInteraction interaction{view, x, y, static_cast<std::uint32_t>(flags)};
    if (activeAction) {
        // Held: the action may finish and leave activeAction empty during the call.
        const auto action = activeAction;
        action->OnLeftButtonDown(interaction);
        return;
    }
    for (const auto& action : actions) {
        if (action->IsActionApplicable(interaction)) {
            // The copy keeps the action alive even if a hook changes the list. Reset comes before
            // the move, so the first position is found from a clean state. The starting press
            // itself is not passed on as OnLeftButtonDown.
            const auto started = action;
            ActivateAction(started);
            started->Reset(interaction);
            started->OnMouseMove(interaction);
            return;
        }
    }
    OnLeftButtonDownFallback(flags, x, y, view);
}

void ToolBase::OnLeftButtonUp(int flags, int x, int y, SketchupApi::IView& view)
{
    if (activeAction) {
        activeAction->OnLeftButtonUp({view, x, y, static_cast<std::uint32_t>(flags)});
    }
}

void ToolBase::OnMouseMove(int flags, int x, int y, SketchupApi::IView& view)
{
    if (activeAction) {
        const auto action = activeAction;
        action->OnMouseMove({view, x, y, static_cast<std::uint32_t>(flags)});
    }
}

void ToolBase::ActivateAction(std::shared_ptr<ToolActions::ToolAction> action)
{
    // Unsubscribing first leaves a single subscription even when the active action is passed in
    // again.
    if (activeAction) {
        activeAction->isActive = false;
        activeAction->Finished.RemoveListener(&onActionFinished);
        activeAction->DataChanged.RemoveListener(&onActionDataChanged);
    }
    activeAction = std::move(action);
    if (activeAction) {
        activeAction->isActive = true;
        activeAction->Finished.AddListener(&onActionFinished);
        activeAction->DataChanged.AddListener(&onActionDataChanged);
    }
    SetInProgress(activeAction != nullptr);
}

void ToolBase::ModelHasChanged()
{
    invalidateActiveView();
    SendModelChanges();
}

} // namespace Vistrel::Sketchup::Plugin::Tools
