/*
 * Fills in and queries the description of one draw, compute or ray-tracing call; nothing here
 * talks to the GPU. The setup methods each overwrite the same variant, so the last one called
 * decides the kind of work, and the getters visit that variant to find a member the current kind
 * may or may not have. The resource methods wrap their arguments in a binding value and pass it
 * through attachResource to entryFor, which keeps names unique in a fixed table. Apart from that
 * table filling up, the methods may be called in any order.
 */
#include "rhi/DrawCall.h"

#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"

#include <stdexcept>
#include <string>

namespace vistrel::renderer::rhi {

namespace detail {

// Rounds up to whole groups. The bracketed sum is the next multiple of groupSize, so the division
// is exact for a nonzero count: 17 items in groups of 8 give (17 + 8 - 0 - 1) / 8 = 3, and 16
// items give (16 + 8 - 7 - 1) / 8 = 2.
uint32_t workItemsToGroups(uint32_t workItems, uint32_t groupSize) noexcept
{
    // Keeps the modulo and the division below from dividing by zero.
    if (groupSize == 0) {
        return 0;
    }
    // For 0 work items the unsigned workItems - 1 wraps to the largest value, but the remainder
    // still lies in 0..groupSize - 1. The sum is then below groupSize and the quotient is 0.
    return (workItems + groupSize - ((workItems - 1) % groupSize) - 1) / groupSize;
}

} // namespace detail

DrawCall::DrawCall()
{
    // Appending up to 16 stages after this does not reallocate.
    shaderPrograms.reserve(16);
}

DrawCall::DrawCall(const DrawCall&) = default;
DrawCall& DrawCall::operator=(const DrawCall&) = default;
// The resource count is a plain integer, so a move copies it and does not reset it. A moved-from
// call still reports its old count over entries whose values have been moved out; assign to it
// before using it again.
DrawCall::DrawCall(DrawCall&&) noexcept = default;
DrawCall& DrawCall::operator=(DrawCall&&) noexcept = default;
DrawCall::~DrawCall() = default;

void DrawCall::setShader(std::string_view file, const shader::UberParams& params)
{
    // Drops the stages added earlier through addShader, so calling setShader after addShader loses
    // them.
    shaderPrograms.clear();
    shaderPrograms.push_back(shader::ShaderProgramIdentifier{shader::Type::AUTO, file, "main", shader::NoShaderGroup});
    // Lets a caller edit uberParams in place and then pass that same member, without copying it
    // onto itself.
    if (&params != &uberParams) {
        uberParams = params;
    }
}

// Entries keep the order of the calls and duplicates are not filtered. The first one added also
// supplies the call's name.
void DrawCall::addShader(shader::Type type, std::string_view file, std::string_view entryPoint, uint32_t group)
{
    shaderPrograms.push_back(shader::ShaderProgramIdentifier{type, file, entryPoint, group});
}

std::string_view DrawCall::getName() const noexcept
{
    // With no program the view is empty, so the error text in entryFor then shows an empty name.
    return shaderPrograms.empty() ? std::string_view() : shaderPrograms.front().file;
}

void DrawCall::setRenderTargets(const Targets& newTargets, const AttachmentLoadStoreFlags& flags)
{
    targets = newTargets;
    // Empty slots get the flags as well; addRenderTarget replaces them when it fills such a slot.
    targetFlags.fill(flags);
}

// Fills gaps before it appends. With slots 0 and 2 valid the target lands in slot 1, and
// numRenderTargets goes from 1 to 3. When every slot is valid the target is dropped without an
// error.
void DrawCall::addRenderTarget(const RenderTarget& target, const AttachmentLoadStoreFlags& flags)
{
    for (size_t slot = 0; slot < MaxRenderTargets; ++slot) {
        if (!targets[slot].isValid()) {
            targets[slot] = target;
            targetFlags[slot] = flags;
            return;
        }
    }
}

void DrawCall::addRenderTarget(const RenderTargetWithFlags& target)
{
    addRenderTarget(target.target, target.flags);
}

size_t DrawCall::numRenderTargets() const
{
    size_t count = 0;
    // Stops at the first gap, so a valid target behind an empty slot is not counted.
    while (count < MaxRenderTargets && targets[count].isValid()) {
        ++count;
    }
    return count;
}

void DrawCall::setupFullscreenDraw() noexcept
{
    // Assigning the variant discards the previous kind with all its parameters, as in each setup
    // method below.
    draw = FullscreenDrawInfo{};
}

void DrawCall::setupDrawElements(PrimitiveType primitive, IndexBufferType indexType, int count, int offset) noexcept
{
    draw = DrawElementsInfo{primitive, indexType, count, offset};
}

void DrawCall::setupDrawElementsInstanced(PrimitiveType primitive, IndexBufferType indexType, int count, int offset,
                                          int instanceCount, int baseVertex) noexcept
{
    draw = DrawElementsInstancedInfo{primitive, indexType, count, offset, instanceCount, baseVertex};
}

void DrawCall::setupDrawElementsInstancedBaseVertexBaseInstance(PrimitiveType primitive, IndexBufferType indexType,
                                                                int count, int offset, int instanceCount,
                                                                int baseVertex, int baseInstance) noexcept
{
    // The values are matched by position, so their order here has to follow the order of the
    // struct's members. Most are plain ints, and swapping two of them would still compile.
    draw = DrawElementsInstancedBaseVertexBaseInstanceInfo{primitive,     indexType,  count,       offset,
                                                           instanceCount, baseVertex, baseInstance};
}

void DrawCall::setupDrawElementsIndirect(PrimitiveType primitive, IndexBufferType indexType,
                                         const std::shared_ptr<DrawIndirectBo>& buffer, int offset)
{
    draw = DrawElementsIndirectInfo{primitive, indexType, IndirectBufferInfo{buffer, offset}};
}

void DrawCall::setupMultiDrawElementsIndirect(PrimitiveType primitive, IndexBufferType indexType,
                                              const std::shared_ptr<DrawIndirectBo>& buffer, int offset, int drawCount,
                                              int stride)
{
    // Draw count and stride are given here by the caller, while the parameters of the individual
    // draws are read from the buffer starting at offset.
    draw = MultiDrawElementsIndirectInfo{primitive, indexType, IndirectBufferInfo{buffer, offset}, drawCount, stride};
}

void DrawCall::setupDrawArrays(PrimitiveType primitive, int first, int count) noexcept
{
    draw = DrawArraysInfo{primitive, first, count};
}

void DrawCall::setupDrawArraysInstancedBaseInstance(PrimitiveType primitive, int first, int count, int instanceCount,
                                                    uint32_t baseInstance) noexcept
{
    draw = DrawArraysInstancedBaseInstanceInfo{primitive, first, count, instanceCount, baseInstance};
}

void DrawCall::setupDrawArraysIndirect(PrimitiveType primitive, const std::shared_ptr<DrawIndirectBo>& buffer,
                                       int offset)
{
    draw = DrawArraysIndirectInfo{primitive, IndirectBufferInfo{buffer, offset}};
}

void DrawCall::setupMultiDrawArraysIndirect(PrimitiveType primitive, const std::shared_ptr<DrawIndirectBo>& buffer,
                                            int offset, int drawCount, int stride)
{
    draw = MultiDrawArraysIndirectInfo{primitive, IndirectBufferInfo{buffer, offset}, drawCount, stride};
}

void DrawCall::setupComputeDispatchGroups(const glm::uvec3& groups) noexcept
{
    draw = ComputeDispatchWorkgroupsInfo{groups};
}

void DrawCall::setupComputeDispatchGroupsAndGroupSize(const glm::uvec3& groups, const glm::uvec3& groupSize) noexcept
{
    draw = ComputeDispatchGroupSizeInfo{groups, groupSize};
}

// Converts to groups right away and stores the same kind as
// setupComputeDispatchGroupsAndGroupSize, so the original item count is not kept. For example,
// (1921, 1080, 1) items with a group size of (8, 8, 1) become (241, 135, 1) groups.
void DrawCall::setupComputeDispatchWorkItemsAndGroupSize(const glm::uvec3& workItems,
                                                         const glm::uvec3& groupSize) noexcept
{
    const glm::uvec3 groups(detail::workItemsToGroups(workItems.x, groupSize.x),
                            detail::workItemsToGroups(workItems.y, groupSize.y),
                            detail::workItemsToGroups(workItems.z, groupSize.z));
    draw = ComputeDispatchGroupSizeInfo{groups, groupSize};
}

void DrawCall::setupComputeDispatchWorkItems(const glm::uvec3& workItems) noexcept
{
    // No group size is given, so the item counts are stored unconverted.
    draw = ComputeDispatchWorkitemsInfo{workItems};
}

void DrawCall::setupComputeDispatchIndirect(const std::shared_ptr<DispatchIndirectBo>& buffer, int offset)
{
    draw = IndirectComputeDispatchInfo{IndirectBufferInfo{buffer, offset}};
}

void DrawCall::setupRaytracingDispatch(const glm::uvec3& size, int maxRecursionLevel) noexcept
{
    // The recursion level comes first in the struct but last in the parameter list.
    draw = RaytracingDispatchInfo{maxRecursionLevel, size};
}

void DrawCall::setupRaytracingIndirectDispatch(const std::shared_ptr<DispatchIndirectBo>& buffer, int maxRecursionLevel)
{
    // Ray-tracing arguments are always taken from the start of the buffer; unlike the compute
    // variant there is no offset parameter.
    draw = RaytracingIndirectDispatchInfo{IndirectBufferInfo{buffer, 0}, maxRecursionLevel};
}

PrimitiveType DrawCall::getPrimitiveType() const
{
    return std::visit(
        [](const auto& info) -> PrimitiveType {
            // Tests at compile time, for each kind, whether it has a member of this name. A new
            // kind that has one is handled without a change here, but one that names it
            // differently falls silently into the NONE branch.
            if constexpr (requires { info.primitive; }) {
                return info.primitive;
            } else {
                return PrimitiveType::NONE;
            }
        },
        draw);
}

int DrawCall::getMaxRecursionLevel() const
{
    return std::visit(
        [](const auto& info) -> int {
            if constexpr (requires { info.maxRecursionLevel; }) {
                return info.maxRecursionLevel;
            } else {
                // Kinds without the member report one level, not zero.
                return 1;
            }
        },
        draw);
}

// Returns a reference into the draw variant, so it must not be used after another setup call,
// which replaces what it refers to.
const IndirectBufferInfo& DrawCall::getIndirectBufferInfo() const
{
    // Static so that the reference returned for the other kinds outlives the call; it also lets
    // the lambda use it without a capture.
    static const IndirectBufferInfo empty;
    // The explicit reference return type matters: with a deduced type the lambda would return a
    // copy, and the method would hand out a reference to a temporary.
    return std::visit(
        [](const auto& info) -> const IndirectBufferInfo& {
            if constexpr (requires { info.indirect; }) {
                return info.indirect;
            } else {
                return empty;
            }
        },
        draw);
}

void DrawCall::setVertexInputInfo(const VertexInputInfo& info)
{
    if (!vertexInput) {
        vertexInput.emplace(info);
        return;
    }
    // Every binding is overwritten, unused ones included, so no buffer from the earlier vertex
    // input stays behind.
    vertexInput->bindings = info.bindings;
    vertexInput->numBindings = info.numBindings;
    vertexInput->indexBuffer = info.indexBuffer;
}

// A linear search over the filled entries only. It compares characters, not pointers, so equal
// names from different literals match. Returns -1 when the name is absent.
int DrawCall::findIndexOfResource(std::string_view name) const noexcept
{
    for (int32_t i = 0; i < numResources; ++i) {
        if (resources[static_cast<size_t>(i)].name == name) {
            return i;
        }
    }
    return -1;
}

// The pointer refers into this call's own table. It stays valid while the call lives, but
// attaching the same name again changes what it points to.
const ResourceEntry* DrawCall::attachedResource(std::string_view name) const noexcept
{
    const int index = findIndexOfResource(name);
    return index < 0 ? nullptr : &resources[static_cast<size_t>(index)];
}

// Finds or claims the slot for a name. Because the lookup comes first, a name appears at most
// once, its index stays the same when it is attached again, and replacing still works when the
// table is full.
ResourceEntry& DrawCall::entryFor(std::string_view name)
{
    const int index = findIndexOfResource(name);
    if (index >= 0) {
        // The entry keeps the name view from its first attachment, so that first string has to
        // outlive the call, not just the latest one.
        return resources[static_cast<size_t>(index)];
    }
    // Thrown before the count changes, so a failed attachment leaves the table as it was. With 40
    // entries in use, the 41st distinct name ends up here.
    if (static_cast<size_t>(numResources) >= MaxResources) {
        throw std::runtime_error("Draw call '" + std::string(getName()) + "' has no room for resource '"
                                 + std::string(name) + "': all " + std::to_string(MaxResources)
                                 + " entries are in use");
    }
    ResourceEntry& entry = resources[static_cast<size_t>(numResources)];
    ++numResources;
    // Only the name is set; attachResource writes value and flags right after.
    entry.name = name;
    return entry;
}

size_t DrawCall::uniformResource(std::string_view name, ResourceVariant value, BindingFlags flags)
{
    return attachResource(name, std::move(value), flags);
}

// Binds sampler settings alone: the description's texture is left at its default and the entry's
// flags are cleared.
size_t DrawCall::uniformSampler(std::string_view name, const SamplerSpecification& sampler)
{
    SamplerBindingDescription description;
    description.sampler = sampler;
    return attachResource(name, std::move(description));
}

size_t DrawCall::uniformSampler(std::string_view name, const std::shared_ptr<TextureBase>& texture,
                                SamplerSpecification sampler, BindingFlags flags)
{
    SamplerBindingDescription description;
    // Weak, so attaching does not keep the texture alive; the caller has to hold it until the call
    // has been executed.
    description.texture = std::weak_ptr<TextureBase>(texture);
    description.sampler = sampler;
    return attachResource(name, std::move(description), flags);
}

size_t DrawCall::uniformSampler(std::string_view name, const RenderTarget& target, SamplerSpecification sampler,
                                BindingFlags flags)
{
    SamplerBindingDescription description;
    description.texture = WeakRenderTarget(target);
    description.sampler = sampler;
    return attachResource(name, std::move(description), flags);
}

size_t DrawCall::uniformSampler(std::string_view name, const SamplerBindingDescription& description, BindingFlags flags)
{
    return attachResource(name, description, flags);
}

// The empty vector is attached first and then filled inside the table, which avoids a second copy
// of the array. For the same reason elements must not point into the array already stored under
// this name, since attaching replaces it before the copy. A count of 0 still leaves an entry with
// an empty array.
template <typename T>
size_t DrawCall::attachArray(std::string_view name, size_t count, const T* elements, BindingFlags flags)
{
    const size_t index = attachResource(name, std::vector<T>(), flags);
    auto& array = std::get<std::vector<T>>(resources[index].value);
    array.resize(count);
    for (size_t i = 0; i < count; ++i) {
        array[i] = elements[i];
    }
    return index;
}

template <typename TexturePointer>
size_t DrawCall::attachArraySampler(std::string_view name, size_t count, const TexturePointer* textures,
                                    BindingFlags flags)
{
    const size_t index = attachResource(name, std::vector<SamplerBindingDescription>(), flags);
    auto& array = std::get<std::vector<SamplerBindingDescription>>(resources[index].value);
    array.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Only the texture is set; each element's sampler keeps its default. A null pointer still
        // takes up its element, so the indices stay aligned with the input.
        array[i].texture = std::weak_ptr<TextureBase>(textures[i]);
    }
    return index;
}

