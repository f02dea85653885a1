#pragma once

// One placed instance of auxiliary renderable data, drawn over the scene by the auxiliary
// renderables manager: its placement, a material per index group, whether it is shown, picked
// by the mouse and highlighted under it, and the signals of its mouse events. Derived kinds
// (billboards, icons, tubes) override the camera update, the mouse hooks and the materials.
// Render thread only, except the collision shape, which the physics world may ask for.
//
// It can stand in the physics world as a static body at its transform (see
// `AuxRenderablesManager::addToPhysics`); the body keeps the shape and so the mesh it is built
// from alive. A body is placed once: a renderable that moves is taken out and put back.

#include "rl/auxrenderables/AuxMaterial.h"
#include "rl/auxrenderables/DrawRenderables.h"

#include "foundation/math/XForm.h"
#include "foundation/signals/Signal.h"
#include "physics/IPhysicsWrappable.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl::auxrenderables {

class AuxRenderableData;
using AuxRenderableDataPtr = std::shared_ptr<AuxRenderableData>;

class AuxRenderable;
using AuxRenderablePtr = std::shared_ptr<AuxRenderable>;

namespace detail {
enum class WriteDepth : uint32_t { TestAndWrite = 0, TestNoWrite = 1, WriteNoTest = 2 };
// The depth group a material is drawn in: depth-tested with or without writing, or untested.
WriteDepth depthPassFromMaterial(const AuxMaterial& material) noexcept;
// A 64-bit value as the shader reads it: two 32-bit words, the low one first.
std::array<uint32_t, 2> packUint64ToUvec2(uint64_t value) noexcept;
} // namespace detail

class AuxRenderable : public physics::IPhysicsWrappable {
public:
    static const AuxMaterial DEFAULT_MATERIAL;

    // With data of its own, empty until the caller fills it.
    AuxRenderable();
    // Of `data` (data of its own when empty), without materials of its own yet.
    explicit AuxRenderable(AuxRenderableDataPtr data);
    AuxRenderable(AuxRenderableDataPtr data, std::vector<AuxMaterial> materials);
    AuxRenderable(const AuxRenderable&) = delete;
    AuxRenderable& operator=(const AuxRenderable&) = delete;
    ~AuxRenderable() override;

    const AuxRenderableDataPtr& getData() const noexcept { return m_data; }
    // Its data's index groups.
    size_t getIndexCollectorsCount() const noexcept;
    // Sets up materials and handlers once it is made (nothing here); the manager's factories
    // call it.
    virtual void initialize();

    // Also its model matrix and the normals' matrix (the transposed inverse; the identity for
    // a transform that flattens it).
    void setXForm(const XForm& xform) noexcept;
    const XForm& getXForm() const noexcept { return m_xform; }
    const DrawRenderables::ModelMatrices& getModelMatrices() const noexcept { return m_modelMatrices; }
    // How far `point` lies from its data's box as placed (0 inside).
    float getDistance(const glm::vec3& point) const;
    // Hidden until its owner shows it.
    void setVisible(bool visible) noexcept;
    bool isVisible() const noexcept { return m_visible; }
    void setIsClickable(bool clickable) noexcept { m_clickable = clickable; }
    bool isClickable() const noexcept { return m_clickable; }
    void setIsHighlightable(bool highlightable) noexcept { m_highlightable = highlightable; }
    bool isHighlightable() const noexcept { return m_highlightable; }
    // Under the mouse (set by the manager); a highlightable renderable then shows its highlight
    // materials.
    bool isMouseOver() const noexcept { return m_mouseOver; }
    void setMouseOver(bool over) noexcept;

    // The material of group `group` set on this renderable (the default material while none is
    // set; setting one beyond the last set gives the groups between the default material).
    void setMaterialForIndexgroup(const AuxMaterial& material, size_t group);
    const AuxMaterial& getMaterial(size_t group) const noexcept;
    virtual const AuxMaterial& getMainMaterialForIndexgroup(size_t group) const;
    virtual const AuxMaterial& getHighlightMaterialForIndexgroup(size_t group) const;
    // What is drawn now: the highlight material while highlighted under the mouse.
    const AuxMaterial& getMaterialForIndexgroup(size_t group) const;

