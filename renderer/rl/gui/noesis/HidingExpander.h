#pragma once

// The in-viewport menus' framed panels. "Vistrel.Ui.HidingExpander" hides itself: it slides
// out of view (all but its header) when the pointer leaves and back in when the pointer enters,
// unless it is pinned ("IsPinned"), and draws its outline around header and content into its
// template's "PART_Border" path. "Vistrel.Ui.FancyBorderGroupBox" draws a frame with rounded
// corners and a slanted notch around its header. Both find "PART_Border", "PART_Header" and
// "PART_Content" in each new template and redraw the outline whenever header or content change
// size. Render thread only.

#include "rl/gui/kit/HeaderedContentControl.h"
#include "rl/gui/kit/Path.h"
#include "rl/gui/kit/Storyboard.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vistrel::renderer::rl::gui::noesis {

// The template parts both controls draw their outline with.
struct OutlineParts {
    Noesis::Ptr<Noesis::Path> border;
    Noesis::Ptr<Noesis::FrameworkElement> header;
    Noesis::Ptr<Noesis::FrameworkElement> content;
    uint64_t headerToken = 0;
    uint64_t contentToken = 0;

    // Takes the parts of the new template root (releasing the earlier ones); `changed` runs on
    // every size change of header or content.
    void find(Noesis::FrameworkElement* root, const std::function<void()>& changed);
    void release();
    // Sets the outline text's geometry as the border's data; false without a border.
    bool draw(const std::string& outline) const;
};

class HidingExpander final : public Noesis::Expander {
    NS_DECLARE_REFLECTION(HidingExpander)
public:
    static const Noesis::DependencyProperty* IsPinnedProperty;
    static const Noesis::DependencyProperty* HorizontalHeaderAlignmentProperty;

    // Show: from 0.25 s after the pointer came in; hide: from 1.25 s after it left.
    static constexpr double ShowDelay = 0.25;
    static constexpr double HideDelay = 1.25;
    static constexpr double SlideTime = 0.375;

    // Taken out of the view, it forgets its slide: shown again, it is placed hidden at once.
    HidingExpander();
    ~HidingExpander() override;

    bool GetIsPinned() const;
    void SetIsPinned(bool pinned);
    Noesis::HorizontalAlignment GetHorizontalHeaderAlignment() const;
    void SetHorizontalHeaderAlignment(Noesis::HorizontalAlignment alignment);
    const std::string& getOutlineText() const noexcept { return m_outline; }

    void OnMouseEnter(Noesis::MouseEventArgs& args) override;
    void OnMouseLeave(Noesis::MouseEventArgs& args) override;
    void StartAnimation(bool show);
    void updateOutline();

protected:
    void OnTemplateChanged(Noesis::BaseComponent* oldTemplate, Noesis::FrameworkElement* oldRoot,
                           Noesis::BaseComponent* newTemplate, Noesis::FrameworkElement* newRoot) override;

private:
    void OnIsPinnedChanged();

    OutlineParts m_parts;
    Noesis::Ptr<Noesis::Storyboard> m_storyboard;
    std::string m_outline;
};

class FancyBorderGroupBox final : public Noesis::GroupBox {
    NS_DECLARE_REFLECTION(FancyBorderGroupBox)
public:
    ~FancyBorderGroupBox() override;
    const std::string& getOutlineText() const noexcept { return m_outline; }
    void updateOutline();

protected:
    void OnTemplateChanged(Noesis::BaseComponent* oldTemplate, Noesis::FrameworkElement* oldRoot,
                           Noesis::BaseComponent* newTemplate, Noesis::FrameworkElement* newRoot) override;

private:
    OutlineParts m_parts;
    std::string m_outline;
};

namespace detail {
// The slide axis (true: horizontal) and sign of an expander opening that way; a value beyond
// the four directions leaves both alone.
void getExpandBehaviour(Noesis::ExpandDirection direction, bool& horizontal, int& sign);
// The outline texts for header and content sizes (the empty text where there is no outline).
std::string expanderOutline(Noesis::ExpandDirection direction, Noesis::HorizontalAlignment headerAlignment,
                            float headerWidth, float headerHeight, float contentWidth, float contentHeight);
std::string groupBoxOutline(float headerWidth, float headerHeight, float contentWidth, float contentHeight);
} // namespace detail

} // namespace vistrel::renderer::rl::gui::noesis
