/*
 * Implements a console variable that holds no value, so both value texts are empty and parsing
 * goes straight to trigger().
 */
#include "cvars/CVarVoid.h"

namespace vistrel::renderer {

CVarVoid::CVarVoid(const std::string& name, const std::string& description, CVarFlags flags)
    : CVarBase(name, description, "void", flags)
{
}

std::string CVarVoid::getTypeName() const
{
    return "void";
}

std::string CVarVoid::getValueAsString() const
{
    return {};
}

std::string CVarVoid::getDefaultValueAsString() const
{
    return {};
}

bool CVarVoid::hasDefaultValue() const
{
    // There is no value that could differ from a default.
    return true;
}

void CVarVoid::parseAndSet(const std::string& /*text*/)
{
    // The text is dropped unread, so no input can be refused here.
    trigger();
}

} // namespace vistrel::renderer
