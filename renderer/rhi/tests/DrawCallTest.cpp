/*
 * Checks DrawCall as a value that gathers one piece of GPU work: render targets, kind of work,
 * shaders, named resources and vertex input. The tests fill a call through its methods and read
 * the public members back, without executing it. Several compare the index of a variant, so
 * reordering the alternatives of draw or of a resource value breaks them. The remaining tests
 * cover data blocks, the stable sampler array, and the packing and text of sampler specifications.
 */
#include "RhiTestSupport.h"

#include "rhi/DrawCall.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rhi_test::draw_call {

// Each call makes a new texture, so tests can tell render targets apart by comparing texture
// pointers.
std::shared_ptr<Texture2D> smallTexture()
{
    auto texture = std::make_shared<Texture2D>();
    texture->initializeWithParameters(glm::uvec3(4, 4, 1), 1, TextureFormat::RGBA_8, TextureUsageFlags(0x2C),
                                      MipMapLevels{1}, SamplerSpecification::LinearClampToEdge);
    return texture;
}

RenderTarget ownedTarget(const std::shared_ptr<Texture2D>& texture)
{
    return RenderTarget(std::shared_ptr<TextureBase>(texture));
}

// Wraps a fake-backed BufferObject in the typed buffer T. The usage flags stay empty because these
// tests only look at identity and binding, not at usage.
template <typename T>
std::shared_ptr<T> buffer(unsigned size)
{
    return std::make_shared<T>(
        BufferObject(size, BufferUsageFlags(), std::make_shared<FakeBufferRepresentation>(size)));
}

TEST(DrawCallTest, ANewCallIsAnEmptyFullscreenDraw)
{
    const DrawCall call;
    EXPECT_EQ(call.getPrimitiveType(), PrimitiveType::TRIANGLE_STRIP);
    EXPECT_EQ(call.getMaxRecursionLevel(), 1);
    EXPECT_EQ(call.getIndirectBufferInfo().buffer, nullptr);
    EXPECT_EQ(call.getIndirectBufferInfo().offset, 0);
    EXPECT_EQ(call.numRenderTargets(), 0u);
    EXPECT_EQ(call.numResources, 0);
    // A new call already holds a usable kind of work, not InvalidDraw, which would report
    // PrimitiveType::NONE.
    EXPECT_EQ(call.draw.index(), 1u);
    // Room for sixteen programs is reserved up front, so adding that many does not reallocate.
    EXPECT_GE(call.shaderPrograms.capacity(), 16u);
    EXPECT_EQ(call.pipelineState.depthStencil.depth.depthCompareOp, CompareOperator::LESS);
    EXPECT_EQ(call.pipelineState.depthStencil.stencil.front.compareMask, 0xFFFFFFFFu);
    EXPECT_EQ(call.pipelineState.rasterizer.cullFaceMode, CullFaceMode::BACK);
}

TEST(DrawCallTest, AddRenderTargetFillsTheFirstInvalidSlot)
{
    const auto texture = smallTexture();
    const RenderTarget target = ownedTarget(texture);
    DrawCall call;
    AttachmentLoadStoreFlags clear;
    clear.loadOp = AttachmentLoadOp::CLEAR;
    call.targets[0] = target;
    call.targets[2] = target;
    // Counting stops at the first invalid slot. Slots 0 and 2 are set, but the gap at 1 makes the
    // result 1; once the gap is filled, the count jumps to 3.
    EXPECT_EQ(call.numRenderTargets(), 1u);
    call.addRenderTarget(target, clear);
    EXPECT_EQ(call.targetFlags[1].loadOp, AttachmentLoadOp::CLEAR);
    EXPECT_EQ(call.numRenderTargets(), 3u);
    call.addRenderTarget(target, clear);
    call.addRenderTarget(target, clear);
    EXPECT_EQ(call.numRenderTargets(), 5u);
    // All five slots are taken. The extra target is ignored without an exception, and slot 4 keeps
    // its texture.
    call.addRenderTarget(GetDefaultFramebuffer(), AttachmentLoadStoreFlags());
    EXPECT_FALSE(std::holds_alternative<ScreenRenderTarget>(call.targets[4].texture)) << "a sixth target is dropped";
}

