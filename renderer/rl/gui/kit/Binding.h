#pragma once

// A binding: where a property's value comes from (a path of property names below the element's
// data context, a named element, or an explicit source object), in which directions it flows and
// through which converter. `BindingExpression` is one binding at work on one property of one
// object: it follows every object of the path that notifies its changes and pushes target-side
// changes back to the source when the binding is two-way.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/IValueConverter.h"
#include "rl/gui/kit/TypeClass.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Noesis {

class DependencyObject;
class DependencyProperty;

enum class BindingMode : int32_t { Default = 0, TwoWay = 1, OneWay = 2, OneTime = 3, OneWayToSource = 4 };

class Binding : public BaseComponent {
    NS_DECLARE_REFLECTION(Binding)
public:
    Binding() = default;
    explicit Binding(std::string path)
        : path(std::move(path))
    {
    }

    std::string path;
    BindingMode mode = BindingMode::Default;
    Ptr<BaseComponent> converter;
    Ptr<BaseComponent> converterParameter;
    std::string elementName;
    Ptr<BaseComponent> source;
    // The text of the value the target takes while the path does not resolve (empty: the
    // property's default).
    std::string fallbackValue;
};

class BindingExpression {
public:
    BindingExpression(DependencyObject& target, const DependencyProperty* property, Ptr<Binding> binding);
    ~BindingExpression();
    BindingExpression(const BindingExpression&) = delete;
    BindingExpression& operator=(const BindingExpression&) = delete;

    // Resolves the source again (after a change of data context or of a path object) and
    // updates the target.
    void Refresh();
    // Writes a target-side value to the source when the binding flows that way.
    void UpdateSource(const BaseComponent* targetValue);
    bool IsTwoWay() const noexcept;
    const Binding& GetBinding() const noexcept { return *m_binding; }
    bool IsUpdatingTarget() const noexcept { return m_updatingTarget; }

private:
    void unsubscribe() noexcept;
    BaseComponent* sourceRoot() const;
    Ptr<BaseComponent> fallback() const;

    DependencyObject& m_target;
    const DependencyProperty* m_property;
    Ptr<Binding> m_binding;
    // The objects along the path (the last one holds the bound property) and their subscriptions.
    std::vector<Ptr<BaseComponent>> m_chain;
    std::vector<uint64_t> m_tokens;
    // Path objects that are dependency objects (a named element) are followed through their
    // property changes.
    std::vector<uint64_t> m_dependencyTokens;
    bool m_updatingTarget = false;
};

} // namespace Noesis
