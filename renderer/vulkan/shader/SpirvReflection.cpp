/*
 * Reads the resources, stage interface, push constants and workgroup size of one SPIR-V module
 * through SPIRV-Cross's C interface. The constructor parses the module and builds a compiler and a
 * resource list, both owned by one context that lives until the destructor. The queries only look
 * things up through these handles, so they can run in any order, and each builds its result anew.
 * A failed parse or a failed listing of bindings or stage variables throws std::runtime_error,
 * while a failed listing of push constants gives an empty result.
 */
#include "vulkan/shader/SpirvReflection.h"

#include <spirv_cross_c.h>

#include <algorithm>
#include <stdexcept>

namespace vistrel::renderer::vulkan::shader {

namespace {

// The descriptor resource kinds and their descriptor types (texel buffers are told apart from
// images by their dimension).
struct DescriptorResourceKind {
    spvc_resource_type resourceType;
    // Taken unless the resource is an image of buffer dimension.
    vk::DescriptorType type;
    // Taken for an image of buffer dimension: a GLSL samplerBuffer is listed among the sampled
    // images but becomes eUniformTexelBuffer. Kinds that are not images repeat their first type
    // here.
    vk::DescriptorType bufferDimensionType;
};

// A kind without a row here does not appear in descriptorBindings. The row order also decides the
// order of resources that share a set and binding, since the sort there is stable.
constexpr DescriptorResourceKind DescriptorResourceKinds[] = {
    {SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, vk::DescriptorType::eUniformBuffer, vk::DescriptorType::eUniformBuffer},
    {SPVC_RESOURCE_TYPE_STORAGE_BUFFER, vk::DescriptorType::eStorageBuffer, vk::DescriptorType::eStorageBuffer},
    {SPVC_RESOURCE_TYPE_SUBPASS_INPUT, vk::DescriptorType::eInputAttachment, vk::DescriptorType::eInputAttachment},
    {SPVC_RESOURCE_TYPE_STORAGE_IMAGE, vk::DescriptorType::eStorageImage, vk::DescriptorType::eStorageTexelBuffer},
    {SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, vk::DescriptorType::eCombinedImageSampler,
     vk::DescriptorType::eUniformTexelBuffer},
    {SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, vk::DescriptorType::eSampledImage, vk::DescriptorType::eUniformTexelBuffer},
    {SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS, vk::DescriptorType::eSampler, vk::DescriptorType::eSampler},
    {SPVC_RESOURCE_TYPE_ACCELERATION_STRUCTURE, vk::DescriptorType::eAccelerationStructureKHR,
     vk::DescriptorType::eAccelerationStructureKHR},
};

// A block declared without an instance name, such as "uniform Camera { ... };", has an unnamed
// variable; its type's name "Camera" is used then. The result is empty when both names are
// missing, as in a module stripped of debug names.
std::string nameOr(spvc_compiler compiler, SpvId id, SpvId fallbackId)
{
    const char* name = spvc_compiler_get_name(compiler, id);
    if (name != nullptr && name[0] != '\0') {
        return name;
    }
    const char* fallback = spvc_compiler_get_name(compiler, fallbackId);
    return fallback != nullptr ? fallback : "";
}

// SPIRV-Cross keys its entry points by function, so two entry points into one function count
// once there; the instructions themselves are counted instead.
size_t countEntryPoints(const std::vector<SpvId>& words) noexcept
{
    // Instructions begin after the five header words; a shorter module gives 0.
    constexpr size_t HeaderWords = 5;
    constexpr uint32_t OpEntryPoint = 15;
    size_t count = 0;
    size_t at = HeaderWords;
    while (at < words.size()) {
        // The upper half of an instruction's first word is its length including that word, the
        // lower half its opcode: 0x0005000F is an OpEntryPoint of five words, and the next
        // instruction starts five words on.
        const uint32_t wordCount = words[at] >> 16;
        // A length of zero would keep the loop on the same word for ever.
        if (wordCount == 0) {
            break;
        }
        if ((words[at] & 0xFFFFu) == OpEntryPoint) {
            ++count;
        }
        at += wordCount;
    }
    return count;
}

bool isImageKind(spvc_basetype kind) noexcept
{
    return kind == SPVC_BASETYPE_IMAGE || kind == SPVC_BASETYPE_SAMPLED_IMAGE;
}

} // namespace

// Each step runs only when the one before succeeded, so a single result carries the first failure
// to the one place below that cleans up and throws.
SpirvReflection::SpirvReflection(const std::vector<char>& code)
{
    spvc_result result = spvc_context_create(&m_context);
    if (result == SPVC_SUCCESS) {
        // Tested before the copy: 22 bytes would give a buffer of five words, and copying all 22
        // would write past its end.
        if (code.size() % sizeof(SpvId) != 0) {
            result = SPVC_ERROR_INVALID_SPIRV;
        } else {
            std::vector<SpvId> words(code.size() / sizeof(SpvId));
            // Copied into words because the char buffer promises no alignment for 32-bit reads.
            std::copy(code.begin(), code.end(), reinterpret_cast<char*>(words.data()));
            spvc_parsed_ir ir = nullptr;
            result = spvc_context_parse_spirv(m_context, words.data(), words.size(), &ir);
            if (result == SPVC_SUCCESS) {
                // The compiler takes over the parsed module, so ir must not be used after this. No
                // backend is chosen, since the module is only inspected and not translated into
                // another language.
                result = spvc_context_create_compiler(m_context, SPVC_BACKEND_NONE, ir,
                                                      SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &m_compiler);
            }
            if (result == SPVC_SUCCESS) {
                // No set of active variables is given, so descriptors that are declared but not
                // used are listed too.
                result = spvc_compiler_create_shader_resources(m_compiler, &m_resources);
            }
            if (result == SPVC_SUCCESS) {
                // Counted only after SPIRV-Cross has accepted the module, from the words still
                // held here.
                m_entryPointCount = countEntryPoints(words);
            }
        }
    }
    // The destructor does not run for an object whose constructor throws, so the context has to be
    // destroyed here.
    if (result != SPVC_SUCCESS) {
        if (m_context != nullptr) {
            spvc_context_destroy(m_context);
        }
        throw std::runtime_error("Error parsing SPIR-V code:" + std::to_string(static_cast<int>(result)));
    }
}

SpirvReflection::~SpirvReflection()
{
    // Frees the compiler and the resource list along with the context; they need no release of
    // their own.
    spvc_context_destroy(m_context);
}

// Collects the bindings kind by kind and then sorts them by set and binding, so the result does
// not depend on the order of declaration. Resources sharing a set and binding stay separate
// entries.
std::vector<SpirvReflection::Binding> SpirvReflection::descriptorBindings() const
{
    std::vector<Binding> bindings;
    for (const DescriptorResourceKind& kind : DescriptorResourceKinds) {
        const spvc_reflected_resource* list = nullptr;
        size_t count = 0;
        if (spvc_resources_get_resource_list_for_type(m_resources, kind.resourceType, &list, &count) != SPVC_SUCCESS) {
            throw std::runtime_error("Error enumerating descriptor bindings in SPIR-V code");
        }
        for (size_t i = 0; i < count; ++i) {
            const spvc_reflected_resource& resource = list[i];
            Binding binding;
            // SPIRV-Cross returns 0 for a decoration that is absent, so a resource without a set
            // or binding reads as set 0 or binding 0.
            binding.set = spvc_compiler_get_decoration(m_compiler, resource.id, SpvDecorationDescriptorSet);
            binding.binding = spvc_compiler_get_decoration(m_compiler, resource.id, SpvDecorationBinding);
            binding.name = nameOr(m_compiler, resource.id, resource.base_type_id);

            // type_id keeps the array dimensions and base_type_id has them stripped: the first
            // gives the count, the second the image type.
            spvc_type type = spvc_compiler_get_type_handle(m_compiler, resource.type_id);
            spvc_type baseType = spvc_compiler_get_type_handle(m_compiler, resource.base_type_id);
            // The dimension means something only for image types, so the kind is tested first.
            binding.type =
                isImageKind(spvc_type_get_basetype(baseType)) && spvc_type_get_image_dimension(baseType) == SpvDimBuffer
                    ? kind.bufferDimensionType
                    : kind.type;
            // The dimensions multiply into one count: an array declared [2][3] contributes a
            // factor of 6.
            const unsigned dimensions = spvc_type_get_num_array_dimensions(type);
            for (unsigned d = 0; d < dimensions; ++d) {
                const SpvId size = spvc_type_get_array_dimension(type, d);
                // For a size that is not literal, the value read above is the id of a constant and
                // must not be used as a number.
                if (!spvc_type_array_dimension_is_literal(type, d)) {
                    // A specialisation-constant size: its default value counts.
                    spvc_constant constant = spvc_compiler_get_constant_handle(m_compiler, size);
                    binding.count *= constant != nullptr ? spvc_constant_get_scalar_u32(constant, 0, 0) : 1u;
                } else if (size == 0) {
                    binding.runtimeArray = true;
                } else {
                    binding.count *= size;
                }
            }
            // An unsized dimension overrides the sized ones: [][4] ends with count 0 and
            // runtimeArray set, so callers must look at the flag before using the count.
            if (binding.runtimeArray) {
                binding.count = 0;
            }
            bindings.push_back(std::move(binding));
        }
    }
    std::stable_sort(bindings.begin(), bindings.end(), [](const Binding& a, const Binding& b) {
        return a.set != b.set ? a.set < b.set : a.binding < b.binding;
    });
    return bindings;
}

// Shared by the input and output queries: resourceType is an spvc_resource_type passed as int, and
// failure is the text of the exception thrown when the list cannot be read.
std::vector<SpirvReflection::InterfaceVariable> SpirvReflection::interfaceVariables(int resourceType,
                                                                                    const char* failure) const
{
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;
    if (spvc_resources_get_resource_list_for_type(m_resources, static_cast<spvc_resource_type>(resourceType), &list,
                                                  &count)
        != SPVC_SUCCESS) {
        throw std::runtime_error(failure);
    }
    std::vector<InterfaceVariable> variables;
    variables.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const spvc_reflected_resource& resource = list[i];
        // Variables such as gl_Position are supplied or consumed by the pipeline and have no
        // location to match between stages.
        if (spvc_compiler_has_decoration(m_compiler, resource.id, SpvDecorationBuiltIn)) {
            continue;
        }
        InterfaceVariable variable;
        const char* name = spvc_compiler_get_name(m_compiler, resource.id);
        // A std::string must not be built from a null pointer, hence the test.
        variable.name = name != nullptr ? name : "";
        // Without the decoration, location keeps the default of InterfaceVariable; SPIRV-Cross
        // would report 0, which could not be told from a real location 0.
        if (spvc_compiler_has_decoration(m_compiler, resource.id, SpvDecorationLocation)) {
            variable.location = spvc_compiler_get_decoration(m_compiler, resource.id, SpvDecorationLocation);
        }
        spvc_type type = spvc_compiler_get_type_handle(m_compiler, resource.type_id);
        variable.isArray = spvc_type_get_num_array_dimensions(type) > 0;
        // Widths are folded together, so a 16-bit and a 64-bit float are both Float. For an array
        // this is the kind of its elements.
        switch (spvc_type_get_basetype(type)) {
        case SPVC_BASETYPE_BOOLEAN:
            variable.kind = BaseKind::Boolean;
            break;
        case SPVC_BASETYPE_INT8:
        case SPVC_BASETYPE_INT16:
        case SPVC_BASETYPE_INT32:
        case SPVC_BASETYPE_INT64:
            variable.kind = BaseKind::SignedInteger;
            break;
        case SPVC_BASETYPE_UINT8:
        case SPVC_BASETYPE_UINT16:
        case SPVC_BASETYPE_UINT32:
        case SPVC_BASETYPE_UINT64:
            variable.kind = BaseKind::UnsignedInteger;
            break;
        case SPVC_BASETYPE_FP16:
        case SPVC_BASETYPE_FP32:
        case SPVC_BASETYPE_FP64:
            variable.kind = BaseKind::Float;
            break;
        case SPVC_BASETYPE_STRUCT:
            variable.kind = BaseKind::Struct;
            break;
        default:
            variable.kind = BaseKind::Other;
            break;
        }
        // The vector size is the number of rows: a GLSL mat4x3 gives vectorSize 3 and columns 4, a
        // vec3 gives 3 and 1, a float 1 and 1.
        variable.vectorSize = spvc_type_get_vector_size(type);
        variable.columns = spvc_type_get_columns(type);
        variables.push_back(std::move(variable));
    }
    return variables;
}

