// Highlights, asset placement and group translation of the scene interaction. Placement and group
// requests are queued in the render window's placeholder layer and carried out at the next frame;
// the interaction modes the whole renderer sees are console variables. Highlights go to the render
// window's asset interaction layer, which exists in scene interaction outside model selection and
// multi asset placement; each instance's result is written to the results, when given.

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "cvars/CVarRegistry.h"
#include "world/entities/EntityId.h"
#include "editing/placement/AssetInteractionLayer.h"
#include "system/RenderWindow.h"

#include <algorithm>
#include <iterator>
#include <optional>

using namespace vistrel::renderer;

namespace {

// `sel_mode` values.
constexpr int BimSelection = 1;
// Entering multi asset placement writes this value to sel_mode and leaving compares against it.
// The variable is seen outside this code, so the number cannot be changed here alone.
constexpr int MultiAssetPlacement = 3;

// Selects which of the two layer calls setHighlights makes for an instance; the checks before that
// are the same for both.
enum class Target { Models, Placeholders };

// The effect the interface's kind and parameters name; none for an unknown kind.
std::optional<rl::selection::EntityVisualEffect> effectOf(EntityVisualEffects effect, const void* effectParams)
{
    using rl::selection::EntityVisualEffects;
    // For effect 0 this default-constructed value is returned untouched, and that is how a
    // highlight is removed: the remove exports pass 0 and the layer is given an effect without
    // colour or parameters set here.
    rl::selection::EntityVisualEffect result;
    switch (effect) {
    case 0:
        return result;
    case 1:
    // Kinds 1 and 3 read the same parameter record and differ only in the resulting kind, 1 giving
    // Highlight and 3 OutlineOnly.
    case 3: {
        // The cast cannot be verified: the caller has to pass the record that belongs to the kind.
        // A null pointer has already been refused by setHighlights for kinds other than 0.
        const auto* colour = static_cast<const HighlightColorParams*>(effectParams);
        rl::selection::HighlightColorParams params;
        // std::copy takes its length from the source array, so the target colour needs at least as
        // many elements as the interface's colour.
        std::copy(std::begin(colour->color), std::end(colour->color), params.color.begin());
        params.outlineWidth = colour->outlineWidth;
        result.kind = effect == 1 ? EntityVisualEffects::Highlight : EntityVisualEffects::OutlineOnly;
        result.params = params;
        return result;
    }
    case 2: {
        const auto* saturated = static_cast<const HighlightAndSaturationParams*>(effectParams);
        rl::selection::HighlightAndSaturationParams params;
        std::copy(std::begin(saturated->color), std::end(saturated->color), params.color.begin());
        params.saturation = saturated->saturation;
        result.kind = EntityVisualEffects::HighlightAndSaturation;
        result.params = params;
        return result;
    }
    // The empty optional keeps an unknown kind apart from kind 0, which is a valid effect and
    // yields a value. A new kind needs its own case here, or the exports answer INVALID_PARAMETER
    // for it.
    default:
        return std::nullopt;
    }
}

// The highlight exports: their checks in order, then each instance's effect set in the asset
// interaction layer (GENERIC_ERROR when the window has none).
VistrelResult setHighlights(const char* name, IVistrel* handle, Target target, uint32_t count,
                            const IdInstancePair* instances, EntityVisualEffects effect, const void* effectParams,
                            int* results) noexcept
{
    // Runs before the handle is looked at, so a missing parameter record gives INVALID_PARAMETER
    // even when the engine is not running, and no message is recorded for it. Effect 0 is exempt
    // because the remove exports pass a null record.
    if (effectParams == nullptr && effect != 0) {
        return INVALID_PARAMETER;
    }
    return api::guarded(name, handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (instances == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "instances are NULL");
        }
        // The local shared pointer keeps the window alive until the call ends, even if the engine
        // lets go of it meanwhile. The layer below is held in the same way across the loop.
        const std::shared_ptr<system::RenderWindow> window = handle->getRenderWindow();
        // A missing window and a switched-off interaction mode give the same INVALID_STATE. The
        // window is tested first, and the mode is read from the console variable at each call.
        if (!window || !handle->getCVarRegistry().sel_sceneInteractionMode.value) {
            return api::fail(handle, INVALID_STATE, "scene interaction mode is off");
        }
        const std::shared_ptr<editing::placement::AssetInteractionLayer> layer = window->getAssetInteractionLayer();
        if (!layer) {
            return api::fail(handle, GENERIC_ERROR, "the render window has no asset interaction layer");
        }
        // Translated once, before the loop. An unknown kind is therefore refused before an
        // instance is touched or a result written, and all instances of the call share one effect.
        const std::optional<rl::selection::EntityVisualEffect> visual = effectOf(effect, effectParams);
        if (!visual) {
            return api::fail(handle, INVALID_PARAMETER, "unknown effect");
        }
        // With a count of 0 the loop does nothing and the call returns OK, though the instances
        // pointer must still not be null. An instance that fails does not stop the ones after it.
        for (uint32_t i = 0; i < count; ++i) {
            const VistrelResult result =
                target == Target::Models
                    ? layer->setModelHighlightEffect(
                        world::EntityId(world::EntityIDType::Api, instances[i].id, instances[i].instance), *visual, -1)
                    : layer->setAuxHighlightEffect(
                        world::EntityId(world::EntityIDType::Api, instances[i].id, instances[i].instance), *visual);
            // The results array, when given, needs room for count entries. It is the one place
            // where an instance's failure shows: if the second of three instances fails,
            // results[1] holds its code while the call itself still returns OK.
            if (results != nullptr) {
                results[i] = result;
            }
        }
        return OK;
    });
}

} // namespace

