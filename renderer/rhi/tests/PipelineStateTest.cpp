/*
 * Pins down the value semantics of the pipeline state records: which fields take part in equality
 * and in the 64-bit hash, and how the blend state's setters move its attachment count. Several
 * tests build two records that differ in one respect and compare both the records and their
 * hashes, since equal records have to hash alike. The tests work on local values and need neither
 * a device nor a fixture. The last one combines the records in a PipelineState and checks that a
 * change in one of them reaches the overall hash.
 */
#include "rhi/HashCombine.h"
#include "rhi/PipelineState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vistrel::renderer::rhi;

namespace rhi_test::pipeline_state {

// Gives the tests an attachment that differs from the default one, so a slot that was reset to
// ColorBlendAttachment() can be told from a slot that was left alone. The source factor is ONE
// because the colour already carries its alpha.
ColorBlendAttachment premultipliedAlpha()
{
    return ColorBlendAttachment(BlendOperation::ADD, BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA,
                                ColorChannel::ALL);
}

TEST(PipelineStateTest, DefaultBlendStateHashesLikeFiveDefaultAttachments)
{
    const BlendState state;
    EXPECT_EQ(state.numColorBlendAttachments, 5u);
    EXPECT_FALSE(state.logicOp.has_value());
    // Passing a single attachment fills the slots with copies of it. The equality below therefore
    // also fixes what the default constructor chooses: five counted slots, all channels written
    // and blend constants of zero.
    const BlendState explicitDefault(ColorBlendAttachment(ColorChannel::ALL), glm::vec4(0.0f));
    EXPECT_EQ(state.getHash(), explicitDefault.getHash());
    EXPECT_EQ(state, explicitDefault);
}

TEST(PipelineStateTest, HashCombineFollowsTheGoldenRatioFormula)
{
    const uint64_t seed = 12345;
    const uint64_t value = 678;
    // The expected value is spelled out, so a change to the mixing step shows up here. For this
    // seed the shifted terms are 790080 and 3086, and the sum wraps modulo 2^64 as unsigned
    // arithmetic does.
    EXPECT_EQ(hashCombine(seed, value), seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2)));
}

// The graphics pipeline cache compares nothing but this hash, and the pipeline builder reads
// every attachment and the logic operation, so states it builds differently must not collide.
TEST(PipelineStateTest, StatesThePipelineBuilderTellsApartHashApart)
{
    // One state carries a logic operation, the other an empty attachment list. The hash has to
    // take in whether logicOp is set, not just how many attachments are counted.
    const BlendState clearLogicOp(LogicOperation::CLEAR);
    const BlendState noAttachments(std::vector<ColorBlendAttachment>{}, glm::vec4(0.0f));
    EXPECT_NE(clearLogicOp, noAttachments);
    EXPECT_NE(clearLogicOp.getHash(), noAttachments.getHash());

    BlendState first;
    BlendState second;
    first.setColorBlendAttachment(0, premultipliedAlpha());
    second.setColorBlendAttachment(0, premultipliedAlpha());
    // Writes slot 3 directly, although the setter has left the count at 1. Slots beyond the count
    // still belong to the state's identity, so they must enter both the comparison and the hash.
    second.attachments[3] = ColorBlendAttachment(ColorChannel::RED);
    EXPECT_EQ(second.numColorBlendAttachments, 1u);
    EXPECT_NE(first, second);
    EXPECT_NE(first.getHash(), second.getHash());
}

TEST(PipelineStateTest, SetNumColorBlendAttachmentsOnlyLowersTheCount)
{
    BlendState state(premultipliedAlpha(), glm::vec4(0.0f));
    // Asking for 7 is no error and leaves the count at 5. Lowering it to 2 keeps slots 0 and 1 and
    // resets slots 2 to 4 to the default, so the dropped slots leave no old values in the hash.
    state.setNumColorBlendAttachments(7);
    EXPECT_EQ(state.numColorBlendAttachments, 5u);
    state.setNumColorBlendAttachments(2);
    EXPECT_EQ(state.numColorBlendAttachments, 2u);
    EXPECT_EQ(state.attachments[1], premultipliedAlpha());
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(state.attachments[i], ColorBlendAttachment()) << "attachment " << i;
    }
}