// The template bodies are visible only in this file, so other files can link only against the
// types instantiated here. A new element type needs its own line.
template size_t DrawCall::attachArray<TextureImageBinding>(std::string_view, size_t, const TextureImageBinding*,
                                                           BindingFlags);
template size_t DrawCall::attachArray<SamplerBindingDescription>(std::string_view, size_t,
                                                                 const SamplerBindingDescription*, BindingFlags);
template size_t DrawCall::attachArraySampler<std::shared_ptr<Texture2D>>(std::string_view, size_t,
                                                                         const std::shared_ptr<Texture2D>*,
                                                                         BindingFlags);
template size_t DrawCall::attachArraySampler<std::shared_ptr<Texture2DArray>>(std::string_view, size_t,
                                                                              const std::shared_ptr<Texture2DArray>*,
                                                                              BindingFlags);

size_t DrawCall::uniformSampler2DArray(std::string_view name, size_t count, const std::shared_ptr<Texture2D>* textures,
                                       BindingFlags flags)
{
    return attachArraySampler(name, count, textures, flags);
}

size_t DrawCall::uniformSampler2DArrayArray(std::string_view name, size_t count,
                                            const std::shared_ptr<Texture2DArray>* textures, BindingFlags flags)
{
    return attachArraySampler(name, count, textures, flags);
}

