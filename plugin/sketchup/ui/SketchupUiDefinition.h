#pragma once

// Builds the plug-in's toolbar "Vistrel" and the submenu "Vistrel" of "Extensions", both with
// the same commands in the same order (ToolbarTable.inc), and ties each host UI command to its
// plug-in command: running it executes the command, asking for its state reads the command's
// flags. Built once, on the main thread.

#include "commands/ICommand.h"
#include "io/IApplicationDirectories.h"
#include "log/ILogger.h"
#include "ui/ICommand.h"
#include "ui/IMenu.h"
#include "ui/IToolbar.h"
#include "ui/IUiFactory.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vistrel::Sketchup::Plugin {

class SketchupUiDefinition {
public:
    using CommandTable = std::map<std::string, std::shared_ptr<Commands::ICommand>>;

    SketchupUiDefinition(const CommandTable& commands, SketchupApi::IUiFactory& factory,
                         const IO::IApplicationDirectories& directories, ILogger& logger);

    void CreateToolbar();
    std::shared_ptr<SketchupApi::IMenu> CreateEmptyMenu();
    void AddInjectedCommands(std::shared_ptr<SketchupApi::IToolbar> toolbar, std::shared_ptr<SketchupApi::IMenu> menu);
    // `name` is the command's key in the table, which the host UI command gets as its id.
    void AddCommand(const std::string& name, std::shared_ptr<Commands::ICommand> command,
                    std::shared_ptr<SketchupApi::IToolbar> toolbar, std::shared_ptr<SketchupApi::IMenu> menu);
    std::shared_ptr<SketchupApi::ICommand> CreateUiCommand(const std::string& name,
                                                           std::shared_ptr<Commands::ICommand> command);
    std::string GetResourcePath() const;

private:
    const CommandTable& m_commands;
    SketchupApi::IUiFactory& m_factory;
    const IO::IApplicationDirectories& m_directories;
    ILogger& m_logger;
    // The host UI commands call back into their wrappers: kept as long as the definition.
    std::vector<std::shared_ptr<SketchupApi::ICommand>> m_uiCommands;
};

} // namespace Vistrel::Sketchup::Plugin