TEST(PipelineStateTest, SetColorBlendAttachmentMakesTheSlotTheLastCountedOne)
{
    BlendState state(ColorBlendAttachment(ColorChannel::GREEN), glm::vec4(0.0f));
    // The count becomes index + 1, here 0 + 1 = 1, even though five slots were counted before.
    // Unlike setNumColorBlendAttachments, this setter does not reset the slots it drops from the
    // count, so they keep GREEN.
    state.setColorBlendAttachment(0, premultipliedAlpha());
    EXPECT_EQ(state.numColorBlendAttachments, 1u);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(state.attachments[i].colorWriteMask, ColorChannel::GREEN) << "attachment " << i << " is kept";
    }
}

TEST(PipelineStateTest, SetColorMaskAtAnIndexCountsUpWithDefaults)
{
    BlendState state(premultipliedAlpha(), glm::vec4(0.0f));
    state.setNumColorBlendAttachments(1);
    // Plants an old value beyond the count of 1. When the mask is set at index 3, the count rises
    // to 4 and the slots in between, 1 and 2, must be overwritten with defaults, or this value
    // would become active.
    state.attachments[2] = premultipliedAlpha();
    state.setColorMask(3, ColorChannel::RED | ColorChannel::ALPHA);
    EXPECT_EQ(state.numColorBlendAttachments, 4u);
    EXPECT_EQ(state.attachments[1], ColorBlendAttachment());
    EXPECT_EQ(state.attachments[2], ColorBlendAttachment());
    EXPECT_EQ(state.attachments[3].colorWriteMask, ColorChannel::RED | ColorChannel::ALPHA);
    // Slot 3 also starts from the default attachment and takes over just the mask, so blending
    // stays off there.
    EXPECT_FALSE(state.attachments[3].blendEnable);
}

TEST(PipelineStateTest, IndexOperationsBeyondTheFiveSlotsAreRefused)
{
    BlendState state;
    // Index 5 is the first one past the end. These calls throw, whereas a count that is too high
    // is ignored by setNumColorBlendAttachments.
    EXPECT_THROW(state.setColorBlendAttachment(5, ColorBlendAttachment()), std::out_of_range);
    EXPECT_THROW(state.setColorMask(5, ColorChannel::ALL), std::out_of_range);
    EXPECT_THROW(BlendState(std::vector<ColorBlendAttachment>(6), glm::vec4(0.0f)), std::out_of_range);
}

