#pragma once

// A command that buttons run when clicked, with the button's command parameter.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"

namespace Noesis {

class BaseCommand : public BaseComponent {
    NS_DECLARE_REFLECTION(BaseCommand)
public:
    virtual bool CanExecute(BaseComponent* parameter) const;
    virtual void Execute(BaseComponent* parameter) const = 0;
};

} // namespace Noesis
