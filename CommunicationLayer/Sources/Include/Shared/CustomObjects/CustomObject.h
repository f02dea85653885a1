#pragma once

#include "Include/Shared/CustomObjects/Light/Rectangular.h"
#include "Include/Shared/CustomObjects/Light/Spot.h"

#include <cstdint>
#include <variant>

namespace Vistrel::CustomObjects {

// A light that the user places in the host model and edits in the application.
struct CustomObject {
    // The kind of light, equal to the variant index of object; 8 bytes on the link.
    enum class Type : std::uint64_t {
        Spot = 0,
        Rectangular = 1,
    };

    // The object's identifier in the host; -1 for an object not yet in the host.
    std::int64_t id = -1;
    std::variant<Light::Spot, Light::Rectangular> object;

    Type type() const noexcept { return static_cast<Type>(object.index()); }
};

} // namespace Vistrel::CustomObjects