TEST(PipelineStateTest, ZeroAndNegativeZeroConstantsAreOneStateButNaNIsNoState)
{
    const BlendState zero(ColorBlendAttachment(), glm::vec4(0.0f));
    // 0.0f and -0.0f compare equal but differ in their sign bit. A hash over the raw bytes would
    // give two equal states different hashes.
    const BlendState negativeZero(ColorBlendAttachment(), glm::vec4(-0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(zero.getHash(), negativeZero.getHash());

    const BlendState nan(ColorBlendAttachment(), glm::vec4(std::numeric_limits<float>::quiet_NaN()));
    // NaN is unequal to itself, and the state's comparison passes that on, so a state with such
    // constants does not even equal itself.
    EXPECT_NE(nan, nan);
}

TEST(PipelineStateTest, ChannelQueries)
{
    const ColorBlendAttachment red(ColorChannel::RED);
    // The query asks whether all requested bits are present. NONE requests no bit and is therefore
    // contained in every mask, while RED | ALPHA fails on a mask that holds RED alone.
    EXPECT_TRUE(red.isChannelSet(ColorChannel::NONE));
    EXPECT_TRUE(ColorBlendAttachment(ColorChannel::NONE).isChannelSet(ColorChannel::NONE));
    EXPECT_FALSE(red.isChannelSet(ColorChannel::RED | ColorChannel::ALPHA));
    EXPECT_FALSE(ColorBlendAttachment(ColorChannel::NONE).isAnyChannelEnabled());

    BlendState state(ColorBlendAttachment(ColorChannel::NONE), glm::vec4(0.0f));
    EXPECT_FALSE(state.isAnyChannelEnabled());
    // Slot 4 is visible to the query while five slots are counted. With the count lowered to 4 it
    // drops out, and slots 0 to 3 write nothing.
    state.attachments[4].colorWriteMask = ColorChannel::BLUE;
    EXPECT_TRUE(state.isAnyChannelEnabled());
    state.setNumColorBlendAttachments(4);
    EXPECT_FALSE(state.isAnyChannelEnabled());
    EXPECT_FALSE(BlendState(LogicOperation::COPY).isAnyChannelEnabled());
}

TEST(PipelineStateTest, NeedsValidSourceAlphaLooksAtFactorsNotAtBlendEnable)
{
    ColorBlendAttachment attachment;
    EXPECT_FALSE(attachment.needsValidSourceAlpha());
    // Changes the factor while blendEnable stays false. The answer follows from the factor alone,
    // so callers that care about blending being on have to check that themselves.
    attachment.srcColorBlendFactor = BlendFactor::SRC_ALPHA;
    EXPECT_FALSE(attachment.blendEnable);
    EXPECT_TRUE(attachment.needsValidSourceAlpha());

    for (BlendFactor factor :
         {BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA, BlendFactor::SRC_ALPHA_SATURATE,
          BlendFactor::SRC1_ALPHA, BlendFactor::ONE_MINUS_SRC1_ALPHA}) {
        EXPECT_TRUE(ColorBlendAttachment::containsSourceAlpha(factor));
    }
    EXPECT_FALSE(ColorBlendAttachment::containsSourceAlpha(BlendFactor::DST_ALPHA));
}

TEST(PipelineStateTest, GeometryDepthStateTestsGreaterOrEqual)
{
    // The argument ends up in depthWriteEnable and leaves the depth test on. With
    // GREATER_OR_EQUAL, the larger depth value wins, so nearer surfaces need larger depths.
    const DepthState state = GetGeometryWriteDepthState(false);
    EXPECT_TRUE(state.depthTestEnable);
    EXPECT_EQ(state.depthCompareOp, CompareOperator::GREATER_OR_EQUAL);
    EXPECT_FALSE(state.depthWriteEnable);
}

TEST(PipelineStateTest, RasterizerStateIgnoresThePolygonMode)
{
    const PolygonOffsetState offset(true, 1.5f, 2.0f);
    // The two states differ in nothing but the polygon mode. Neither the comparison nor the hash
    // sees it, so a lookup by this hash cannot tell line from fill drawing.
    const RasterizerState lines(CullFaceMode::NONE, offset, DiscardState::RASTERIZE, PolygonMode::LINE);
    const RasterizerState fill(CullFaceMode::NONE, offset, DiscardState::RASTERIZE, PolygonMode::FILL);
    EXPECT_EQ(lines, fill);
    EXPECT_EQ(lines.getHash(), fill.getHash());
}

TEST(PipelineStateTest, PolygonOffsetSwitchesAreAllPartOfTheState)
{
    // Both records have exactly one switch on, but a different one. A hash that only counted the
    // switches or combined them into one flag would merge the two.
    const PolygonOffsetState second(false, true, false, 1.0f, 1.0f);
    const PolygonOffsetState third(false, false, true, 1.0f, 1.0f);
    EXPECT_FALSE(second == third);
    EXPECT_NE(second.getHash(), third.getHash());
    EXPECT_TRUE(second.isEnabled());
    EXPECT_TRUE(third.isEnabled());
    EXPECT_FALSE(PolygonOffsetState(false, 1.0f, 1.0f).isEnabled());
}

TEST(PipelineStateTest, PipelineHashChangesWithEachRecord)
{
    // Each copy changes a single record, so a hash collision below points at the record that is
    // left out of the combined hash.
    const PipelineState base;
    PipelineState depth = base;
    depth.depthStencil.setDepthState(GetGeometryWriteDepthState(true));
    PipelineState stencil = base;
    stencil.depthStencil.setStencilState(StencilState(true, StencilOperationState()));
    PipelineState raster = base;
    raster.rasterizer.discardState = DiscardState::DISCARD;
    PipelineState blend = base;
    blend.blend.setColorMask(ColorChannel::NONE);

    const uint64_t hashes[] = {base.getHash(), depth.getHash(), stencil.getHash(), raster.getHash(), blend.getHash()};
    for (size_t i = 0; i < std::size(hashes); ++i) {
        for (size_t j = i + 1; j < std::size(hashes); ++j) {
            EXPECT_NE(hashes[i], hashes[j]) << i << " and " << j;
        }
    }
    // A separately built default state must give the same hash, which shows that it depends on
    // contents and not on an object's address.
    EXPECT_EQ(base.getHash(), PipelineState().getHash());
}

} // namespace rhi_test::pipeline_state
