/*
 * Converts between the matrix-and-translation form and a 4x4 matrix, and derives rotation and
 * scale on demand; nothing derived is cached, so the setters need no follow-up step.
 */
#include "foundation/math/XForm.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

XForm::XForm() noexcept
    : m_matrix(1.0f)
    , m_translation(0.0f)
{
}

XForm::XForm(const glm::mat3& matrix, const glm::vec3& translation) noexcept
    : m_matrix(matrix)
    , m_translation(translation)
{
}

// The bottom row is dropped, so only an affine matrix comes back unchanged from getMat4.
XForm::XForm(const glm::mat4& matrix) noexcept
    : m_matrix(matrix)
    , m_translation(matrix[3])
{
}

glm::mat4 XForm::getMat4() const noexcept
{
    glm::mat4 result(m_matrix);
    result[3] = glm::vec4(m_translation, 1.0f);
    return result;
}

glm::mat3 XForm::getRotationMat() const noexcept
{
    // A column of length zero has no direction and gives NaN here, and so in getRotation.
    return glm::mat3(glm::normalize(m_matrix[0]), glm::normalize(m_matrix[1]), glm::normalize(m_matrix[2]));
}

glm::quat XForm::getRotation() const noexcept
{
    return glm::normalize(glm::quat_cast(getRotationMat()));
}

glm::vec3 XForm::getScale() const noexcept
{
    return glm::vec3(glm::length(m_matrix[0]), glm::length(m_matrix[1]), glm::length(m_matrix[2]));
}

bool XForm::isMirrored() const noexcept
{
    // getScale returns lengths and hides a reflection: columns (-2, 0, 0), (0, 1, 0), (0, 0, 1)
    // give scale (2, 1, 1) but determinant -2.
    return glm::determinant(m_matrix) < 0.0f;
}

bool XForm::operator==(const XForm& other) const noexcept
{
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            if (m_matrix[column][row] != other.m_matrix[column][row]) {
                return false;
            }
        }
        if (m_translation[column] != other.m_translation[column]) {
            return false;
        }
    }
    return true;
}
