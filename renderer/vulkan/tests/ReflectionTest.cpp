// SPIR-V reflection of compiled GLSL: descriptor bindings (types, counts, runtime arrays, names),
// stage inputs and outputs with their uniform types, push-constant blocks, the compute local
// size, and the refusal of modules that cannot be parsed or hold several entry points.

#include "VulkanTestSupport.h"

#include "vulkan/shader/ShaderUnit.h"
#include "vulkan/shader/SpirvCompiler.h"
#include "vulkan/shader/SpirvReflection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace vistrel::renderer::vulkan::testing::reflection_test {

using rhi::shader::Type;
using rhi::shader::UniformType;
using shader::SpirvReflection;

// Returns the SPIR-V module as raw bytes, the form that the SpirvReflection constructor takes. The
// entry point is named "main", which the entry-point test below relies on when it patches that
// name in the binary.
std::vector<char> compile(const std::string& glsl, Type type)
{
    shader::SpirvCompiler compiler;
    // From SPIR-V 1.4 on, an entry point's interface lists all global variables it uses, not just
    // inputs and outputs. Reflection therefore has to tell them apart by storage class, and this
    // target puts that to the test.
    compiler.setTargetEnvironmentAndVersion(shader::ShaderTargetEnvironment::Vulkan12,
                                            shader::ShaderTargetVersion::Spirv14);
    return compiler.compileGlslSource(glsl, type, "main", "reflection.glsl");
}

// Each resource declared here is also read or written in main, so that none can drop out of the
// module as unused. Set 2 starts at binding 5, which shows that binding numbers are reported as
// declared and not counted up from zero. A new resource needs a use in main and a row in the table
// of the test below.
constexpr const char* DescriptorShader = R"(#version 460
#extension GL_EXT_ray_query : require
#extension GL_EXT_nonuniform_qualifier : require
layout(set = 0, binding = 0) uniform Camera { mat4 viewProjection; } camera;
layout(set = 0, binding = 1) uniform sampler2D albedo[4];
layout(set = 0, binding = 2) uniform texture2D layers[3][2];
layout(set = 0, binding = 3) uniform sampler linearSampler;
layout(set = 1, binding = 0, rgba8) uniform image2D target;
layout(set = 1, binding = 1) uniform samplerBuffer texels;
layout(set = 1, binding = 2, r32f) uniform imageBuffer storageTexels;
layout(set = 1, binding = 3) buffer Lights { vec4 lights[]; };
layout(set = 1, binding = 4) uniform accelerationStructureEXT scene;
layout(set = 2, binding = 5) uniform sampler2D bindless[];
layout(input_attachment_index = 0, set = 3, binding = 0) uniform subpassInput previous;
layout(location = 0) out vec4 color;
void main()
{
    rayQueryEXT query;
    rayQueryInitializeEXT(query, scene, 0u, 0xFFu, vec3(0.0), 0.0, vec3(0.0, 0.0, 1.0), 1.0);
    vec4 sum = camera.viewProjection[0] + texture(albedo[1], vec2(0.5)) + lights[0] + subpassLoad(previous);
    sum += texture(sampler2D(layers[2][1], linearSampler), vec2(0.5)) + texelFetch(texels, 0);
    sum += imageLoad(storageTexels, 0) + texture(bindless[nonuniformEXT(int(sum.x))], vec2(0.5));
    imageStore(target, ivec2(0), sum);
    color = sum;
}
)";

