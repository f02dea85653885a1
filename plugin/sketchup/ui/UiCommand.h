#pragma once

// A host UI command on the Ruby API's UI::Command; its run and validation blocks raise the
// interface's events. A wrapper must outlive its Ruby command (the plug-in never drops its UI
// commands).

#include "ruby/RubyInstance.h"
#include "ui/ICommand.h"

#include <functional>

namespace Vistrel::Sketchup::SketchupApi::RubyImpl::UI {

class Command final : public RubyInstance, public SketchupApi::ICommand {
public:
    explicit Command(const std::string& menuText);
    static void Init();

    std::string MenuText() override;
    void SetMenuText(const std::string& text) override;
    std::string StatusBarText() override;
    void SetStatusBarText(const std::string& text) override;
    std::string ToolTip() override;
    void SetToolTip(const std::string& text) override;
    std::string SmallIconPath() override;
    void SetSmallIconPath(const std::string& path) override;
    std::string LargeIconPath() override;
    void SetLargeIconPath(const std::string& path) override;
    void SetId(const std::string& id) override;

    // The validation block's answer for a state: 8 checked, else 0 enabled, 1 greyed.
    static int MenuState(bool checked, bool enabled) noexcept { return checked ? 8 : (enabled ? 0 : 1); }
    // What the validation block does: raise ValidationRequested and answer the state.
    int Validate() noexcept;

private:
    std::string text(const char* getter);
    void setText(const char* setter, const std::string& text);
};

} // namespace Vistrel::Sketchup::SketchupApi::RubyImpl::UI