// For arrays whose elements each need their own sampler; the overload taking texture pointers
// leaves the samplers at their defaults.
size_t DrawCall::uniformSampler2DArray(std::string_view name, size_t count,
                                       const SamplerBindingDescription* descriptions, BindingFlags flags)
{
    return attachArray(name, count, descriptions, flags);
}

size_t DrawCall::uniformSamplerArray(std::string_view name, const std::shared_ptr<StableSamplerArray>& array,
                                     BindingFlags flags)
{
    return attachResource(name, array, flags);
}

// Stores the same type of value as uniformSamplerArray, so the entry's value does not tell the two
// uses apart. WRITTEN is not added here; the caller passes it in flags if needed.
size_t DrawCall::uniformImageTextureArray(std::string_view name, const std::shared_ptr<StableSamplerArray>& array,
                                          BindingFlags flags)
{
    return attachResource(name, array, flags);
}

size_t DrawCall::uniformImageTexture(std::string_view name, const TextureImageBinding& binding, bool markWritten,
                                     BindingFlags flags)
{
    // WRITTEN is only ever added: a caller who already passed it keeps it even for a READ binding.
    if (markWritten && binding.access != ImageAccessType::READ) {
        flags |= BindingFlagBits::WRITTEN;
    }
    return attachResource(name, binding, flags);
}

