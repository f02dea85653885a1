#pragma once

// A host UI command (menu entry and toolbar button).

#include "events/EventHandler.h"
#include "ui/CommandAvailabilityEventArgs.h"

#include <string>

namespace Vistrel::Sketchup::SketchupApi {

class ICommand {
public:
    virtual std::string MenuText() = 0;
    virtual void SetMenuText(const std::string& text) = 0;
    virtual std::string StatusBarText() = 0;
    virtual void SetStatusBarText(const std::string& text) = 0;
    virtual std::string ToolTip() = 0;
    virtual void SetToolTip(const std::string& text) = 0;
    virtual std::string SmallIconPath() = 0;
    virtual void SetSmallIconPath(const std::string& path) = 0;
    virtual std::string LargeIconPath() = 0;
    virtual void SetLargeIconPath(const std::string& path) = 0;
    // Gives the command the plug-in's name for it (its key in the command table), which stays
    // the same in every language: the host's scripts find the command by it, never by its shown
    // title, as `Vistrel::COMMANDS[id]`.
    virtual void SetId(const std::string& id) = 0;

    // Raised when the user runs the command.
    XSystem::EventHandler<XSystem::EventArgs> Executed;
    // Raised when the host asks for the command's state.
    XSystem::EventHandler<CommandAvailabilityEventArgs> ValidationRequested;

protected:
    ~ICommand() = default;
};

} // namespace Vistrel::Sketchup::SketchupApi
