#pragma once

namespace Vistrel {

// The failure path of assertion checks: writes the debug line "<file>:<line>: assert: <expr>"
// and throws std::runtime_error "Failed assertion in: <function>".
[[noreturn]] void throw_assert(char const* function, char const* file, int line, char const* expression);

} // namespace Vistrel
