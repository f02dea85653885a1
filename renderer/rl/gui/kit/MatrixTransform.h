#pragma once

// A 2D affine transform as a value that bindings carry: x' = m11·x + m21·y + offsetX,
// y' = m12·x + m22·y + offsetY.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"

namespace Noesis {

struct Transform2 {
    float m11 = 1.0f;
    float m12 = 0.0f;
    float m21 = 0.0f;
    float m22 = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

class MatrixTransform final : public BaseComponent {
    NS_DECLARE_REFLECTION(MatrixTransform)
public:
    MatrixTransform() = default;
    explicit MatrixTransform(const Transform2& matrix)
        : m_matrix(matrix)
    {
    }
    const Transform2& GetMatrix() const noexcept { return m_matrix; }
    void SetMatrix(const Transform2& matrix) noexcept { m_matrix = matrix; }

private:
    Transform2 m_matrix;
};

} // namespace Noesis