// ---- Highlights -----------------------------------------------------------------------------------

extern "C" VistrelResult Vistrel_SetModelHighlights(IVistrel* handle, uint32_t count, const IdInstancePair* instances,
                                                    EntityVisualEffects effect, const void* effectParams, int* results)
{
    return setHighlights("Vistrel_SetModelHighlights", handle, Target::Models, count, instances, effect, effectParams,
                         results);
}

extern "C" VistrelResult Vistrel_SetPlaceholderHighlights(IVistrel* handle, uint32_t count,
                                                          const IdInstancePair* instances, EntityVisualEffects effect,
                                                          const void* effectParams, int* results)
{
    return setHighlights("Vistrel_SetPlaceholderHighlights", handle, Target::Placeholders, count, instances, effect,
                         effectParams, results);
}

extern "C" VistrelResult Vistrel_RemoveModelHighlights(IVistrel* handle, uint32_t count,
                                                       const IdInstancePair* instances, int* results)
{
    // Effect 0 with a null record is the combination setHighlights lets through. Removal passes
    // the same state checks as setting, so it too is refused once scene interaction is off.
    return setHighlights("Vistrel_RemoveModelHighlights", handle, Target::Models, count, instances, 0, nullptr,
                         results);
}

extern "C" VistrelResult Vistrel_RemovePlaceholderHighlights(IVistrel* handle, uint32_t count,
                                                             const IdInstancePair* instances, int* results)
{
    return setHighlights("Vistrel_RemovePlaceholderHighlights", handle, Target::Placeholders, count, instances, 0,
                         nullptr, results);
}

// ---- Asset placement ------------------------------------------------------------------------------

extern "C" VistrelResult Vistrel_EnterSingleAssetPlacementMode(IVistrel* handle, uint32_t placeholderModel)
{
    return api::withPlaceholderLayer("Vistrel_EnterSingleAssetPlacementMode", handle, [&](auto& layer) {
        // Instance 0 makes this the key of the model itself, the same key under which the model
        // exports create and remove a model.
        layer.startPlacement(world::EntityId(world::EntityIDType::Api, placeholderModel, 0));
        return OK;
    });
}

