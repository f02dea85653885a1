#pragma once

// Stream output of glm vectors as "(x,y)", "(x,y,z)" or "(x,y,z,w)": components in order,
// separated by "," without blanks, each in the stream's own number format.
//
// Declared in namespace glm so that argument-dependent lookup finds it from every namespace.

#include <glm/fwd.hpp>

#include <ostream>

namespace glm {

template <length_t N, typename T, qualifier Q>
std::ostream& operator<<(std::ostream& stream, const vec<N, T, Q>& v)
{
    stream << '(';
    for (length_t i = 0; i < N; ++i) {
        if (i > 0) {
            stream << ',';
        }
        // Unary plus prints 8-bit components as numbers, not characters.
        stream << +v[i];
    }
    return stream << ')';
}

} // namespace glm