// Compares by position, so the bindings must come back ordered by set and then by binding, which
// is also the order of declaration in the shader.
TEST(SpirvReflection, DescriptorBindingsCarryTypeCountAndName)
{
    const SpirvReflection module(compile(DescriptorShader, Type::FRAGMENT));
    const std::vector<SpirvReflection::Binding> bindings = module.descriptorBindings();
    struct Expected {
        uint32_t set;
        uint32_t binding;
        vk::DescriptorType type;
        uint32_t count;
        bool runtimeArray;
        const char* name;
    };
    using T = vk::DescriptorType;
    // Nested arrays are flattened into one count: layers[3][2] gives 3 * 2 = 6. The unsized
    // bindless[] gives count 0 with runtimeArray set, so a count of 0 has to be read together with
    // that flag. The unsized array in Lights lies inside the block, not around the descriptor, so
    // that binding still counts as 1 and is no runtime array.
    const Expected expected[] = {
        {0, 0, T::eUniformBuffer, 1, false, "camera"},
        {0, 1, T::eCombinedImageSampler, 4, false, "albedo"},
        {0, 2, T::eSampledImage, 6, false, "layers"},
        {0, 3, T::eSampler, 1, false, "linearSampler"},
        {1, 0, T::eStorageImage, 1, false, "target"},
        {1, 1, T::eUniformTexelBuffer, 1, false, "texels"},
        {1, 2, T::eStorageTexelBuffer, 1, false, "storageTexels"},
        // An anonymous block instance is named by its block.
        {1, 3, T::eStorageBuffer, 1, false, "Lights"},
        {1, 4, T::eAccelerationStructureKHR, 1, false, "scene"},
        {2, 5, T::eCombinedImageSampler, 0, true, "bindless"},
        {3, 0, T::eInputAttachment, 1, false, "previous"},
    };
    // Has to be fatal, since the loop uses the index of a reflected binding to read the expected
    // table.
    ASSERT_EQ(bindings.size(), std::size(expected));
    for (size_t i = 0; i < bindings.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(bindings[i].set, expected[i].set);
        EXPECT_EQ(bindings[i].binding, expected[i].binding);
        EXPECT_EQ(bindings[i].type, expected[i].type) << vk::to_string(bindings[i].type);
        EXPECT_EQ(bindings[i].count, expected[i].count);
        EXPECT_EQ(bindings[i].runtimeArray, expected[i].runtimeArray);
        EXPECT_EQ(bindings[i].name, expected[i].name);
    }
}