size_t DrawCall::uniformImageTextureArray(std::string_view name, size_t count, const TextureImageBinding* bindings,
                                          bool markWritten, BindingFlags flags)
{
    if (markWritten) {
        // Flags belong to the entry, not to its elements, so a single element that is not READ
        // marks the whole array and the search can stop there.
        for (size_t i = 0; i < count; ++i) {
            if (bindings[i].access != ImageAccessType::READ) {
                flags |= BindingFlagBits::WRITTEN;
                break;
            }
        }
    }
    return attachArray(name, count, bindings, flags);
}

size_t DrawCall::uniformBuffer(std::string_view name, const std::shared_ptr<UniformBuffer>& buffer, uint32_t offset,
                               uint32_t size)
{
    UniformBufferBindingDefinition definition;
    definition.buffer = std::static_pointer_cast<BufferObject>(buffer);
    definition.offset = offset;
    definition.size = size;
    // No flags are passed, so attaching over an existing entry also clears the flags it had.
    return attachResource(name, std::move(definition));
}

// Records the access direction but never sets WRITTEN, whatever the access is; the template
// overload does so through markWritten.
size_t DrawCall::storageBuffer(std::string_view name, const std::shared_ptr<vulkan::BufferResource>& buffer,
                               BufferAccessDirectionFlags access)
{
    StorageBufferBindingDefinition definition;
    definition.buffer = buffer;
    definition.access = access;
    return attachResource(name, std::move(definition));
}

size_t DrawCall::uniformAccelerationStructure(std::string_view name,
                                              const std::shared_ptr<vulkan::AccelerationStructureHierarchy>& hierarchy,
                                              int index)
{
    // The index is stored as given, next to the hierarchy it refers to.
    return attachResource(name, AccStructureBindingDefinition{hierarchy, index});
}

} // namespace vistrel::renderer::rhi
