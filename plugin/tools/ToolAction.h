#pragma once

// One interactive operation of a light tool on one value of a light, with a handle drawn in the
// host's viewport: a click on the handle starts it, mouse moves change the value live, the next
// click finishes it. Actions know nothing of lights: they read and write through the functions
// they are built with. The tool sets isActive and forwards events to the active action only.
// Held through std::shared_ptr made with std::make_shared of the concrete class. Main thread only.

#include "BoundingBox.h"
#include "ViewInteractions.h"

#include "events/EventArgs.h"
#include "events/EventHandler.h"

#include <memory>

namespace Vistrel::Sketchup::SketchupApi {
class IView;
}

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

class ToolAction;

// The argument of Finished: which action finished.
class ToolActionSender : public XSystem::EventArgs {
public:
    explicit ToolActionSender(ToolAction* finished)
        : action(finished)
    {
    }
    ToolAction* action;
};

class ToolAction {
public:
    ToolAction() = default;
    ToolAction(const ToolAction&) = delete;
    ToolAction& operator=(const ToolAction&) = delete;

    // Whether a click here starts this action.
    virtual bool IsActionApplicable(const ViewMouseInteraction& interaction) = 0;
    // Prepares a drag that starts with this click.
    virtual void Reset(const ViewMouseInteraction&) {}
    virtual void OnKeyDown(const ViewKeyInteraction&) {}
    virtual void OnKeyUp(const ViewKeyInteraction&) {}
    virtual void OnLeftButtonDown(const ViewMouseInteraction&) {}
    virtual void OnLeftButtonUp(const ViewMouseInteraction&) {}
    virtual void OnMouseMove(const ViewMouseInteraction&) {}
    // Drawn before the tool's own geometry.
    virtual void DrawBeforeGeometry(SketchupApi::IView&) {}
    // Drawn after the tool's own geometry.
    virtual void Draw(SketchupApi::IView& view) = 0;
    virtual std::unique_ptr<BoundingBox> GetExtents() { return std::make_unique<BoundingBox>(); }
    virtual void OnDataChanged() { DataChanged.Invoke(XSystem::EventArgs::Empty); }
    virtual void OnFinished()
    {
        ToolActionSender sender(this);
        Finished.Invoke(sender);
    }

    bool isActive = false;
    // Raised after every change the action made to its value.
    XSystem::EventHandler<XSystem::EventArgs> DataChanged;
    // Raised when the action is complete, with a ToolActionSender.
    XSystem::EventHandler<XSystem::EventArgs> Finished;

protected:
    ~ToolAction() = default;
};

// The handle actions' click: the value takes the click position, then the action finishes.
class HandleAction : public ToolAction {
public:
    void OnLeftButtonDown(const ViewMouseInteraction& interaction) override
    {
        OnMouseMove(interaction);
        OnFinished();
    }

protected:
    ~HandleAction() = default;
};

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
