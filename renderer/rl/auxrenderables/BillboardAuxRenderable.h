#pragma once

// An auxiliary renderable that turns to face the camera every frame. Built from a picture it is
// one quad standing on `offset` in its local XY plane, `size` high (and as wide as the picture's
// aspect makes it; the shorter side spans `size`), drawn with the picture and its alpha. Built
// from shared data, the geometry is the caller's.

#include "rl/auxrenderables/AuxRenderable.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::auxrenderables {

class BillboardAuxRenderable : public AuxRenderable {
public:
    BillboardAuxRenderable(const std::shared_ptr<rhi::Texture2D>& texture, float size, const glm::vec3& offset);
    explicit BillboardAuxRenderable(AuxRenderableDataPtr data);
    ~BillboardAuxRenderable() override;

    const std::shared_ptr<rhi::Texture2D>& getTexture() const noexcept { return getMaterial(0).albedoTexture; }
    const glm::mat3& getScaleMatrix() const noexcept { return scaleMatrix; }

    // The camera-facing rotation times the scale into the transform's 3x3 part (translation
    // kept), without committing it: derived kinds adjust it further and commit it themselves.
    void updateBasedOnCameraWithoutSettingFinalXForm(const world::Camera& camera);
    void updateBasedOnCamera(const world::Camera& camera) override;
    // Built from a picture: the picture's material (shared data: nothing).
    void initialize() override;

protected:
    // The transform being built by the camera step, committed with setXForm.
    XForm xform;
    glm::mat3 scaleMatrix{1.0f};

private:
    bool m_fromPicture = false;
    std::shared_ptr<rhi::Texture2D> m_picture;
};

} // namespace vistrel::renderer::rl::auxrenderables
