#pragma once

// An object whose properties are dependency properties: animated values (a storyboard's, shown
// over everything else while it holds them), local values set in code or XAML, values inherited
// from the inheritance parent, defaults, and bindings that keep a property in step with a
// source. A change of the effective value calls the property's change callback and
// `OnPropertyChanged`; a two-way binding carries a local value (never an animated one) to its
// source.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/Binding.h"
#include "rl/gui/kit/Delegate.h"
#include "rl/gui/kit/DependencyProperty.h"

#include <map>
#include <memory>

namespace Noesis {

class DependencyObject : public BaseComponent {
    NS_DECLARE_REFLECTION(DependencyObject)
public:
    DependencyObject() = default;
    ~DependencyObject() override;

    // The animated value, else the local one, else the inherited one (for inheriting
    // properties), else the default.
    Ptr<BaseComponent> GetValueObject(const DependencyProperty* property) const;
    template <typename T>
    T GetValue(const DependencyProperty* property) const
    {
        return UnboxAny<T>(GetValueObject(property));
    }
    void SetValueObject(const DependencyProperty* property, Ptr<BaseComponent> value);
    template <typename T>
    void SetValue(const DependencyProperty* property, const T& value)
    {
        if constexpr (std::is_pointer_v<T>) {
            SetValueObject(property, Ptr<BaseComponent>(static_cast<BaseComponent*>(value)));
        } else if constexpr (requires { value.GetPtr(); }) {
            SetValueObject(property, Ptr<BaseComponent>(static_cast<BaseComponent*>(value.GetPtr())));
        } else {
            SetValueObject(property, Boxing::Box(value));
        }
    }
    void ClearValue(const DependencyProperty* property);
    bool HasLocalValue(const DependencyProperty* property) const;
    // A storyboard's value, shown over the local one until it is cleared.
    void SetAnimatedValue(const DependencyProperty* property, Ptr<BaseComponent> value);
    void ClearAnimatedValue(const DependencyProperty* property);
    bool IsAnimated(const DependencyProperty* property) const { return m_animated.contains(property); }

    // Binds the property (replacing an earlier binding) and updates it from the source at once.
    void SetBinding(const DependencyProperty* property, Ptr<Binding> binding);
    BindingExpression* GetBindingExpression(const DependencyProperty* property) const;
    // Re-resolves every binding of this object (its data context changed).
    void RefreshBindings();

    // Where inheriting properties come from; null for an object outside a tree.
    virtual DependencyObject* GetInheritanceParent() const { return nullptr; }

    // Fired after every effective change of one of the object's properties.
    Delegate<void(DependencyObject*, const DependencyPropertyChangedEventArgs&)>& DependencyPropertyChanged()
    {
        return m_propertyChanged;
    }

    // Called by a binding: stores the value without sending it back to the source.
    void SetValueFromBinding(const DependencyProperty* property, Ptr<BaseComponent> value);

protected:
    virtual void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args);
    // An inherited value above this object changed: the object and its children react.
    virtual void OnInheritedValueChanged(const DependencyPropertyChangedEventArgs& args);
    void NotifyChanged(const DependencyProperty* property, const Ptr<BaseComponent>& oldValue);

private:
    void storeValue(const DependencyProperty* property, Ptr<BaseComponent> value, bool toSource);

    std::map<const DependencyProperty*, Ptr<BaseComponent>> m_values;
    std::map<const DependencyProperty*, Ptr<BaseComponent>> m_animated;
    std::map<const DependencyProperty*, std::unique_ptr<BindingExpression>> m_bindings;
    Delegate<void(DependencyObject*, const DependencyPropertyChangedEventArgs&)> m_propertyChanged;
};

} // namespace Noesis