TEST(SpirvReflection, InterfaceVariablesTakeTheirUniformTypes)
{
    // A matrix input takes one location per column, which is why the numbers jump: aMat2 fills 12
    // and 13, aMat3 fills 14 to 16, aMat4 fills 17 to 20 and aMat2x3 fills 21 and 22. The built-in
    // gl_VertexIndex is read as well but has no row in the expected table, so the size check fails
    // if reflection lets it through as an input.
    constexpr const char* vertex = R"(#version 460
layout(location = 0) in float aFloat;
layout(location = 1) in int aInt;
layout(location = 2) in uint aUint;
layout(location = 3) in vec2 aVec2;
layout(location = 4) in ivec2 aIvec2;
layout(location = 5) in uvec2 aUvec2;
layout(location = 6) in vec3 aVec3;
layout(location = 7) in ivec3 aIvec3;
layout(location = 8) in uvec3 aUvec3;
layout(location = 9) in vec4 aVec4;
layout(location = 10) in ivec4 aIvec4;
layout(location = 11) in uvec4 aUvec4;
layout(location = 12) in mat2 aMat2;
layout(location = 14) in mat3 aMat3;
layout(location = 17) in mat4 aMat4;
layout(location = 21) in mat2x3 aMat2x3;
layout(location = 23) in vec4 aArray[2];
void main()
{
    gl_Position = vec4(aFloat + float(aInt) + float(aUint) + gl_VertexIndex) + aVec2.xxyy + vec2(aIvec2).xxyy
                + vec2(aUvec2).xxyy + aVec3.xyzz + vec3(aIvec3).xyzz + vec3(aUvec3).xyzz + aVec4 + vec4(aIvec4)
                + vec4(aUvec4) + aMat2[0].xxyy + aMat3[0].xyzz + aMat4[0] + aMat2x3[1].xyzz + aArray[1];
}
)";
    const SpirvReflection module(compile(vertex, Type::VERTEX));
    EXPECT_TRUE(module.outputVariables().empty()) << "gl_Position is a built-in";

    // Has to exist before the conversion, because the warning about aMat2x3 is raised there and
    // looked up at the end of the test.
    testing::LogLines log;
    rhi::shader::ShaderInterfaceSpecification inputs =
        shader::detail::toShaderInterfaceSpecification(module.inputVariables());
    // Puts the variables in ascending order of location, the order of the expected table;
    // reflection itself is not required to return them that way.
    inputs.sort();
    struct Expected {
        const char* name;
        uint32_t location;
        UniformType type;
    };
    const Expected expected[] = {
        {"aFloat", 0, UniformType::FLOAT},
        {"aInt", 1, UniformType::INT},
        {"aUint", 2, UniformType::UINT},
        {"aVec2", 3, UniformType::VEC2},
        {"aIvec2", 4, UniformType::IVEC2},
        {"aUvec2", 5, UniformType::UVEC2},
        {"aVec3", 6, UniformType::VEC3},
        {"aIvec3", 7, UniformType::IVEC3},
        {"aUvec3", 8, UniformType::UVEC3},
        {"aVec4", 9, UniformType::VEC4},
        {"aIvec4", 10, UniformType::IVEC4},
        {"aUvec4", 11, UniformType::UVEC4},
        {"aMat2", 12, UniformType::MAT2},
        {"aMat3", 14, UniformType::MAT3},
        {"aMat4", 17, UniformType::MAT4},
        {"aMat2x3", 21, UniformType::UNKNOWN},
        // An array of numbers is reflected as its element.
        {"aArray", 23, UniformType::VEC4},
    };
    ASSERT_EQ(inputs.variables.size(), std::size(expected));
    for (size_t i = 0; i < inputs.variables.size(); ++i) {
        const rhi::shader::InterfaceVariable& variable = inputs.variables[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(variable.name, expected[i].name);
        EXPECT_EQ(variable.location, expected[i].location);
        EXPECT_EQ(variable.type, expected[i].type);
        // Holds for aArray too, although it is declared with two elements: the length of the array
        // does not reach the specification.
        EXPECT_EQ(variable.count, 1u);
    }
    // The non-square matrix is not dropped. It stays in the list with its location and the type
    // UNKNOWN, and the log line is what tells the user about it.
    EXPECT_TRUE(log.contains("shader interface variable aMat2x3 is a matrix with row and column count not being equal, "
                             "which is not supported"));
}

TEST(SpirvReflection, FragmentOutputsKeepTheirLocations)
{
    // The output at location 2 is declared before the one at location 0, and location 1 is left
    // free. After sorting, color must come first and objectId must still report 2, not its index
    // 1.
    constexpr const char* fragment = R"(#version 460
layout(location = 2) out uvec2 objectId;
layout(location = 0) out vec4 color;
void main() { color = vec4(gl_FragCoord.x); objectId = uvec2(1u); gl_FragDepth = 0.5; }
)";
    const SpirvReflection module(compile(fragment, Type::FRAGMENT));
    rhi::shader::ShaderInterfaceSpecification outputs =
        shader::detail::toShaderInterfaceSpecification(module.outputVariables());
    outputs.sort();
    ASSERT_EQ(outputs.variables.size(), 2u) << "gl_FragDepth is a built-in";
    EXPECT_EQ(outputs.variables[0].name, "color");
    EXPECT_EQ(outputs.variables[0].type, UniformType::VEC4);
    EXPECT_EQ(outputs.variables[1].name, "objectId");
    EXPECT_EQ(outputs.variables[1].location, 2u);
    EXPECT_EQ(outputs.variables[1].type, UniformType::UVEC2);
}