TEST(DrawCallTest, VariadicTargetsKeepThePlainSlotsFlags)
{
    const RenderTarget a = ownedTarget(smallTexture());
    const RenderTarget b = ownedTarget(smallTexture());
    const RenderTarget plain = ownedTarget(smallTexture());
    const RenderTarget untouched = ownedTarget(smallTexture());
    DrawCall call;
    AttachmentLoadStoreFlags dontCare;
    dontCare.storeOp = AttachmentStoreOp::DONT_CARE;
    call.targetFlags[2] = dontCare;
    call.targets[3] = untouched;
    AttachmentLoadStoreFlags clear;
    clear.loadOp = AttachmentLoadOp::CLEAR;
    // The first two arguments bring flags, the third does not, so only the target of slot 2 is
    // written and its earlier DONT_CARE survives. Slots past the arguments are not cleared: slot 3
    // keeps its old target. Code that reuses a call with fewer targets has to reset the rest
    // itself.
    call.setRenderTargets(RenderTargetWithFlags{a, clear}, RenderTargetWithFlags{b, clear}, plain);
    EXPECT_EQ(call.targets[2].getTexture(), plain.getTexture());
    EXPECT_EQ(call.targetFlags[2].storeOp, AttachmentStoreOp::DONT_CARE);
    EXPECT_EQ(call.targetFlags[0].loadOp, AttachmentLoadOp::CLEAR);
    EXPECT_EQ(call.targets[3].getTexture(), untouched.getTexture());
    EXPECT_FALSE(call.targets[4].isValid());
}

TEST(DrawCallTest, WorkItemsRoundUpToGroups)
{
    DrawCall call;
    // Each axis is divided and rounded up: 10 / 4 gives 3 groups and 8 / 8 gives 1. An axis with 0
    // items stays at 0 groups and is not raised to 1.
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(10, 8, 0), glm::uvec3(4, 8, 1));
    const auto& info = std::get<ComputeDispatchGroupSizeInfo>(call.draw);
    EXPECT_EQ(info.groups, glm::uvec3(3, 1, 0));
    EXPECT_EQ(info.groupSize, glm::uvec3(4, 8, 1));
    EXPECT_EQ(call.getPrimitiveType(), PrimitiveType::NONE);
}

TEST(DrawCallTest, KindOfWorkQueries)
{
    DrawCall call;
    call.setupRaytracingDispatch(glm::uvec3(64, 32, 1), 4);
    EXPECT_EQ(call.getMaxRecursionLevel(), 4);
    // Setting another kind of work replaces the ray tracing dispatch completely, so the recursion
    // level of 4 is gone and the default of 1 is reported.
    call.setupDrawArrays(PrimitiveType::LINES, 2, 10);
    EXPECT_EQ(call.getMaxRecursionLevel(), 1);
    EXPECT_EQ(call.getPrimitiveType(), PrimitiveType::LINES);

    const auto dispatch = buffer<DispatchIndirectBo>(12);
    // An indirect ray tracing dispatch answers both queries: it has an indirect buffer and a
    // recursion level. The offset is 0 when none is passed.
    call.setupRaytracingIndirectDispatch(dispatch, 2);
    EXPECT_EQ(call.getIndirectBufferInfo().buffer, dispatch);
    EXPECT_EQ(call.getIndirectBufferInfo().offset, 0);
    EXPECT_EQ(call.getMaxRecursionLevel(), 2);

    const auto draws = buffer<DrawIndirectBo>(40);
    call.setupMultiDrawElementsIndirect(PrimitiveType::TRIANGLES, IndexBufferType::UINT16, draws, 20, 2, 20);
    EXPECT_EQ(call.draw.index(), 6u);
    EXPECT_EQ(call.getIndirectBufferInfo().offset, 20);
    EXPECT_EQ(call.getPrimitiveType(), PrimitiveType::TRIANGLES);
    // Queries stay valid on an invalid draw and fall back to NONE.
    call.draw = InvalidDraw{};
    EXPECT_EQ(call.getPrimitiveType(), PrimitiveType::NONE);
}

