#pragma once

// A shift of an element and everything below it by X and Y pixels, drawn and hit where it is
// shifted to while layout keeps the element in its place. Whoever changes X or Y asks for a new
// drawing of the element (`InvalidateVisual`).

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"

namespace Noesis {

class TranslateTransform final : public BaseComponent {
    NS_DECLARE_REFLECTION(TranslateTransform)
public:
    float GetX() const noexcept { return m_x; }
    void SetX(float x) noexcept { m_x = x; }
    float GetY() const noexcept { return m_y; }
    void SetY(float y) noexcept { m_y = y; }

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
};

} // namespace Noesis