// Kinds GLSL does not allow as vertex inputs or fragment outputs, given as reflection records.
TEST(SpirvReflection, UnsupportedInterfaceTypesAreReportedOrSkipped)
{
    using Kind = SpirvReflection::BaseKind;
    // One reflection record and what the conversion must make of it. The type is compared only
    // when kept is true, so for a dropped variable it is just a filler; the message is expected in
    // both cases.
    struct Case {
        SpirvReflection::InterfaceVariable variable;
        bool kept;
        UniformType type;
        const char* message;
    };
    // The two struct records differ in the last flag: without it the variable is left out, with it
    // the variable stays as UNKNOWN. Integer matrices are logged but still get the vector type of
    // their size, so a signed 3 by 3 matrix becomes IVEC3 and an unsigned 2 by 2 one becomes
    // UVEC2. A float matrix with unequal sides stays as UNKNOWN.
    const Case cases[] = {
        {{"flag", 0, Kind::Boolean, 1, 1, false},
         true,
         UniformType::UNKNOWN,
         "shader interface variable flag is of type bool or bvec, which is not supported"},
        {{"record", 1, Kind::Struct, 1, 1, false},
         false,
         UniformType::UNKNOWN,
         "shader input variable record is skipped because it is a struct or an array"},
        {{"records", 2, Kind::Struct, 1, 1, true},
         true,
         UniformType::UNKNOWN,
         "shader interface variable records has unsupported type"},
        {{"wide", 3, Kind::Other, 1, 1, false},
         true,
         UniformType::UNKNOWN,
         "shader interface variable wide has unsupported type"},
        {{"imat", 4, Kind::SignedInteger, 3, 3, false},
         true,
         UniformType::IVEC3,
         "shader interface variable imat is an integer matrix, which is not supported"},
        {{"umat", 5, Kind::UnsignedInteger, 2, 2, false},
         true,
         UniformType::UVEC2,
         "shader interface variable umat is an integer matrix, which is not supported"},
        {{"tall", 6, Kind::Float, 4, 2, false},
         true,
         UniformType::UNKNOWN,
         "shader interface variable tall is a matrix with row and column count not being equal, which is not "
         "supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable.name);
        // A new log for each case, so that the count below sees only the lines of this one
        // conversion.
        testing::LogLines log;
        const rhi::shader::ShaderInterfaceSpecification description =
            shader::detail::toShaderInterfaceSpecification({c.variable});
        // Fatal because the checks below read element 0, which exists only if the variable was
        // kept.
        ASSERT_EQ(description.variables.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(description.variables[0].type, c.type);
            EXPECT_EQ(description.variables[0].location, c.variable.location);
        }
        // Exactly one line: a case that falls through into a second warning with the same text
        // would fail here.
        EXPECT_EQ(log.count(c.message), 1u);
    }
}

TEST(SpirvReflection, PushConstantBlocksStartAtTheirFirstMember)
{
    // The offset of the block is that of its first member, and the size is counted from there.
    // Here tint covers bytes 16 to 31 and scale covers 32 to 35, so the block has offset 16 and
    // size 36 - 16 = 20, not 36.
    constexpr const char* vertex = R"(#version 460
layout(push_constant) uniform DrawParams { layout(offset = 16) vec4 tint; float scale; } params;
void main() { gl_Position = params.tint * params.scale; }
)";
    constexpr const char* fragment = R"(#version 460
layout(push_constant) uniform Anonymous { vec4 color; };
layout(location = 0) out vec4 outColor;
void main() { outColor = color; }
)";
    // The reflection is a temporary that is gone after this statement, so the returned records
    // have to hold their own names and numbers.
    const std::vector<SpirvReflection::PushConstantBlock> named =
        SpirvReflection(compile(vertex, Type::VERTEX)).pushConstantBlocks();
    ASSERT_EQ(named.size(), 1u);
    // The instance name wins over the block name DrawParams. The second shader has no instance
    // name, so there the block name is reported instead.
    EXPECT_EQ(named[0].name, "params");
    EXPECT_EQ(named[0].offset, 16u);
    EXPECT_EQ(named[0].size, 20u);

    const std::vector<SpirvReflection::PushConstantBlock> anonymous =
        SpirvReflection(compile(fragment, Type::FRAGMENT)).pushConstantBlocks();
    ASSERT_EQ(anonymous.size(), 1u);
    EXPECT_EQ(anonymous[0].name, "Anonymous");
    EXPECT_EQ(anonymous[0].offset, 0u);
    EXPECT_EQ(anonymous[0].size, 16u);
}

