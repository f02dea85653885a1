#pragma once

#include <cstdint>

namespace Vistrel::Authentication {

enum class AuthenticationStatus : std::int32_t {
    NotAuthenticated = 0,
    Authenticated = 1,
};

} // namespace Vistrel::Authentication
