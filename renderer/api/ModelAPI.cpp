// World updates, models and instances: each call checks its records and edits the engine's
// world directly; the render loop publishes the edits at the next buffer switch.
//
// Beyond the checks of pointers and counts, the geometry is checked against itself before the
// world sees it: every index names a vertex, every material group and decal lies inside the
// index buffer, per-vertex streams have one element per vertex, and a group's low level of
// detail does not exceed its high one. A record that fails is refused with INVALID_PARAMETER and
// a message, and nothing is recorded.

#include "api/ApiBoundary.h"
#include "api/ApiConversions.h"

#include "api/public/Vistrel.h"
#include "world/WorldDataManager.h"
#include "world/models/ModelData.h"

#include <glm/mat3x3.hpp>

#include <optional>

using namespace vistrel::renderer;
using world::EntityId;
using world::EntityIDType;

namespace {

// A model is keyed with instance 0, so modelKey(7) and instanceKey(7, 0) are equal. Whether the
// key means the model or its instance 0 depends on the world call it is given to.
EntityId modelKey(uint32_t modelId)
{
    return EntityId(EntityIDType::Api, modelId, 0);
}

EntityId instanceKey(uint32_t modelId, uint32_t instanceId)
{
    return EntityId(EntityIDType::Api, modelId, instanceId);
}

// The number is carried over unchanged, so the values of the two enumerations have to agree. A
// result added to one needs the same number in the other.
VistrelResult fromWorld(world::WorldResult result)
{
    return static_cast<VistrelResult>(static_cast<int>(result));
}

// The geometry of one model as the checks see it, from either record.
struct Geometry {
    // Both create exports fill this struct by position, so the order of the members must not
    // change without changing them too. The pointers refer to the caller's buffers and are not
    // owned.
    const VertexBufferApi* positions = nullptr;
    uint64_t vertexCount = 0;
    const NormalBufferApi* normals = nullptr;
    uint64_t normalCount = 0;
    const UvBufferApi* uvs = nullptr;
    uint64_t uvCount = 0;
    const UvBufferApi* backUvs = nullptr;
    uint64_t backUvCount = 0;
    const IndexBufferApi* indices = nullptr;
    uint64_t indexCount = 0;
    const MaterialIndexGroupApi* groups = nullptr;
    uint64_t groupCount = 0;
    const DecalParamsApi* decals = nullptr;
    uint64_t decalCount = 0;
};

// The message of the first fault of the geometry, or nothing.
std::optional<std::string> geometryFault(const Geometry& g)
{
    // Normals are optional here: a count of 0 passes whatever the pointer is. Any other count
    // needs a buffer and must equal the vertex count.
    if (g.normalCount != 0 && (g.normals == nullptr || g.normalCount != g.vertexCount)) {
        return "normalBuffer does not hold one normal per vertex";
    }
    // Unlike normals and back side coordinates, these have no exemption for 0. The pointer is not
    // tested because both create exports have already refused a null one.
    if (g.uvCount != g.vertexCount) {
        return "uvBuffer does not hold one texture coordinate per vertex";
    }
    if (g.backUvCount != 0 && (g.backUvs == nullptr || g.backUvCount != g.vertexCount)) {
        return "uvBacksidesBuffer does not hold one texture coordinate per vertex";
    }
    // Walks the whole index buffer, so the cost grows with its size. With 4 vertices, index 3
    // passes and index 4 is refused. Both callers have ruled out a null index buffer before this.
    for (uint64_t i = 0; i < g.indexCount; ++i) {
        if (g.indices[i] >= g.vertexCount) {
            return "indexBuffer holds index " + std::to_string(g.indices[i]) + " beyond the "
                   + std::to_string(g.vertexCount) + " vertices";
        }
    }
    if (g.groupCount != 0 && g.groups == nullptr) {
        return "materialIndexBuffer is NULL but materialIndexBufferSize is not 0";
    }
    for (uint64_t i = 0; i < g.groupCount; ++i) {
        const MaterialIndexGroupApi& group = g.groups[i];
        // The sum is formed in 64 bits so that it cannot wrap. A start of 4294967290 with 12
        // indices gives 4294967302 and is refused, whereas 32 bits would give 6 and let it pass. A
        // range that ends exactly at indexCount is inside.
        if (uint64_t(group.startIndex) + group.numIndices > g.indexCount) {
            return "material index group " + std::to_string(i) + " lies outside the index buffer";
        }
        // Only the lowest eight bits of lowLod are compared, and highLod counts as at most 2. So a
        // low value of 3 is refused even when the high value is 5, while low 2 with high 5 passes.
        if ((group.lowLod & 0xFF) > std::min<uint32_t>(group.highLod, 2)) {
            return "low LOD value is above high value";
        }
    }
    if (g.decalCount != 0 && g.decals == nullptr) {
        return "decalBuffer is NULL but decalBufferSize is not 0";
    }
    for (uint64_t i = 0; i < g.decalCount; ++i) {
        // Decals are ranges of the same index buffer as the material groups and get the same
        // 64-bit test.
        if (uint64_t(g.decals[i].startIndex) + g.decals[i].numIndices > g.indexCount) {
            return "decal " + std::to_string(i) + " lies outside the index buffer";
        }
    }
    return std::nullopt;
}

// The world builds the model once the geometry has passed the checks.
template <typename Build>
VistrelResult createModel(IVistrel* handle, const Geometry& geometry, Build&& build)
{
    // The build callable is invoked only when no fault was found, so a refused record leaves the
    // world as it was. Passing the build step in lets both kinds of record share these checks.
    if (const std::optional<std::string> fault = geometryFault(geometry)) {
        return api::fail(handle, INVALID_PARAMETER, *fault);
    }
    return fromWorld(build(handle->getWorld()));
}

// The first valid stream of the kind with the component count, or null.
const VertexStreamApi* findStream(const ModelGeometryParamsExtended& p, uint32_t kind, uint32_t components)
{
    // The attributes pointer is not tested here; checkExtended does that before it calls this
    // function. The returned pointer leads into the caller's array.
    for (uint64_t i = 0; i < p.attributeCount; ++i) {
        const VertexStreamApi& s = p.attributes[i];
        // A stream that does not fit is passed over rather than reported. If a position stream
        // with 4 components precedes one with 3, the second is found; if two fit, the first one
        // wins.
        if (s.kind == kind && s.data != nullptr && s.count != 0 && s.componentCount == components) {
            return &s;
        }
    }
    return nullptr;
}

// Must succeed before the streams are used: after OK, findStream yields a stream for each of the
// four required kinds, and the index buffer is neither null nor empty.
VistrelResult checkExtended(IVistrel* handle, const ModelGeometryParamsExtended* p)
{
    if (p == nullptr) {
        return api::fail(handle, INVALID_PARAMETER, "modelDataParams2 are NULL");
    }
    if (p->attributeCount == 0 || p->attributes == nullptr) {
        return api::fail(handle, INVALID_PARAMETER, "position buffer missing or invalid format");
    }
    // One kind above VERTEX_STREAM_TANGENT refuses the whole record, here without a message. A new
    // kind with a higher value needs this bound raised.
    for (uint64_t i = 0; i < p->attributeCount; ++i) {
        if (p->attributes[i].kind > VERTEX_STREAM_TANGENT) {
            return INVALID_PARAMETER;
        }
    }
    // Pairs of kind and component count. The messages below belong to them by position, so both
    // arrays have to be kept in the same order.
    const std::pair<uint32_t, uint32_t> required[] = {{VERTEX_STREAM_POSITION, 3},
                                                      {VERTEX_STREAM_NORMAL, 3},
                                                      {VERTEX_STREAM_UV_FRONT, 2},
                                                      {VERTEX_STREAM_UV_BACK, 2}};
    const char* messages[] = {"position buffer missing or invalid format", "normal buffer missing or invalid format",
                              "uv front missing or invalid format", "uv back missing or invalid format"};
    // The bound is the length of both arrays and has to grow with them. The first missing stream
    // in table order decides the message.
    for (size_t i = 0; i < 4; ++i) {
        if (findStream(*p, required[i].first, required[i].second) == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, messages[i]);
        }
    }
    if (p->indexBuffer == nullptr || p->indexBufferSize == 0) {
        return api::fail(handle, INVALID_PARAMETER, "index buffer missing or invalid format");
    }
    // The proxy's buffers are examined only for type 1; for other types their content does not
    // matter to this check.
    if (p->physProxyType == 1
        && (p->physProxyVertices.data == nullptr || p->physProxyVertices.count == 0
            || p->physProxyVertices.componentCount != 3 || p->physProxyIndexBuffer == nullptr
            || p->physProxyIndexBufferSize == 0)) {
        return api::fail(handle, INVALID_PARAMETER, "phys model data missing or invalid format");
    }
    return OK;
}