std::vector<SpirvReflection::InterfaceVariable> SpirvReflection::inputVariables() const
{
    return interfaceVariables(SPVC_RESOURCE_TYPE_STAGE_INPUT, "Error enumerating input variables in SPIR-V code");
}

std::vector<SpirvReflection::InterfaceVariable> SpirvReflection::outputVariables() const
{
    return interfaceVariables(SPVC_RESOURCE_TYPE_STAGE_OUTPUT, "Error enumerating output variables in SPIR-V code");
}

// Gives each block as the byte range its members cover, so a block that starts at a later offset
// does not claim the bytes before it.
std::vector<SpirvReflection::PushConstantBlock> SpirvReflection::pushConstantBlocks() const
{
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;
    std::vector<PushConstantBlock> blocks;
    if (spvc_resources_get_resource_list_for_type(m_resources, SPVC_RESOURCE_TYPE_PUSH_CONSTANT, &list, &count)
        != SPVC_SUCCESS) {
        return blocks;
    }
    for (size_t i = 0; i < count; ++i) {
        const spvc_reflected_resource& resource = list[i];
        spvc_type type = spvc_compiler_get_type_handle(m_compiler, resource.base_type_id);
        size_t size = 0;
        // The size runs from byte 0 of the block to the end of its members, including a gap before
        // the first one. If the call fails, size stays 0 and so does the block's size.
        spvc_compiler_get_declared_struct_size(m_compiler, type, &size);
        const unsigned members = spvc_type_get_num_member_types(type);
        // UINT32_MAX stands for no offset found yet, so that the minimum below works; a block
        // without members starts at 0.
        uint32_t lowest = members > 0 ? UINT32_MAX : 0;
        for (unsigned m = 0; m < members; ++m) {
            unsigned offset = 0;
            if (spvc_compiler_type_struct_member_offset(m_compiler, type, m, &offset) == SPVC_SUCCESS) {
                lowest = std::min(lowest, static_cast<uint32_t>(offset));
            }
        }
        // Reached when no member offset could be read.
        if (lowest == UINT32_MAX) {
            lowest = 0;
        }
        PushConstantBlock block;
        block.name = nameOr(m_compiler, resource.id, resource.base_type_id);
        block.offset = lowest;
        // Members at offsets 64 and 80 of 16 bytes each give a declared size of 96, hence offset
        // 64 and size 32. The comparison keeps the unsigned subtraction from wrapping.
        block.size = size > lowest ? static_cast<uint32_t>(size - lowest) : 0;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

glm::uvec3 SpirvReflection::localSize() const
{
    // Arguments 0, 1 and 2 of the LocalSize mode are x, y and z: a compute shader with
    // local_size_x = 8 and local_size_y = 4 gives (8, 4, 1), as GLSL sets an omitted size to 1.
    return glm::uvec3(spvc_compiler_get_execution_mode_argument_by_index(m_compiler, SpvExecutionModeLocalSize, 0),
                      spvc_compiler_get_execution_mode_argument_by_index(m_compiler, SpvExecutionModeLocalSize, 1),
                      spvc_compiler_get_execution_mode_argument_by_index(m_compiler, SpvExecutionModeLocalSize, 2));
}

} // namespace vistrel::renderer::vulkan::shader