TEST(DrawCallTest, SetShaderLeavesExactlyOneAutomaticProgram)
{
    DrawCall call;
    call.addShader(shader::Type::RAY_GENERATION, "a.rgen", "main", 0);
    call.addShader(shader::Type::MISS, "a.rmiss", "main", 1);
    // Both programs added before are dropped, not extended. The new one has type AUTO and no
    // shader group, and the path also becomes the name of the call.
    call.setShader("Vistrel/Test/Fullscreen.glsl", shader::UberParams("FLAG"));
    ASSERT_EQ(call.shaderPrograms.size(), 1u);
    EXPECT_EQ(call.shaderPrograms[0].type, shader::Type::AUTO);
    EXPECT_EQ(call.shaderPrograms[0].entryPoint, "main");
    EXPECT_EQ(call.shaderPrograms[0].group, shader::NoShaderGroup);
    EXPECT_EQ(call.getName(), "Vistrel/Test/Fullscreen.glsl");
    EXPECT_EQ(call.uberParams.getDescriptiveLine(), "FLAG");
    // The argument is the call's own member, so setShader must not reset its parameters before it
    // has read them.
    call.setShader("other.glsl", call.uberParams);
    EXPECT_EQ(call.uberParams.getDescriptiveLine(), "FLAG");
}

TEST(DrawCallTest, RebindingANameReplacesValueAndFlags)
{
    DrawCall call;
    EXPECT_EQ(call.uniformResource("first", 1.0f, BindingFlagBits::OPTIONAL), 0u);
    EXPECT_EQ(call.uniformResource("second", 2), 1u);
    // The name already has slot 0, so the slot is reused and numResources stays at 2. The value
    // changes from a float to a sampler, and the OPTIONAL flag goes because the new binding passes
    // no flags.
    EXPECT_EQ(call.uniformSampler("first", SamplerSpecification::NearestRepeat), 0u);
    EXPECT_EQ(call.numResources, 2);
    EXPECT_EQ(call.resources[0].value.index(), 13u);
    EXPECT_TRUE(call.resources[0].flags.isEmpty());
    EXPECT_EQ(call.findIndexOfResource("second"), 1);
    // Names are compared with case. A miss gives -1 here and null from attachedResource, so
    // neither result may be used unchecked.
    EXPECT_EQ(call.findIndexOfResource("Second"), -1);
    EXPECT_EQ(call.findIndexOfResource(""), -1);
    EXPECT_EQ(call.attachedResource("missing"), nullptr);
}