    // Once per frame before drawing.
    virtual void updateBasedOnCamera(const world::Camera& camera);
    // At every pick that finds it under the pointer (`changed`: the pointer has just come over
    // it): its mouse-over signal with where the pick met it. Called by the manager also when the
    // pointer has left it (no longer `isMouseOver`, `changed`): then its mouse-out.
    virtual void onMouseOver(const glm::vec3& position, bool changed);
    virtual void onMouseOut();
    virtual void onClick(const glm::vec3& position);
    // A click that hit something else or nothing.
    virtual void onMissedClick();
    // A left press on it at `position`: a click starts. A kind that is dragged counts the press
    // (`setCountsPresses`), and while its count is above 0 the manager hands it every move of
    // the pointer until the release.
    virtual void onMouseDown(const glm::vec3& position);
    // The release of a press, the pointer's pick at `position` ((0, 0, 0) when it met no
    // renderable): the click ends (its signal, with the position, only if one had started); a
    // dragged kind lets its press go.
    virtual void onMouseUp(const glm::vec3& position);
    // While pressed: the pointer moved by `delta` to `pointer` (both 0 to 1 across the view, v
    // downwards).
    virtual void onMouseMove(const glm::vec2& delta, const glm::vec2& pointer);
    // While pressed: the pointer left the window (the press lasts until the release).
    virtual void onMouseLeaveWindow();
    bool isClickStarted() const noexcept { return m_clickStarted; }
    // Ends a started click without a release: moves then do nothing until the next press.
    void endClick() noexcept { m_clickStarted = false; }
    std::int32_t mouseCaptureCount() const noexcept { return m_mouseCaptureCount; }
    // Lets one press go without a release (its owner ended what the press started): the count
    // falls by one, not below 0, and the click stays as it is.
    void releaseMouseCapture() noexcept { m_mouseCaptureCount = m_mouseCaptureCount > 0 ? m_mouseCaptureCount - 1 : 0; }

    // The manager drops it at its next update.
    void flagToBeRemoved() noexcept { m_toBeRemoved = true; }
    bool isToBeRemoved() const noexcept { return m_toBeRemoved; }

    // ---- Its body in the physics world ----
    XForm getStartTransform() const override { return m_xform; }
    physics::CollisionType getCollisionGroup() const override { return physics::CollisionType::AUX_RENDERABLE; }
    physics::CollisionType getCollisionMask() const override { return physics::CollisionType::AUX_RENDERABLE; }
    // Made on first request (`createCollisionShape`) and kept until the body is taken away.
    std::shared_ptr<physics::CollisionShape> getCollisionShape() const override;
    void setRigidBody(const std::shared_ptr<physics::RigidBody>& body) override;
    const std::shared_ptr<physics::RigidBody>& getRigidBody() const override { return m_rigidBody; }

    // Where the pointer's ray meets it.
    lsignal::signal<void(const glm::vec3&)> mouseOverSignal;
    lsignal::signal<void()> mouseOutSignal;
    lsignal::signal<void(const glm::vec3&)> clickSignal;
    lsignal::signal<void()> missedClickSignal;
    lsignal::signal<void(const glm::vec3&)> mouseDownSignal;
    lsignal::signal<void(const glm::vec3&)> mouseUpSignal;

    // Set by changes the manager applies at its next update; it clears them.
    bool matrixPendingUpdate = true;
    bool materialPendingUpdate = true;
    bool visibilityPendingUpdate = true;
    bool hasMaterialWithPendingUpdate() const noexcept { return materialPendingUpdate; }
    void setMaterialUpdated() noexcept { materialPendingUpdate = false; }
    bool hasPendingVisibilityUpdate() const noexcept { return visibilityPendingUpdate; }
    void setVisibilityUpdated() noexcept { visibilityPendingUpdate = false; }

    // ---- Where the manager's last full rebuild put it ----
    // Its matrix record.
    void setMatrixIndex(size_t index) noexcept { m_matrixIndex = index; }
    size_t getMatrixIndex() const noexcept { return m_matrixIndex; }
    // Per index group, its material record (0 for a group the list does not reach); and its
    // place among the instances of the group's draw (with a warning, 0 beyond the list).
    // Groups its data does not have are ignored.
    void setMaterialIndexForIndexgroup(size_t group, size_t index);
    size_t getMaterialIndexForIndexgroup(size_t group) const noexcept;
    void setEntityOffsetForIndexCollector(size_t group, size_t offset);
    size_t getEntityOffsetForIndexCollector(size_t group) const;
    // An entity offset for each index group of its data.
    bool hasValidDrawElementEntityData() const noexcept;
    // Forgets the places (as before its first rebuild).
    void clearDrawElementEntityData() noexcept;

protected:
    // For a kind that is dragged: each press is counted until its release.
    void setCountsPresses(bool counts) noexcept { m_countsPresses = counts; }
    // The triangles of its data; empty for data without geometry.
    virtual std::shared_ptr<physics::CollisionShape> createCollisionShape() const;

private:
    // Entry `group` of a per-group list, the list grown with zeros; nothing for a group its data
    // does not have.
    void setForIndexGroup(std::vector<size_t>& values, size_t group, size_t value) const;

    AuxRenderableDataPtr m_data;
    std::vector<AuxMaterial> m_materials;
    XForm m_xform;
    DrawRenderables::ModelMatrices m_modelMatrices;
    size_t m_matrixIndex = 0;
    std::vector<size_t> m_materialIndices;
    std::vector<size_t> m_entityOffsets;
    bool m_visible = false;
    bool m_clickable = false;
    bool m_highlightable = false;
    bool m_mouseOver = false;
    bool m_toBeRemoved = false;
    bool m_clickStarted = false;
    bool m_countsPresses = false;
    std::int32_t m_mouseCaptureCount = 0;
    std::shared_ptr<physics::RigidBody> m_rigidBody;
    // Read and written with the atomic shared-pointer operations only.
    mutable std::shared_ptr<physics::CollisionShape> m_collisionShape;
};

} // namespace vistrel::renderer::rl::auxrenderables
