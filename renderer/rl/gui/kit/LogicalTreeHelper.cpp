#include "rl/gui/kit/LogicalTreeHelper.h"

#include <vector>

namespace Noesis::LogicalTreeHelper {

FrameworkElement* FindLogicalNode(UIElement* element, const char* name)
{
    if (element == nullptr || name == nullptr) {
        return nullptr;
    }
    std::vector<UIElement*> pending{element};
    while (!pending.empty()) {
        UIElement* current = pending.back();
        pending.pop_back();
        if (auto* framework = dynamic_cast<FrameworkElement*>(current);
            framework != nullptr && framework->GetName() == name) {
            return framework;
        }
        for (size_t i = current->GetVisualChildrenCount(); i-- > 0;) {
            pending.push_back(current->GetVisualChild(i));
        }
    }
    return nullptr;
}

} // namespace Noesis::LogicalTreeHelper
