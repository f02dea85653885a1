/*
 * Builds a textured quad and turns it to face the camera. The picture constructor fixes the quad's
 * geometry and scale, and initialize() later attaches the material. Each camera update then
 * combines a fresh facing basis with that stored scale in xform, which updateBasedOnCamera() also
 * applies to the object.
 */
#include "rl/auxrenderables/BillboardAuxRenderable.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include "control/camera/Camera.h"
#include "rhi/Texture2D.h"

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::auxrenderables {

namespace {

AuxMaterial pictureMaterial(const std::shared_ptr<rhi::Texture2D>& texture)
{
    AuxMaterial material;
    material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    material.roughness = 0.0f;
    material.specular = 0.0f;
    material.emissiveColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    material.alphaBlending = AuxMaterial::AlphaBlending::Blend;
    material.albedoTexture = texture;
    return material;
}

} // namespace

BillboardAuxRenderable::BillboardAuxRenderable(const std::shared_ptr<rhi::Texture2D>& texture, float size,
                                               const glm::vec3& offset)
    : AuxRenderable(std::make_shared<AuxRenderableData>())
    , scaleMatrix(size)
    , m_fromPicture(true)
    , m_picture(texture)
{
    // A null texture or a zero dimension keeps the uniform scale and avoids dividing by zero.
    // Otherwise the shorter side gets size: with size 2, a 200x100 picture becomes 4 by 2 and a
    // 100x200 one 2 by 4.
    if (texture && texture->getWidth() > 0 && texture->getHeight() > 0) {
        const float aspect = float(texture->getWidth()) / float(texture->getHeight());
        scaleMatrix = aspect >= 1.0f ? glm::mat3(glm::vec3(aspect * size, 0.0f, 0.0f), glm::vec3(0.0f, size, 0.0f),
                                                 glm::vec3(0.0f, 0.0f, size))
                                     : glm::mat3(glm::vec3(size, 0.0f, 0.0f), glm::vec3(0.0f, size / aspect, 0.0f),
                                                 glm::vec3(0.0f, 0.0f, size));
    }
    // The offset is baked into the unit quad's vertices, so it is scaled and rotated too: x = 1
    // with size 2 and a square picture shifts the quad 2 units along right.
    const glm::vec3& o = offset;
    getData()->addQuad(glm::vec3(o.x - 0.5f, o.y - 0.5f, o.z), glm::vec3(o.x - 0.5f, o.y + 0.5f, o.z),
                       glm::vec3(o.x + 0.5f, o.y + 0.5f, o.z), glm::vec3(o.x + 0.5f, o.y - 0.5f, o.z));
}

BillboardAuxRenderable::BillboardAuxRenderable(AuxRenderableDataPtr data)
    : AuxRenderable(std::move(data), {})
{
}

BillboardAuxRenderable::~BillboardAuxRenderable() = default;

void BillboardAuxRenderable::initialize()
{
    if (m_fromPicture) {
        setMaterialForIndexgroup(pictureMaterial(m_picture), 0);
    }
}

// Leaves the result in xform only. Each call starts again from getXForm(), so earlier edits to
// xform are lost.
void BillboardAuxRenderable::updateBasedOnCameraWithoutSettingFinalXForm(const world::Camera& camera)
{
    xform = getXForm();
    glm::vec3 right;
    glm::vec3 up;
    glm::vec3 forward;
    // Without perspective, the camera's own axes serve at every position.
    if (camera.getProjectionType() != ProjectionType::Perspective) {
        right = camera.getRight();
        up = camera.getUp();
        forward = camera.getView();
    } else {
        glm::vec3 toCamera = camera.getPosition() - xform.getTranslation();
        // Normalizing a zero vector would put NaNs in the matrix.
        if (glm::length(toCamera) <= 0.00001f) {
            toCamera.x += 0.00001f;
        }
        toCamera = glm::normalize(toCamera);
        const glm::vec3 side(toCamera.z, 0.0f, -toCamera.x);
        // Straight above or below the camera the world's up gives no side: the camera's own right.
        right = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : camera.getRight();
        up = glm::cross(toCamera, right);
        forward = -toCamera;
    }
    // Scale is applied first, in the quad's own axes, then the rotation.
    xform.setMatrix(glm::mat3(right, up, forward) * scaleMatrix);
}

void BillboardAuxRenderable::updateBasedOnCamera(const world::Camera& camera)
{
    updateBasedOnCameraWithoutSettingFinalXForm(camera);
    setXForm(xform);
}

} // namespace vistrel::renderer::rl::auxrenderables