// Serves two tests: one reads its local size and patches its entry point, the other damages its
// binary. The three local sizes differ, so swapped axes would show.
constexpr const char* ComputeShader = R"(#version 460
layout(local_size_x = 8, local_size_y = 4, local_size_z = 2) in;
layout(std430, binding = 0) buffer Data { uint values[]; };
void main() { values[gl_LocalInvocationIndex] = 1u; }
)";

TEST(SpirvReflection, ComputeLocalSizeAndEntryPoints)
{
    const std::vector<char> code = compile(ComputeShader, Type::COMPUTE);
    const SpirvReflection module(code);
    EXPECT_EQ(module.entryPointCount(), 1u);
    EXPECT_EQ(module.localSize(), glm::uvec3(8, 4, 2));

    // A second entry point into the same function: a copy of the OpEntryPoint instruction with
    // another name of the same length.
    std::vector<uint32_t> words(code.size() / 4);
    // Copied into words instead of cast, because a char buffer does not promise the alignment that
    // uint32_t needs.
    std::memcpy(words.data(), code.data(), code.size());
    // A SPIR-V module starts with a header of five words, and the instructions follow. The first
    // word of each instruction holds its length in words in the upper 16 bits and its opcode in
    // the lower 16; opcode 15 is OpEntryPoint. Adding the length steps to the next instruction,
    // and the loop ends at the end of the module if there is no match.
    size_t at = 5;
    while (at < words.size() && (words[at] & 0xFFFFu) != 15u) {
        at += words[at] >> 16;
    }
    ASSERT_LT(at, words.size()) << "no OpEntryPoint";
    // Takes the whole instruction into a vector of its own. Inserting a range of a vector into
    // that same vector is not allowed, so the copy is needed for the insert below as well.
    std::vector<uint32_t> entry(words.begin() + static_cast<std::ptrdiff_t>(at),
                                words.begin() + static_cast<std::ptrdiff_t>(at + (words[at] >> 16)));
    // Word 0 is length and opcode, word 1 the execution model and word 2 the function id, so the
    // name starts at word 3. Four characters fill that word exactly and the terminating zero sits
    // in the next, so swapping in another four-letter name leaves the length of the instruction
    // valid.
    ASSERT_EQ(std::memcmp(&entry[3], "main", 4), 0);
    std::memcpy(&entry[3], "alt2", 4);
    // Goes directly before the original, because SPIR-V fixes the order of its sections and all
    // entry points must stand together.
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), entry.begin(), entry.end());
    std::vector<char> twoEntries(words.size() * 4);
    std::memcpy(twoEntries.data(), words.data(), twoEntries.size());
    // Parsing a module with two entry points succeeds and only the count tells; the constructor
    // does not throw for it.
    EXPECT_EQ(SpirvReflection(twoEntries).entryPointCount(), 2u);
}

TEST(SpirvReflection, CodeThatIsNoSpirvIsRefused)
{
    const std::vector<char> valid = compile(ComputeShader, Type::COMPUTE);
    std::vector<char> badMagic = valid;
    // Changes one byte of the magic number, the first word of each module, and leaves the rest as
    // compiled.
    badMagic[0] = 0x11;
    // In order: no bytes at all, a length that is no multiple of four, a wrong magic number, and
    // 12 bytes, which are three words of the five-word header.
    const std::vector<char> cases[] = {std::vector<char>(), std::vector<char>(valid.begin(), valid.end() - 2), badMagic,
                                       std::vector<char>(valid.begin(), valid.begin() + 12)};
    for (const std::vector<char>& code : cases) {
        SCOPED_TRACE(code.size());
        try {
            SpirvReflection module(code);
            // Does not leave the test, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << "parsed";
        } catch (const std::runtime_error& error) {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix and leaves the rest of the message open. An exception of a type not derived
            // from runtime_error is not caught here and fails the test.
            EXPECT_EQ(std::string(error.what()).rfind("Error parsing SPIR-V code:", 0), 0u) << error.what();
        }
    }
}

} // namespace vistrel::renderer::vulkan::testing::reflection_test
