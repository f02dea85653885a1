#pragma once

// The look of one data item: a piece of XAML kept as text when its document loads and made
// into a new element tree for every item shown (`LoadContent`). The piece carries the namespace
// prefixes of its document, and sees the document's resources defined before it.

#include "rl/gui/kit/FrameworkElement.h"

#include <string>

namespace Noesis {

class DataTemplate : public BaseComponent {
    NS_DECLARE_REFLECTION(DataTemplate)
public:
    void SetXaml(std::string xaml) { m_xaml = std::move(xaml); }
    const std::string& GetXaml() const noexcept { return m_xaml; }
    // The resources its content's {StaticResource} references may name besides its own.
    void SetResources(Ptr<ResourceDictionary> resources) { m_resources = std::move(resources); }
    // A new tree of the template's content; null for an empty template.
    Ptr<FrameworkElement> LoadContent() const;

private:
    std::string m_xaml;
    Ptr<ResourceDictionary> m_resources;
};

} // namespace Noesis
