#pragma once

// Makes host toolbars, commands and menus, and runs queued functions on the main thread from a
// repeating one-second host timer started at construction (a scenario run may poll faster).

#include "ui/IUiFactory.h"

#include <deque>
#include <mutex>

namespace Vistrel::Sketchup::SketchupApi::RubyImpl::UI {

class UiFactory final : public SketchupApi::IUiFactory {
public:
    UiFactory();
    // Stops the host timer (unless the interpreter has ended).
    ~UiFactory() override;
    static void Init();

    std::shared_ptr<SketchupApi::IToolbar> CreateToolbar(const std::string& name) override;
    std::shared_ptr<SketchupApi::ICommand> CreateCommand(const std::string& menuText) override;
    std::shared_ptr<SketchupApi::IMenu> GetMenu(const std::string& name) override;
    void InvokeAsync(const std::function<void()>& function) override;

    // One tick: runs the queued functions in order (also those queued meanwhile); a throwing
    // one ends the tick and the rest wait for the next. Throws what the function threw.
    void TimerFunc();

private:
    long m_timerId = 0;
    std::mutex m_queueMutex;
    std::deque<std::function<void()>> m_queue;
};

} // namespace Vistrel::Sketchup::SketchupApi::RubyImpl::UI
