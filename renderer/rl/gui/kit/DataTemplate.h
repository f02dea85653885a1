#pragma once

// The look of one data item: a piece of XAML kept as text when its document loads and made
// into a new element tree for every item shown (`LoadContent`). The piece carries the namespace
// prefixes of its document; resources of the document around it are not visible inside it.

#include "rl/gui/kit/FrameworkElement.h"

#include <string>

namespace Noesis {

class DataTemplate : public BaseComponent {
    NS_DECLARE_REFLECTION(DataTemplate)
public:
    void SetXaml(std::string xaml) { m_xaml = std::move(xaml); }
    const std::string& GetXaml() const noexcept { return m_xaml; }
    // A new tree of the template's content; null for an empty template.
    Ptr<FrameworkElement> LoadContent() const;

private:
    std::string m_xaml;
};

} // namespace Noesis
