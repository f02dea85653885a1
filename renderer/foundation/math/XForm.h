#pragma once

// An affine placement of twelve floats (48 bytes): a 3x3 rotation-and-scale matrix stored by
// columns (column 0 is the image of the X axis), then the translation. A point p maps to
// M p + t. The default is the identity at the origin.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class XForm {
public:
    XForm() noexcept;
    XForm(const glm::mat3& matrix, const glm::vec3& translation) noexcept;
    // The first three components of each of the matrix's four columns.
    explicit XForm(const glm::mat4& matrix) noexcept;

    const glm::mat3& getMatrix() const noexcept { return m_matrix; }
    const glm::vec3& getTranslation() const noexcept { return m_translation; }
    void setMatrix(const glm::mat3& matrix) noexcept { m_matrix = matrix; }
    void setTranslation(const glm::vec3& translation) noexcept { m_translation = translation; }

    // The columns of M with 0 appended, then (t, 1).
    glm::mat4 getMat4() const noexcept;
    // M with each column normalised.
    glm::mat3 getRotationMat() const noexcept;
    // The unit quaternion of getRotationMat().
    glm::quat getRotation() const noexcept;
    // The lengths of the three columns of M.
    glm::vec3 getScale() const noexcept;
    // Whether the determinant of M is below 0.
    bool isMirrored() const noexcept;

    // Compares the twelve floats; a NaN differs from everything.
    bool operator==(const XForm& other) const noexcept;
    bool operator!=(const XForm& other) const noexcept { return !(*this == other); }

    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(m_matrix, m_translation);
    }

private:
    glm::mat3 m_matrix;
    glm::vec3 m_translation;
};

static_assert(sizeof(XForm) == 48, "XForm is twelve packed floats");