TEST(DrawCallTest, ANameBeyondTheTableIsRefusedWithItsName)
{
    // One name more than the table can hold. The array is static, so the strings outlive the call
    // that receives them.
    static const std::array<std::string, DrawCall::MaxResources + 1> names = [] {
        std::array<std::string, DrawCall::MaxResources + 1> result;
        for (size_t i = 0; i < result.size(); ++i) {
            result[i] = "u" + std::to_string(i);
        }
        return result;
    }();
    DrawCall call;
    call.setShader("Pass.glsl", {});
    for (size_t i = 0; i < DrawCall::MaxResources; ++i) {
        call.uniformResource(names[i], static_cast<int>(i));
    }
    // The quotes belong to the searched text, so a longer name that merely starts the same way
    // would not match.
    const std::string last = "'u" + std::to_string(DrawCall::MaxResources) + "'";
    try {
        call.uniformResource(names[DrawCall::MaxResources], 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("'Pass.glsl'"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find(last), std::string::npos);
    }
    // The search for an existing name comes before the check for a free slot; otherwise a full
    // table would refuse this rebinding as well.
    EXPECT_EQ(call.uniformResource(names[3], 7), 3u) << "a bound name can still be rebound";
}

TEST(DrawCallTest, ArrayBindersStoreVectors)
{
    DrawCall call;
    call.uniformResource("textures", 5.0f);
    // The float bound above is replaced by an empty vector: a count of 0 still binds the name and
    // does not read the null pointer.
    call.uniformSampler2DArray("textures", 0, static_cast<const std::shared_ptr<Texture2D>*>(nullptr));
    const auto& empty = std::get<std::vector<SamplerBindingDescription>>(call.attachedResource("textures")->value);
    EXPECT_TRUE(empty.empty());

    const std::shared_ptr<Texture2D> textures[] = {smallTexture(), smallTexture()};
    // This replaces the value that the reference named empty refers to, so that reference must not
    // be read from here on.
    call.uniformSampler2DArray("textures", 2, textures);
    const auto& bound = std::get<std::vector<SamplerBindingDescription>>(call.attachedResource("textures")->value);
    ASSERT_EQ(bound.size(), 2u);
    // The binding holds a weak pointer, so it has to be locked before it can be compared. No
    // sampler was passed, which leaves the default specification.
    EXPECT_EQ(std::get<0>(bound[1].texture).lock(), textures[1]);
    EXPECT_EQ(bound[1].sampler, SamplerSpecification());
}

TEST(DrawCallTest, WrittenFlagFollowsAccessAndRequest)
{
    struct Case {
        BufferAccessDirectionFlags access;
        bool markWritten;
        bool written;
    };
    // WRITTEN needs both conditions: an access that includes writing and a caller who asks for the
    // mark. Read access ignores the request, and write access without the request leaves the flag
    // unset.
    const Case cases[] = {
        {BufferAccessDirectionFlags(BufferAccessDirectionFlagBits::READ) | BufferAccessDirectionFlagBits::WRITE, true,
         true},
        {BufferAccessDirectionFlagBits::WRITE, true, true},
        {BufferAccessDirectionFlagBits::READ, true, false},
        {BufferAccessDirectionFlagBits::WRITE, false, false},
    };
    const auto ssbo = buffer<SSBO>(64);
    for (const Case& testCase : cases) {
        // A new call for each case keeps flags from an earlier one out and makes the binding land
        // in slot 0.
        DrawCall call;
        call.storageBuffer<SSBO>("data", ssbo, testCase.access, testCase.markWritten, BindingFlags());
        EXPECT_EQ(call.resources[0].flags.isSet(BindingFlagBits::WRITTEN), testCase.written);
        const auto& definition = std::get<StorageBufferBindingDefinition>(call.resources[0].value);
        EXPECT_EQ(std::get<std::shared_ptr<BufferObject>>(definition.buffer), ssbo);
        // Offset and size are both 0 when the binding names no range.
        EXPECT_EQ(definition.offset, 0u);
        EXPECT_EQ(definition.size, 0u);
    }

    DrawCall images;
    TextureImageBinding read;
    TextureImageBinding alsoRead;
    const TextureImageBinding both[] = {read, alsoRead};
    // Neither image was given write access, so the array is not marked although the mark is
    // requested.
    images.uniformImageTextureArray("images", 2, both, true);
    EXPECT_FALSE(images.resources[0].flags.isSet(BindingFlagBits::WRITTEN));
    TextureImageBinding write;
    write.access = ImageAccessType::WRITE;
    // One writing image with the mark requested is enough. It lands in slot 1 because the array
    // above took slot 0.
    images.uniformImageTexture("image", write, true);
    EXPECT_TRUE(images.resources[1].flags.isSet(BindingFlagBits::WRITTEN));
}

TEST(DrawCallTest, ACopyOwnsItsVectorsAndKindOfWork)
{
    const auto texture = smallTexture();
    DrawCall source;
    source.uniformSampler2DArray("textures", 1, &texture);
    // Despite the name, the copy has its own vectors and its own kind of work: clearing the copied
    // vector and switching to compute leave the source as it was. The textures themselves are not
    // duplicated.
    DrawCall copy = source.shallowCopy();
    copy.setupComputeDispatchGroups(glm::uvec3(1));
    std::get<std::vector<SamplerBindingDescription>>(copy.resources[0].value).clear();
    EXPECT_EQ(source.draw.index(), 1u);
    const auto& kept = std::get<std::vector<SamplerBindingDescription>>(source.resources[0].value);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(std::get<0>(kept[0].texture).lock(), texture);
}

TEST(DrawCallTest, BindingsNeverKeepTexturesAlive)
{
    DrawCall call;
    // The inner block ends the only strong reference. If the binding held one too, the watch would
    // not expire; so the owner must keep a texture alive for as long as the call needs it.
    std::weak_ptr<Texture2D> watch;
    {
        auto texture = smallTexture();
        watch = texture;
        call.uniformSampler("albedo", std::shared_ptr<TextureBase>(texture), SamplerSpecification::LinearRepeat);
    }
    EXPECT_TRUE(watch.expired());
    const auto& description = std::get<SamplerBindingDescription>(call.resources[0].value);
    // The binding itself remains in its slot after the texture is gone. Code that reads it has to
    // handle a null from lock().
    EXPECT_EQ(std::get<0>(description.texture).lock(), nullptr);
}

TEST(DrawCallTest, DataBlocksKeepSmallDataInlineAndLargeDataOnTheHeap)
{
    const std::array<uint8_t, 304> parameters{};
    // 304 bytes exceed the inline room of 128 and go into the heap alternative. The 16-byte vector
    // below fits into 64 and stays inline, so bytes() has to work for either storage; a block
    // without data gives null.
    const DataBlock<128> large(parameters.data(), parameters.size());
    EXPECT_EQ(large.size, 304u);
    EXPECT_EQ(large.data.index(), 2u);
    const glm::vec4 value(1.0f, 2.0f, 3.0f, 4.0f);
    const auto small = DataBlock<64>::fromValue(value);
    EXPECT_EQ(small.data.index(), 1u);
    EXPECT_EQ(std::memcmp(small.bytes(), &value, sizeof(value)), 0);
    EXPECT_EQ(DataBlock<64>().bytes(), nullptr);
}

TEST(DrawCallTest, StableSamplerArrayOnlyAppends)
{
    auto array = std::make_shared<StableSamplerArray>();
    // Each addition returns its own index, 0 and then 1, even though both use the same sampler.
    // The changed flag is set afterwards.
    EXPECT_EQ(array->addBinding(smallTexture(), SamplerSpecification::LinearRepeat), 0u);
    EXPECT_EQ(array->addBinding(smallTexture(), SamplerSpecification::LinearRepeat), 1u);
    EXPECT_TRUE(array->changed);
    DrawCall call;
    call.uniformSamplerArray("scene", array);
    // The shared array has its own alternative in the resource value, 15, unlike the plain sampler
    // bound above at 13.
    EXPECT_EQ(call.resources[0].value.index(), 15u);
}

TEST(DrawCallTest, VertexInputIsCopiedIntoTheCall)
{
    DrawCall call;
    DrawCall::VertexInputInfo input;
    input.bindings[0].buffer = buffer<VBO>(48);
    input.bindings[0].format = VertexFormat::RGB32_SFLOAT;
    input.numBindings = 1;
    input.indexBuffer = buffer<IBO>(12);
    call.setVertexInputInfo(input);
    // Changing the local structure does not reach the call, which holds a copy, until it is set
    // again. The second call replaces the first value instead of adding to it.
    input.numBindings = 2;
    call.setVertexInputInfo(input);
    ASSERT_TRUE(call.vertexInput.has_value());
    EXPECT_EQ(call.vertexInput->numBindings, 2u);
    EXPECT_EQ(call.vertexInput->bindings[0].buffer, input.bindings[0].buffer);
    // The number itself is checked, so renumbering the formats fails here.
    EXPECT_EQ(static_cast<uint32_t>(VertexFormat::R32_SFLOAT), 39u);
}

// Pairs a packed 64-bit sampler value with the exact text expected for it.
struct NamedSampler {
    uint64_t value;
    const char* description;
};

class SamplerDescriptionTest : public ::testing::TestWithParam<NamedSampler> {};

TEST_P(SamplerDescriptionTest, DescribesTheSampler)
{
    EXPECT_EQ(getDescriptiveString(SamplerSpecification(GetParam().value)), GetParam().description);
}

// The first four values equal a predefined sampler in full and print its short name. The last two
// differ from LinearClampToEdge, one in the minification filter and one in the comparison, and
// that is enough to switch to the full list of fields.
INSTANTIATE_TEST_SUITE_P(
    Samplers, SamplerDescriptionTest,
    ::testing::Values(
        NamedSampler{0x3C00000000F8A480ull, "Sampler LinearClampToEdge"},
        NamedSampler{0x3C00000000F8A489ull, "Sampler NearestClampToEdge"},
        NamedSampler{0x3C00000000F8B6C0ull, "Sampler LinearRepeat"},
        NamedSampler{0x3C00000000F8B6C9ull, "Sampler NearestRepeat"},
        NamedSampler{0x3C00000000F8A485ull,
                     "Sampler Min:LINEAR_MIPMAP_LINEAR Mag:LINEAR Wrap S:CLAMP_TO_EDGE Wrap T:CLAMP_TO_EDGE "
                     "Wrap R:CLAMP_TO_EDGE Comp. Mode:NONE Comp. Func:LEQUAL"},
        NamedSampler{0x3C00000000F92480ull, "Sampler Min:LINEAR Mag:LINEAR Wrap S:CLAMP_TO_EDGE Wrap T:CLAMP_TO_EDGE "
                                            "Wrap R:CLAMP_TO_EDGE Comp. Mode:REFERENCE Comp. Func:GEQUAL"}),
    [](const ::testing::TestParamInfo<NamedSampler>& info) {
        // GoogleTest requires unique test names made of letters, digits and underscores. The value
        // in hexadecimal meets this, while the description with its spaces and colons would not.
        std::ostringstream name;
        name << "Value" << std::hex << std::uppercase << info.param.value;
        return name.str();
    });

TEST(SamplerPacking, PackingMatchesTheNamedValues)
{
    // The arguments left out take defaults, and those have to pack to the same bits as the
    // predefined constants, or the comparison by value would miss.
    EXPECT_EQ(SamplerSpecification(TextureFilter::LINEAR, TextureFilter::LINEAR, TextureWrapMode::CLAMP_TO_EDGE,
                                   TextureWrapMode::CLAMP_TO_EDGE, TextureWrapMode::CLAMP_TO_EDGE),
              SamplerSpecification::LinearClampToEdge);
    EXPECT_EQ(SamplerSpecification(TextureFilter::NEAREST, TextureFilter::NEAREST, TextureWrapMode::REPEAT,
                                   TextureWrapMode::REPEAT, TextureWrapMode::REPEAT),
              SamplerSpecification::NearestRepeat);
    // Filters and wrap modes are those of LinearClampToEdge, so the difference must come from the
    // arguments after them. Equality and hash both have to notice it; otherwise two different
    // samplers could be taken for one in a hashed lookup.
    const SamplerSpecification withParameter(
        TextureFilter::LINEAR, TextureFilter::LINEAR, TextureWrapMode::CLAMP_TO_EDGE, TextureWrapMode::CLAMP_TO_EDGE,
        TextureWrapMode::CLAMP_TO_EDGE, TextureCompareMode::NONE, TextureCompareFunction::LEQUAL, 15, 2.0f);
    EXPECT_NE(withParameter, SamplerSpecification::LinearClampToEdge);
    EXPECT_NE(std::hash<SamplerSpecification>()(withParameter),
              std::hash<SamplerSpecification>()(SamplerSpecification::LinearClampToEdge));
    // Reads the anisotropy back out of the packed value as a float.
    EXPECT_FLOAT_EQ(SamplerSpecification::LinearClampToEdge.maxAnisotropy(), 1.0f);
}

} // namespace rhi_test::draw_call
