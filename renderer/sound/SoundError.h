#pragma once

// The failure of a sound source that cannot exist (a source without identifier).

#include <stdexcept>

namespace vistrel::renderer::sound {

class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vistrel::renderer::sound
