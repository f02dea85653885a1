#pragma once

// The render window's input object: the external variant when window arguments are given, the
// empty stub otherwise.

#include "input/InputBase.h"

#include <memory>

struct ExternalWindowArguments;

namespace vistrel::renderer::input {

std::shared_ptr<InputBase> MakeSharedInputBase(CVarRegistry& registry, const ExternalWindowArguments* windowArguments);

} // namespace vistrel::renderer::input
