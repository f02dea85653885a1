#pragma once

// The command base of the main window's toolbar actions: a title, help texts, an icon name and
// three flags a toolbar can show, and Execute, which the command hands to its executor. The
// upload commands keep the initial values (empty texts, enabled, not checked, visible).

#include <memory>
#include <string>

namespace Vistrel::Commands {

class ICommandExecutor {
public:
    virtual ~ICommandExecutor() = default;
    virtual void Execute() = 0;
};

class CommandExecutor : public ICommandExecutor {};

class ICommand {
public:
    virtual void Execute() = 0;
    virtual std::string Title() const = 0;
    virtual std::string HelpText() const = 0;
    virtual std::string FixedHelpText() const = 0;
    virtual std::string IconName() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual bool IsChecked() const = 0;
    virtual bool IsVisibleInToolbar() const = 0;

protected:
    ~ICommand() = default;
};

class Command : public virtual ICommand {
public:
    explicit Command(std::unique_ptr<ICommandExecutor> executor)
        : m_executor(std::move(executor))
    {
    }
    virtual ~Command() = default;

    std::string Title() const override { return m_title; }
    std::string HelpText() const override { return m_helpText; }
    std::string FixedHelpText() const override { return m_fixedHelpText; }
    std::string IconName() const override { return m_iconName; }
    bool IsEnabled() const override { return m_enabled; }
    bool IsChecked() const override { return m_checked; }
    bool IsVisibleInToolbar() const override { return m_visibleInToolbar; }
    void Execute() override { m_executor->Execute(); }

    ICommandExecutor& executor() const { return *m_executor; }

private:
    std::string m_helpText;
    std::string m_fixedHelpText;
    std::string m_title;
    std::string m_iconName;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visibleInToolbar = true;
    std::unique_ptr<ICommandExecutor> m_executor;
};

} // namespace Vistrel::Commands
