#pragma once

// A command made of a plain function: it can always run, and running it calls the function
// whatever the parameter.

#include "rl/gui/kit/BaseCommand.h"
#include "rl/gui/kit/TypeClass.h"

#include <functional>
#include <utility>

namespace vistrel::renderer::rl::gui::noesis {

template <typename Function = std::function<void()>>
class SimpleCommand final : public Noesis::BaseCommand {
public:
    explicit SimpleCommand(Function function)
        : m_function(std::move(function))
    {
    }

    static const Noesis::TypeClass* StaticGetClassType()
    {
        static const Noesis::TypeClass* type =
            Noesis::TypeBuilder<SimpleCommand>("SimpleCommand", Noesis::BaseCommand::StaticGetClassType()).Build();
        return type;
    }
    const Noesis::TypeClass* GetClassType() const override { return StaticGetClassType(); }

    bool CanExecute(Noesis::BaseComponent*) const override { return true; }
    void Execute(Noesis::BaseComponent*) const override
    {
        if (m_function) {
            m_function();
        }
    }

private:
    Function m_function;
};

} // namespace vistrel::renderer::rl::gui::noesis
