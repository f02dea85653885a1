#include "rl/gui/kit/DataTemplate.h"

#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/XamlReader.h"

namespace Noesis {

const TypeClass* DataTemplate::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<DataTemplate>("DataTemplate", BaseComponent::StaticGetClassType()).Build();
    return type;
}

Ptr<FrameworkElement> DataTemplate::LoadContent() const
{
    if (m_xaml.empty()) {
        return {};
    }
    // The piece was read once when its document loaded, so this only fails for a root that is
    // not an element.
    XamlResult result = ParseXaml(m_xaml, nullptr, m_resources.GetPtr());
    auto* element = dynamic_cast<FrameworkElement*>(result.root.GetPtr());
    if (element == nullptr) {
        GUI::Error(__FILE__, __LINE__,
                   result.error.empty() ? "A data template's content is not an element" : result.error.c_str());
        return {};
    }
    return Ptr<FrameworkElement>(element);
}

} // namespace Noesis
