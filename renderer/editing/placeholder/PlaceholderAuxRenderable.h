#pragma once

// The renderable of one placeholder instance, clickable and highlightable as its manager builds
// it. Its body in the physics world is of the placeholders' collision group, so that placement
// rays and the mouse-over ray meet it while the walking viewer's ground probe and the gizmos'
// rays do not.

#include "rl/auxrenderables/AuxRenderable.h"

namespace vistrel::renderer::editing::placeholder {

class PlaceholderAuxRenderable : public rl::auxrenderables::AuxRenderable {
public:
    // A group's translation drags its members' placeholders: a press is counted until its
    // release (or until the translation lets it go).
    explicit PlaceholderAuxRenderable(rl::auxrenderables::AuxRenderableDataPtr data = nullptr);
    ~PlaceholderAuxRenderable() override;

    physics::CollisionType getCollisionGroup() const override { return physics::CollisionType::PLACEHOLDER; }
};

} // namespace vistrel::renderer::editing::placeholder