// The common frame of the exports below: the body runs only with a running engine, and its result
// becomes the result of the call.
template <typename Body>
VistrelResult withWorld(const char* name, IVistrel* handle, Body&& body)
{
    return api::guarded(name, handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        return body(handle->getWorld());
    });
}

// Used by the single and the batch export, so both build the key and the transformation in the
// same way.
VistrelResult addInstance(world::World& world, uint32_t modelId, uint32_t instanceId, const ModelInstanceParams& p)
{
    return fromWorld(world.addModelInstance(instanceKey(modelId, instanceId), api::toMat3(p.rotationScale),
                                            glm::vec3(p.translation[0], p.translation[1], p.translation[2])));
}

} // namespace

extern "C" VistrelResult Vistrel_BeginUpdateWorld(IVistrel* handle)
{
    // Begin and end switch the same flag. The world may refuse the change, and that refusal is
    // what INVALID_OPERATION reports.
    return withWorld("Vistrel_BeginUpdateWorld", handle,
                     [&](world::World& world) { return world.setIsUpdating(true) ? OK : INVALID_OPERATION; });
}

extern "C" VistrelResult Vistrel_UpdateWorld(IVistrel* handle, void (*callback)(int))
{
    return withWorld("Vistrel_UpdateWorld", handle, [&](world::World& world) {
        // This only places the request for the switch; OK does not mean that the new state is
        // already published.
        world.switchBufferInNextFrame(callback);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_EndUpdateWorld(IVistrel* handle)
{
    return withWorld("Vistrel_EndUpdateWorld", handle,
                     [&](world::World& world) { return world.setIsUpdating(false) ? OK : INVALID_OPERATION; });
}

extern "C" VistrelResult Vistrel_ClearWorld(IVistrel* handle)
{
    return withWorld("Vistrel_ClearWorld", handle, [&](world::World& world) {
        world.clearWorld();
        return OK;
    });
}

extern "C" VistrelResult Vistrel_CreateModelFromGeometry(IVistrel* handle, uint32_t modelId,
                                                         const ModelGeometryParams* p)
{
    // The world parameter is unnamed because createModel fetches the world itself once the
    // geometry has passed.
    return withWorld("Vistrel_CreateModelFromGeometry", handle, [&](world::World&) -> VistrelResult {
        if (p == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "modelGeometryParams are NULL");
        }
        // Vertices, front texture coordinates and indices are mandatory and are checked here.
        // Normals, back side coordinates, groups and decals may be absent, and geometryFault
        // judges them. It also relies on these tests for the pointers it does not check itself.
        if (p->vertexBuffer == nullptr || p->vertexBufferSize == 0) {
            return api::fail(handle, INVALID_PARAMETER, "vertexBuffer is NULL or vertexBufferSize is 0");
        }
        if (p->uvBuffer == nullptr || p->uvBufferSize == 0) {
            return api::fail(handle, INVALID_PARAMETER, "uvBuffer is NULL or uvBufferSize is 0");
        }
        if (p->indexBuffer == nullptr || p->indexBufferSize == 0) {
            return api::fail(handle, INVALID_PARAMETER, "indexBuffer is NULL or indexBufferSize is 0");
        }
        // Filled in the order of Geometry's members: each pointer is followed by its count.
        Geometry g{p->vertexBuffer, p->vertexBufferSize, p->normalBuffer,        p->normalBufferSize,
                   p->uvBuffer,     p->uvBufferSize,     p->uvBacksidesBuffer,   p->uvBacksidesBufferSize,
                   p->indexBuffer,  p->indexBufferSize,  p->materialIndexBuffer, p->materialIndexBufferSize,
                   p->decalBuffer,  p->decalBufferSize};
        // The world receives the original record; the Geometry view serves the checks alone.
        return createModel(handle, g,
                           [&](world::World& world) { return world.createModelFromGeometry(modelKey(modelId), *p); });
    });
}

extern "C" VistrelResult Vistrel_CreateModelFromGeometryExtended(IVistrel* handle, uint32_t modelId,
                                                                 const ModelGeometryParamsExtended* p)
{
    return withWorld("Vistrel_CreateModelFromGeometryExtended", handle, [&](world::World&) -> VistrelResult {
        // Has to stay first: the stream pointers below are dereferenced without a test, and this
        // check guarantees that they are not null.
        if (const VistrelResult result = checkExtended(handle, p); result != OK) {
            return result;
        }
        // Repeats the lookups of checkExtended with the same kinds and component counts, so it
        // finds the same streams that were checked.
        const VertexStreamApi* position = findStream(*p, VERTEX_STREAM_POSITION, 3);
        const VertexStreamApi* normal = findStream(*p, VERTEX_STREAM_NORMAL, 3);
        const VertexStreamApi* uv = findStream(*p, VERTEX_STREAM_UV_FRONT, 2);
        const VertexStreamApi* back = findStream(*p, VERTEX_STREAM_UV_BACK, 2);
        // The position stream sets the vertex count the others are compared with: 24 positions
        // with 20 normals are refused. As findStream skips empty streams, normals and back side
        // coordinates are mandatory here, unlike in the plain record.
        Geometry g{static_cast<const VertexBufferApi*>(position->data),
                   position->count,
                   static_cast<const NormalBufferApi*>(normal->data),
                   normal->count,
                   static_cast<const UvBufferApi*>(uv->data),
                   uv->count,
                   static_cast<const UvBufferApi*>(back->data),
                   back->count,
                   p->indexBuffer,
                   p->indexBufferSize,
                   p->materialIndexBuffer,
                   p->materialIndexBufferSize,
                   p->decalBuffer,
                   p->decalBufferSize};
        return createModel(handle, g,
                           [&](world::World& world) { return world.createModelFromGeometry2(modelKey(modelId), *p); });
    });
}

extern "C" VistrelResult Vistrel_CreateModelFromAssetFile(IVistrel* handle, uint32_t modelId, const wchar_t* filename)
{
    return withWorld("Vistrel_CreateModelFromAssetFile", handle, [&](world::World& world) -> VistrelResult {
        if (filename == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "filename is NULL");
        }
        const std::filesystem::path path(filename);
        std::string failure;
        const world::WorldResult result = world.createModelFromAssetFile(modelKey(modelId), path, &failure);
        // The result code is the same on both paths; a non-empty text merely adds a message to it.
        if (!failure.empty()) {
            return api::fail(handle, fromWorld(result), failure);
        }
        return fromWorld(result);
    });
}

extern "C" VistrelResult Vistrel_AddModelInstance(IVistrel* handle, uint32_t modelId, uint32_t instanceId,
                                                  const ModelInstanceParams* params)
{
    return withWorld("Vistrel_AddModelInstance", handle, [&](world::World& world) -> VistrelResult {
        if (params == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "modelInstanceParams are NULL");
        }
        return addInstance(world, modelId, instanceId, *params);
    });
}

