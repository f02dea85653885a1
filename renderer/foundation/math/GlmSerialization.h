#pragma once

// Archive forms (cereal) of the glm types the world file and the link payloads hold: vectors of
// two, three and four floats, the vector of four 16-bit values, integer vectors, quaternions and
// 2x2, 3x3 and 4x4 float matrices. A binary archive writes their components in memory order
// (matrices column by column) with no count and no version tag.
//
// Include this header where a type holding glm members is archived; it needs no cereal header.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat2x2.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace cereal {

template <class Archive, typename T, glm::qualifier Q>
void serialize(Archive& archive, glm::vec<2, T, Q>& v)
{
    archive(v.x, v.y);
}

template <class Archive, typename T, glm::qualifier Q>
void serialize(Archive& archive, glm::vec<3, T, Q>& v)
{
    archive(v.x, v.y, v.z);
}

template <class Archive, typename T, glm::qualifier Q>
void serialize(Archive& archive, glm::vec<4, T, Q>& v)
{
    archive(v.x, v.y, v.z, v.w);
}

template <class Archive, typename T, glm::qualifier Q>
void serialize(Archive& archive, glm::qua<T, Q>& q)
{
    archive(q.x, q.y, q.z, q.w);
}

template <class Archive, glm::length_t C, glm::length_t R, typename T, glm::qualifier Q>
void serialize(Archive& archive, glm::mat<C, R, T, Q>& m)
{
    for (glm::length_t column = 0; column < C; ++column) {
        archive(m[column]);
    }
}

} // namespace cereal
