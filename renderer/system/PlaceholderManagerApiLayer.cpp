#include "system/PlaceholderManagerApiLayer.h"

#include "editing/placeholder/PlaceholderManager.h"
#include "foundation/Log.h"

namespace vistrel::renderer::system {

PlaceholderManagerApiLayer::PlaceholderManagerApiLayer(editing::placeholder::PlaceholderManager& manager)
    : m_manager(manager)
{
}

void PlaceholderManagerApiLayer::push(Code code, Payload payload)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(Action{code, std::move(payload)});
}

void PlaceholderManagerApiLayer::record(Code code)
{
    push(code, std::monostate{});
}

void PlaceholderManagerApiLayer::setAreaSelectionStateChangedCallback(AreaSelectionStateChangedCallback callback)
{
    push(Code::SetAreaSelectionStateChangedCallback, callback);
}

void PlaceholderManagerApiLayer::setAreaSelectionChangedCallback(AreaSelectionChangedCallback callback)
{
    push(Code::SetAreaSelectionChangedCallback, callback);
}

void PlaceholderManagerApiLayer::startPlacement(world::EntityId modelId)
{
    push(Code::StartPlacement, modelId);
}

void PlaceholderManagerApiLayer::startPlacement(MultiAssetPlacementAreaSelectionMethodType method)
{
    push(Code::StartMultiPlacement, std::int32_t(method));
}

void PlaceholderManagerApiLayer::setRectangleSelectionWidth(float width)
{
    push(Code::SetRectangleSelectionWidth, width);
}

void PlaceholderManagerApiLayer::clearSelectedAssetPlacementArea()
{
    record(Code::ClearSelectedAssetPlacementArea);
}

void PlaceholderManagerApiLayer::generateAssetDistribution(MultiAssetPlacementDistributionType type,
                                                           const std::uint32_t* assetIds, std::uint32_t count,
                                                           float density, bool randomRotation, float overlapFactor,
                                                           AssetDistributionCallback callback)
{
    std::vector<std::uint32_t> ids;
    if (assetIds != nullptr) {
        ids.assign(assetIds, assetIds + count);
    }
    push(Code::GenerateAssetDistribution,
         Distribution{type, std::move(ids), density, randomRotation, overlapFactor, callback});
}

void PlaceholderManagerApiLayer::stopPlacement()
{
    record(Code::StopPlacement);
}

void PlaceholderManagerApiLayer::stopMultiPlacement()
{
    record(Code::StopMultiPlacement);
}

void PlaceholderManagerApiLayer::startEditing(world::EntityId instanceId, PlaceholderEditKind kind)
{
    push(Code::StartEditing, EditRequest{instanceId, kind});
}

void PlaceholderManagerApiLayer::stopEditing()
{
    record(Code::StopEditing);
}

void PlaceholderManagerApiLayer::cancelCurrentEdit(const XForm& transform)
{
    push(Code::CancelCurrentEdit, transform);
}

void PlaceholderManagerApiLayer::setGroupTranslationUpdateCallback(GroupTranslationUpdateCallback callback)
{
    push(Code::SetGroupTranslationUpdateCallback, callback);
}

std::future<GroupTranslationUpdateCallback> PlaceholderManagerApiLayer::getGroupTranslationUpdateCallback()
{
    auto promise = std::make_shared<std::promise<GroupTranslationUpdateCallback>>();
    std::future<GroupTranslationUpdateCallback> future = promise->get_future();
    push(Code::GetGroupTranslationUpdateCallback, std::move(promise));
    return future;
}

void PlaceholderManagerApiLayer::startGroupTransformation(int group)
{
    push(Code::StartGroupTransformation, std::int32_t(group));
}

void PlaceholderManagerApiLayer::setGroupTranslationDirection(GroupTranslationDirection direction)
{
    push(Code::SetGroupTranslationDirection, std::int32_t(direction));
}

void PlaceholderManagerApiLayer::cancelGroupTranslationDragging()
{
    record(Code::CancelGroupTranslationDragging);
}

void PlaceholderManagerApiLayer::stopGroupTransformation()
{
    record(Code::StopGroupTransformation);
}

void PlaceholderManagerApiLayer::showGroupRotationMarker(const glm::vec3& position)
{
    push(Code::ShowGroupRotationMarker, position);
}

void PlaceholderManagerApiLayer::hideGroupRotationMarker()
{
    record(Code::HideGroupRotationMarker);
}