extern "C" VistrelResult Vistrel_AddModelInstances(IVistrel* handle, uint32_t count, const ModelInstanceIdApi* ids,
                                                   const ModelInstanceParams* params, VistrelResult* results)
{
    return withWorld("Vistrel_AddModelInstances", handle, [&](world::World& world) -> VistrelResult {
        // Both arrays are required even for a count of 0.
        if (params == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "modelInstanceParams are NULL");
        }
        if (ids == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "modelInstances are NULL");
        }
        VistrelResult first = OK;
        // A failing instance neither ends the loop nor undoes the ones added before it, so a call
        // that returns an error may still have added instances.
        for (uint32_t i = 0; i < count; ++i) {
            // ids and params run in parallel, so each needs count entries; entry i of one belongs
            // to entry i of the other.
            const VistrelResult result = addInstance(world, ids[i].modelId, ids[i].instanceId, params[i]);
            if (results != nullptr) {
                results[i] = result;
            }
            // Once a failure is stored, later results no longer replace it. For OK, a failure A
            // and then a failure B, the call returns A; the rest can only be learnt from the
            // results array.
            if (first == OK) {
                first = result;
            }
        }
        return first;
    });
}

extern "C" VistrelResult Vistrel_RemoveModelInstance(IVistrel* handle, uint32_t modelId, uint32_t instanceId)
{
    return withWorld("Vistrel_RemoveModelInstance", handle, [&](world::World& world) {
        return fromWorld(world.removeModelInstance(instanceKey(modelId, instanceId)));
    });
}

extern "C" VistrelResult Vistrel_RemoveModelInstances(IVistrel* handle, uint32_t count, const ModelInstanceIdApi* ids,
                                                      VistrelResult* results)
{
    return withWorld("Vistrel_RemoveModelInstances", handle, [&](world::World& world) -> VistrelResult {
        if (ids == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "modelInstances are NULL");
        }
        VistrelResult first = OK;
        // Follows the rule of the batch add: each removal is attempted, earlier ones stay done,
        // and the first failure becomes the return value.
        for (uint32_t i = 0; i < count; ++i) {
            const VistrelResult result =
                fromWorld(world.removeModelInstance(instanceKey(ids[i].modelId, ids[i].instanceId)));
            if (results != nullptr) {
                results[i] = result;
            }
            if (first == OK) {
                first = result;
            }
        }
        return first;
    });
}

extern "C" VistrelResult Vistrel_RemoveModel(IVistrel* handle, uint32_t modelId)
{
    // Only the model's key is passed on; its instances are not removed one by one here.
    return withWorld("Vistrel_RemoveModel", handle,
                     [&](world::World& world) { return fromWorld(world.removeModel(modelKey(modelId))); });
}
