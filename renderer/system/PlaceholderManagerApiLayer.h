#pragma once

// The placeholder interface layer: the exports record placement, editing and group requests in a
// queue under the layer's mutex; once per frame the render thread carries them out on the
// placeholder manager in the order they arrived, holding the mutex for the whole drain (requests
// made meanwhile land in the next frame). Answers come back through promises; a request the
// manager cannot answer drops its promise, so its future reports a broken promise. The two
// transform callbacks go to the manager at once.

#include "api/public/VistrelPlaceholderTypes.h"
#include "foundation/math/XForm.h"
#include "world/entities/EntityId.h"

#include <cstdint>
#include <future>
#include <mutex>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer::editing::placeholder {
class PlaceholderManager;
}

namespace vistrel::renderer::system {

class PlaceholderManagerApiLayer {
public:
    enum class Code : int {
        None = 0,
        SetAreaSelectionStateChangedCallback = 1,
        SetAreaSelectionChangedCallback = 2,
        StartPlacement = 3,
        StartMultiPlacement = 4,
        SetRectangleSelectionWidth = 5,
        ClearSelectedAssetPlacementArea = 6,
        GenerateAssetDistribution = 7,
        StopPlacement = 8,
        StopMultiPlacement = 9,
        StartEditing = 10,
        StopEditing = 11,
        CancelCurrentEdit = 12,
        SetGroupTranslationUpdateCallback = 13,
        GetGroupTranslationUpdateCallback = 14,
        StartGroupTransformation = 15,
        SetGroupTranslationDirection = 16,
        CancelGroupTranslationDragging = 17,
        StopGroupTransformation = 18,
        ShowGroupRotationMarker = 19,
        HideGroupRotationMarker = 20,
        GetPlaceholderTransform = 21,
    };

    explicit PlaceholderManagerApiLayer(editing::placeholder::PlaceholderManager& manager);

    void setAreaSelectionStateChangedCallback(AreaSelectionStateChangedCallback callback);
    void setAreaSelectionChangedCallback(AreaSelectionChangedCallback callback);
    void startPlacement(world::EntityId modelId);
    void startPlacement(MultiAssetPlacementAreaSelectionMethodType method);
    void setRectangleSelectionWidth(float width);
    void clearSelectedAssetPlacementArea();
    void generateAssetDistribution(MultiAssetPlacementDistributionType type, const std::uint32_t* assetIds,
                                   std::uint32_t count, float density, bool randomRotation, float overlapFactor,
                                   AssetDistributionCallback callback);
    void stopPlacement();
    void stopMultiPlacement();
    void startEditing(world::EntityId instanceId, PlaceholderEditKind kind);
    void stopEditing();
    void cancelCurrentEdit(const XForm& transform);
    void setGroupTranslationUpdateCallback(GroupTranslationUpdateCallback callback);
    std::future<GroupTranslationUpdateCallback> getGroupTranslationUpdateCallback();
    void startGroupTransformation(int group);
    void setGroupTranslationDirection(GroupTranslationDirection direction);
    void cancelGroupTranslationDragging();
    void stopGroupTransformation();
    void showGroupRotationMarker(const glm::vec3& position);
    void hideGroupRotationMarker();
    // The instance's transform at the next frame; a broken promise when it is not there.
    std::future<glm::mat4> getPlaceholderTransform(world::EntityId instanceId);

    // At once, not queued.
    void setTransformedCallback(PlaceholderTransformedCallback callback);
    void setTransformationStatusChangedCallback(PlaceholderTransformationStatusChangedCallback callback);

    // Once per frame on the render thread.
    void update();
    // Before the physics step.
    void updatePrePhysics();
    // Records an action of any code (an unknown one is logged and skipped by `update`).
    void record(Code code);

private:
    struct Distribution {
        MultiAssetPlacementDistributionType type;
        std::vector<std::uint32_t> assetIds;
        float density;
        bool randomRotation;
        float overlapFactor;
        AssetDistributionCallback callback;
    };
    struct EditRequest {
        world::EntityId id;
        PlaceholderEditKind kind;
    };
    struct TransformRequest {
        world::EntityId id;
        std::shared_ptr<std::promise<glm::mat4>> promise;
    };
    using Payload =
        std::variant<std::monostate, AreaSelectionStateChangedCallback, AreaSelectionChangedCallback, world::EntityId,
                     EditRequest, XForm, std::int32_t, float, Distribution, GroupTranslationUpdateCallback,
                     std::shared_ptr<std::promise<GroupTranslationUpdateCallback>>, glm::vec3, TransformRequest>;
    struct Action {
        Code code;
        Payload payload;
    };

    void push(Code code, Payload payload);
    void carryOut(Action& action);

    editing::placeholder::PlaceholderManager& m_manager;
    std::mutex m_mutex;
    std::vector<Action> m_queue;
};

} // namespace vistrel::renderer::system