std::future<glm::mat4> PlaceholderManagerApiLayer::getPlaceholderTransform(world::EntityId instanceId)
{
    auto promise = std::make_shared<std::promise<glm::mat4>>();
    std::future<glm::mat4> future = promise->get_future();
    push(Code::GetPlaceholderTransform, TransformRequest{instanceId, std::move(promise)});
    return future;
}

void PlaceholderManagerApiLayer::setTransformedCallback(PlaceholderTransformedCallback callback)
{
    m_manager.setTransformedCallback(callback);
}

void PlaceholderManagerApiLayer::setTransformationStatusChangedCallback(
    PlaceholderTransformationStatusChangedCallback callback)
{
    m_manager.setTransformStatusChangedCallback(callback);
}

void PlaceholderManagerApiLayer::updatePrePhysics()
{
    m_manager.updatePrePhysics();
}

void PlaceholderManagerApiLayer::update()
{
    std::lock_guard lock(m_mutex);
    for (Action& action : m_queue) {
        try {
            carryOut(action);
        } catch (const std::exception& error) {
            PLOG_ERROR << "placeholder API action " << static_cast<int>(action.code) << " failed: " << error.what();
        }
    }
    // Promises not fulfilled are dropped here: their futures report a broken promise.
    m_queue.clear();
}

void PlaceholderManagerApiLayer::carryOut(Action& action)
{
    using Manager = editing::placeholder::PlaceholderManager;
    Manager& manager = m_manager;
    switch (action.code) {
    case Code::None:
        break;
    case Code::SetAreaSelectionStateChangedCallback:
        manager.setAreaSelectionStateChangedCallback(std::get<AreaSelectionStateChangedCallback>(action.payload));
        break;
    case Code::SetAreaSelectionChangedCallback:
        manager.setAreaSelectionChangedCallback(std::get<AreaSelectionChangedCallback>(action.payload));
        break;
    case Code::StartPlacement:
        manager.startPlacement(std::get<world::EntityId>(action.payload));
        break;
    case Code::StartMultiPlacement:
        manager.startPlacement(MultiAssetPlacementAreaSelectionMethodType(std::get<std::int32_t>(action.payload)));
        break;
    case Code::SetRectangleSelectionWidth:
        manager.setRectangleSelectionWidth(std::get<float>(action.payload));
        break;
    case Code::ClearSelectedAssetPlacementArea:
        manager.clearSelection();
        break;
    case Code::GenerateAssetDistribution: {
        const Distribution& d = std::get<Distribution>(action.payload);
        manager.generateAssetDistribution(d.type, d.assetIds, d.density, d.randomRotation, d.overlapFactor, d.callback);
        break;
    }
    case Code::StopPlacement:
        manager.stopPlacement();
        break;
    case Code::StopMultiPlacement:
        manager.stopMultiPlacement();
        break;
    case Code::StartEditing: {
        const EditRequest& edit = std::get<EditRequest>(action.payload);
        manager.startEditing(edit.id, edit.kind);
        break;
    }
    case Code::StopEditing:
        manager.stopEditing();
        break;
    case Code::CancelCurrentEdit:
        manager.cancelEditing(std::get<XForm>(action.payload));
        break;
    case Code::SetGroupTranslationUpdateCallback:
        manager.setGroupTranslationUpdateCallback(std::get<GroupTranslationUpdateCallback>(action.payload));
        break;
    case Code::GetGroupTranslationUpdateCallback:
        std::get<std::shared_ptr<std::promise<GroupTranslationUpdateCallback>>>(action.payload)
            ->set_value(manager.getGroupTranslationUpdateCallback());
        break;
    case Code::StartGroupTransformation:
        manager.startGroupTranslation(std::get<std::int32_t>(action.payload));
        break;
    case Code::SetGroupTranslationDirection:
        manager.setGroupTranslationDirection(std::get<std::int32_t>(action.payload));
        break;
    case Code::CancelGroupTranslationDragging:
        manager.cancelGroupTranslationDragging();
        break;
    case Code::StopGroupTransformation:
        manager.stopGroupTranslation();
        break;
    case Code::ShowGroupRotationMarker:
        manager.showGroupRotationMarker(std::get<glm::vec3>(action.payload));
        break;
    case Code::HideGroupRotationMarker:
        manager.hideGroupRotationMarker();
        break;
    case Code::GetPlaceholderTransform: {
        const TransformRequest& request = std::get<TransformRequest>(action.payload);
        if (const std::optional<glm::mat4> transform = manager.getPlaceholderTransform(request.id)) {
            request.promise->set_value(*transform);
        }
        break;
    }
    default:
        PLOG_ERROR << "unknown placeholder API action encountered in action queue";
        break;
    }
}

} // namespace vistrel::renderer::system