extern "C" VistrelResult Vistrel_LeaveSingleAssetPlacementMode(IVistrel* handle)
{
    return api::withPlaceholderLayer("Vistrel_LeaveSingleAssetPlacementMode", handle, [&](auto& layer) {
        layer.stopPlacement();
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetOnPlaceholderPlacedCallback(IVistrel* handle, PlaceholderPlacedCallback callback)
{
    // The callback is kept by the window rather than by the placeholder layer, so this export asks
    // only for a window.
    return api::withWindow("Vistrel_SetOnPlaceholderPlacedCallback", handle, [&](system::RenderWindow& window) {
        window.setOnPlaceholderPlacedCallback(callback);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_EnterMultiAssetPlacementMode(IVistrel* handle)
{
    // The layer parameter is unnamed because nothing is asked of it: entering the mode consists of
    // the change to sel_mode alone. Leaving, in contrast, has to tell the layer as well.
    return api::withPlaceholderLayer("Vistrel_EnterMultiAssetPlacementMode", handle, [&](auto&) {
        CVarRegistry& registry = handle->getCVarRegistry();
        // Only BIM selection stands in the way. Entering again while the mode is already on writes
        // the same value and returns OK.
        if (registry.sel_mode.value == BimSelection) {
            return api::fail(handle, INVALID_OPERATION, "multi asset placement is refused while BIM selection is on");
        }
        registry.sel_mode.set(MultiAssetPlacement, SignalingMode::Emit);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_LeaveMultiAssetPlacementMode(IVistrel* handle)
{
    return api::withPlaceholderLayer("Vistrel_LeaveMultiAssetPlacementMode", handle, [&](auto& layer) {
        CVarRegistry& registry = handle->getCVarRegistry();
        // Leaving is accepted only from multi asset placement, so this call cannot switch off BIM
        // selection or another mode. After one enter, a first leave succeeds and a second finds 0
        // and returns INVALID_OPERATION.
        if (registry.sel_mode.value != MultiAssetPlacement) {
            return api::fail(handle, INVALID_OPERATION, "multi asset placement is not on");
        }
        // The mode is set back to 0 before the layer is told to stop, so by the time of that
        // request sel_mode no longer names multi asset placement.
        registry.sel_mode.set(0, SignalingMode::Emit);
        layer.stopMultiPlacement();
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetAssetAreaSelectionMethod(IVistrel* handle,
                                                             MultiAssetPlacementAreaSelectionMethodType method)
{
    return api::withPlaceholderLayer("Vistrel_SetAssetAreaSelectionMethod", handle, [&](auto& layer) {
        // The test only excludes BIM selection; it does not demand that multi asset placement has
        // been entered first.
        if (handle->getCVarRegistry().sel_mode.value == BimSelection) {
            return api::fail(handle, INVALID_OPERATION, "area selection is refused while BIM selection is on");
        }
        // This is the overload taking a selection method. Single placement calls the same name
        // with an entity id, so the argument's type decides which placement starts.
        layer.startPlacement(method);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetRectangleSelectionWidth(IVistrel* handle, float width)
{
    return api::withPlaceholderLayer("Vistrel_SetRectangleSelectionWidth", handle, [&](auto& layer) {
        // A NaN width is no width either.
        if (!(width >= 0.0f)) {
            // The negated comparison above lets 0 through and catches both -1 and NaN, since a
            // comparison with NaN is false.
            return api::fail(handle, INVALID_PARAMETER, "the rectangle selection width is below 0");
        }
        layer.setRectangleSelectionWidth(width);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_ClearSelectedAssetPlacementArea(IVistrel* handle)
{
    return api::withPlaceholderLayer("Vistrel_ClearSelectedAssetPlacementArea", handle, [&](auto& layer) {
        layer.clearSelectedAssetPlacementArea();
        return OK;
    });
}

extern "C" VistrelResult Vistrel_GenerateAssetDistribution(IVistrel* handle, MultiAssetPlacementDistributionType type,
                                                           uint32_t count, const uint32_t* assetIds,
                                                           bool randomRotation, AssetDistributionCallback callback,
                                                           float density, float overlapFactor)
{
    return api::withPlaceholderLayer("Vistrel_GenerateAssetDistribution", handle, [&](auto& layer) {
        // The layer is asked only with at least one id and a callback to answer through; a count
        // of 0 is refused even when the pointer is valid.
        if (count == 0 || assetIds == nullptr || callback == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "no asset ids or no callback for the distribution");
        }
        // The order differs from the export's: the ids come before their count, and the density
        // before the rotation flag. Numbers and bool convert into each other silently, so a
        // swapped argument could still compile.
        layer.generateAssetDistribution(type, assetIds, count, density, randomRotation, overlapFactor, callback);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetOnAreaSelectionStateChangedCallback(IVistrel* handle,
                                                                        AreaSelectionStateChangedCallback callback)
{
    return api::withPlaceholderLayer("Vistrel_SetOnAreaSelectionStateChangedCallback", handle, [&](auto& layer) {
        layer.setAreaSelectionStateChangedCallback(callback);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetOnAreaSelectionChangedCallback(IVistrel* handle,
                                                                   AreaSelectionChangedCallback callback)
{
    return api::withPlaceholderLayer("Vistrel_SetOnAreaSelectionChangedCallback", handle, [&](auto& layer) {
        layer.setAreaSelectionChangedCallback(callback);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetIsMultiAssetPlacementPreviewEnabled(IVistrel*, bool)
{
    // Answers without looking at the handle, so the result is the same for a null handle or a
    // stopped engine.
    return NOT_IMPLEMENTED;
}

// ---- Group translation ----------------------------------------------------------------------------

extern "C" VistrelResult Vistrel_SetGroupTranslationCallback(IVistrel* handle, GroupTranslationUpdateCallback callback)
{
    return api::withPlaceholderLayer("Vistrel_SetGroupTranslationCallback", handle, [&](auto& layer) {
        layer.setGroupTranslationUpdateCallback(callback);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_EnterGroupTranslationMode(IVistrel* handle, int group)
{
    return api::withPlaceholderLayer("Vistrel_EnterGroupTranslationMode", handle, [&](auto& layer) {
        layer.startGroupTransformation(group);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_LeaveGroupTranslationMode(IVistrel* handle)
{
    return api::withPlaceholderLayer("Vistrel_LeaveGroupTranslationMode", handle, [&](auto& layer) {
        layer.stopGroupTransformation();
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetGroupTranslationDirection(IVistrel* handle, GroupTranslationDirection direction)
{
    return api::withPlaceholderLayer("Vistrel_SetGroupTranslationDirection", handle, [&](auto& layer) {
        layer.setGroupTranslationDirection(direction);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_CancelGroupTranslation(IVistrel* handle)
{
    return api::withPlaceholderLayer("Vistrel_CancelGroupTranslation", handle, [&](auto& layer) {
        // Asks only for the drag to be cancelled. Ending the group mode is the separate request
        // made by Vistrel_LeaveGroupTranslationMode.
        layer.cancelGroupTranslationDragging();
        return OK;
    });
}

extern "C" VistrelResult Vistrel_ShowGroupRotationMarker(IVistrel* handle, const vistrel::api::Vec<3, float>* position)
{
    return api::withPlaceholderLayer("Vistrel_ShowGroupRotationMarker", handle, [&](auto& layer) {
        // Has to come before the components are read below, as the pointer is dereferenced there.
        if (position == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "position is NULL");
        }
        // The components are read during the call into a vector of their own, so the caller's
        // position need not outlive it.
        layer.showGroupRotationMarker(glm::vec3((*position)[0], (*position)[1], (*position)[2]));
        return OK;
    });
}

extern "C" VistrelResult Vistrel_HideGroupRotationMarker(IVistrel* handle)
{
    return api::withPlaceholderLayer("Vistrel_HideGroupRotationMarker", handle, [&](auto& layer) {
        layer.hideGroupRotationMarker();
        return OK;
    });
}
