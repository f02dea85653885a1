// The path-space filtering map on this machine's device: its size limits and parameter changes,
// the macros it gives the passes that use it, and the shaders' map itself: samples found by many
// paths at one surface point (anywhere inside its cell) land in one slot and read back as their
// mean, for every pair of hash functions and with and without float atomics, while a point of
// another cell or of the wall's other side keeps its own. The validation layer stays silent.

#include "rl/gi/hwrt/GIPathSpaceFiltering.h"

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"

#include "rhi/DrawCall.h"
#include "rhi/ResourceBindings.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"
#include "vulkan/device/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::gi::hwrt {
namespace pathspacefilteringtest {

using PSFInterface::PSFParameters;

// Gives the macros by name, so that tests can ask for presence and value whatever their order; if
// a name occurred twice, the later value would stay.
std::map<std::string, std::string> macrosOf(const rhi::shader::UberParams& params)
{
    std::map<std::string, std::string> macros;
    for (const auto& [name, value] : params.getMacros()) {
        macros[name] = value;
    }
    return macros;
}

// Drives the map through a small compute probe that uses the same macros and bindings as the
// passes. One dispatch inserts samples and a second looks them up; the tests then read the results
// and count the filled slots.
class PathSpaceFilteringTest : public rl::testing::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Without this check the lines below would use a context that a failed base SetUp() may
        // not have made.
        if (HasFatalFailure()) {
            return;
        }
        mode = std::make_unique<RenderingMode>(context->registry);
        // The map is built with the rendering mode, so the mode is made first. The last argument
        // tells it whether the device can add floats atomically.
        psf = std::make_unique<GIPathSpaceFiltering>(executor(), m_allocator, m_renderTargets, context->registry, *mode,
                                                     device().hasFloatAtomicAdd());
        // The probe runs in groups of 64, so the last group can reach past the samples; the early
        // return keeps those invocations from touching the buffers outside their length.
        writeShader("PsfProbe.glsl", R"(
#ifdef _COMPUTE_
#include "Vistrel/GI/PathSpaceFiltering.glsl"
layout(local_size_x = 64) in;
// Per sample: the position (xyz) and the radiance (w, grey).
layout(std430, set = 0, binding = 0) readonly buffer SamplesBlock { vec4 points[]; } Samples;
layout(std430, set = 0, binding = 1) buffer ResultsBlock { vec4 results[]; } Results;
// x: sample count, y: 0 insert, 1 look up; the normal of every sample.
layout(std140, set = 0, binding = 2) uniform ProbeParamsBlock { uvec4 countAndStage; vec4 normal; } ProbeParams;
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (i >= ProbeParams.countAndStage.x) {
        return;
    }
    vec4 s = Samples.points[i];
    if (ProbeParams.countAndStage.y == 0u) {
        psfInsert(s.xyz, ProbeParams.normal.xyz, 0.0, vec3(s.w));
    } else {
        Results.results[i] = psfLookup(s.xyz, ProbeParams.normal.xyz, 0.0);
    }
}
#endif
)");
    }
    void TearDown() override
    {
        // Reverse order of creation: the map before the mode, and both before the device they run
        // on.
        psf.reset();
        mode.reset();
        FrameTest::TearDown();
    }

    // Inserts the samples on a surface of `normal` with the map's own macros (float atomics
    // removed when asked), then looks every sample's position up on a surface of `lookupNormal`;
    // the results in sample order.
    std::vector<glm::vec4> insertAndLookUp(const std::vector<glm::vec4>& samples, const glm::vec3& normal,
                                           bool floatAtomics)
    {
        // Looks the samples up from the side they were inserted on.
        return insertAndLookUp(samples, normal, normal, floatAtomics);
    }
    std::vector<glm::vec4> insertAndLookUp(const std::vector<glm::vec4>& samples, const glm::vec3& normal,
                                           const glm::vec3& lookupNormal, bool floatAtomics)
    {
        rhi::shader::UberParams params;
        // The hash functions enter the shader as macros here, so changes made by
        // setHashFunctions() must come before this call.
        psf->setSharedUberParams(params, false);
        if (!floatAtomics) {
            // Selects the fixed-point path even on a device that has float atomics, so both paths
            // can be tested on one machine.
            params.removeMacro("HAS_ATOMIC_FLOAT_SUPPORT");
        }
        const auto sampleBuffer =
            ExecutorTest::makeBuffer(uint32_t(samples.size() * sizeof(glm::vec4)), samples.data());
        // Starts without data; the look-up stage writes one result for every sample before the
        // buffer is read.
        const auto results = ExecutorTest::makeBuffer(uint32_t(samples.size() * sizeof(glm::vec4)));
        const rhi::BufferAccessDirectionFlags readWrite =
            rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)
            | rhi::BufferAccessDirectionFlagBits::WRITE;
        // Inserting and looking up are separate dispatches so that every sample is in the map
        // before the first look-up. In a single dispatch an invocation could read a sum to which
        // others are still adding.
        for (uint32_t stage = 0; stage < 2; ++stage) {
            rhi::DrawCall call;
            call.setShader("PsfProbe.glsl", params);
            psf->setSharedResourceBindings(call);
            call.storageBuffer("Samples", sampleBuffer, readWrite, false, {});
            call.storageBuffer("Results", results, readWrite, true, {});
            // Must match the shader's uniform block member by member. Two four-component vectors
            // take 32 bytes and need no padding, and so fit the 64-byte block.
            struct {
                glm::uvec4 countAndStage;
                glm::vec4 normal;
            } block{glm::uvec4(uint32_t(samples.size()), stage, 0, 0),
                    glm::vec4(stage == 0 ? normal : lookupNormal, 0.0f)};
            call.attachResource("ProbeParams", rhi::DataBlock<64>::fromValue(block));
            // Work items are samples: 128 of them fill two groups of 64, and a single one still
            // needs a whole group.
            call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(uint32_t(samples.size()), 1, 1),
                                                           glm::uvec3(64, 1, 1));
            executor().executeDrawCall(call);
        }
        // The results are read on this side, so the dispatches have to be complete.
        finishGpuWork();
        const std::vector<uint8_t> bytes = readBuffer(*results);
        std::vector<glm::vec4> values(samples.size());
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(glm::vec4));
        return values;
    }
    // Counts the filled slots. A slot's fingerprint is one 32-bit word, and zero marks an empty
    // slot.
    size_t usedSlots()
    {
        const std::vector<uint8_t> bytes = readBuffer(*psf->getFingerprints());
        std::vector<uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return size_t(std::count_if(words.begin(), words.end(), [](uint32_t w) { return w != 0; }));
    }

    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<GIPathSpaceFiltering> psf;
};

TEST_F(PathSpaceFilteringTest, TheEntryCountIsClampedAndAParameterChangeClearsOrReallocatesTheMap)
{
    // The smallest map, so that the test stays light.
    PSFParameters parameters = psf->getParameters();
    EXPECT_EQ(parameters.entryCount, 8388608u);
    EXPECT_EQ(parameters.gridResolution, 8u);
    EXPECT_EQ(parameters.probeSteps, 27u);
    struct Case {
        uint32_t asked;
        uint32_t kept;
    };
    // The cases are far below the limit, exactly on it and one above it, so the clamp must raise
    // the first and leave the others untouched.
    for (const Case c : {Case{500, 1000000}, Case{1000000, 1000000}, Case{1000001, 1000001}}) {
        parameters.entryCount = c.asked;
        psf->updateParameters(parameters);
        EXPECT_EQ(psf->getParameters().entryCount, c.kept) << c.asked;
        // A slot takes 4 bytes of fingerprint and 16 of payload, so 1000001 entries need 4000004
        // and 16000016 bytes. At 20 bytes a slot the largest count, 107374182, comes to 2147483640
        // bytes, just below 2 GiB.
        EXPECT_EQ(psf->getFingerprints()->getSize(), 4ull * c.kept);
        EXPECT_EQ(psf->getPayload()->getSize(), 16ull * c.kept);
    }
    // Above the largest count: checked on the clamp alone, without making the 2 GiB map.
    EXPECT_EQ(std::clamp(200000000u, GIPathSpaceFiltering::MinEntryCount, GIPathSpaceFiltering::MaxEntryCount),
              107374182u);

    // Fill the map with samples, then change other fields: the map stays; a new grid
    // resolution empties it in place; a new entry count makes new buffers.
    parameters = psf->getParameters();
    insertAndLookUp({glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)}, glm::vec3(0, 0, 1), psf->hasAtomicFloat());
    // The checks below compare against this filled slot; in an empty map a wrong clear would go
    // unnoticed.
    ASSERT_EQ(usedSlots(), 1u);
    // Comparing this buffer with the later one tells a map emptied in place from one that was made
    // anew.
    const auto buffer = psf->getFingerprints();
    parameters.distanceScale = 0.2f;
    psf->updateParameters(parameters);
    EXPECT_EQ(usedSlots(), 1u) << "a shader value alone keeps the map";
    EXPECT_EQ(psf->getParameters().distanceScale, 0.2f);
    // Slots belong to grid cells, so entries made with another cell size would no longer describe
    // the cells that are looked up.
    parameters.gridResolution = 4;
    psf->updateParameters(parameters);
    // The clear runs on the device, so it has to finish before the slots are counted.
    finishGpuWork();
    EXPECT_EQ(psf->getFingerprints(), buffer);
    EXPECT_EQ(usedSlots(), 0u);
    // One entry more than the 1000001 kept above is already enough to require new buffers.
    parameters.entryCount = 1000002;
    psf->updateParameters(parameters);
    EXPECT_NE(psf->getFingerprints(), buffer);

    // Frames are counted; a flush empties the map.
    const uint32_t frame = psf->getParameters().frameCounter;
    psf->prepareFrame(*mode, 1.0f);
    psf->prepareFrame(*mode, 1.0f);
    EXPECT_EQ(psf->getParameters().frameCounter, frame + 2);
    // The new buffers no longer hold the earlier sample, so one is inserted again to give the
    // flush something to remove.
    insertAndLookUp({glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)}, glm::vec3(0, 0, 1), psf->hasAtomicFloat());
    psf->flush();
    finishGpuWork();
    EXPECT_EQ(usedSlots(), 0u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(PathSpaceFilteringTest, PassesGetTheMapsMacrosAndBindingsOnlyWhileItIsEnabled)
{
    EXPECT_TRUE(GIPathSpaceFiltering::RequiredExtensionsAreAvailable(device()));
    EXPECT_EQ(psf->hasAtomicFloat(), device().hasFloatAtomicAdd());
    const char* names[] = {"hash32_dummy",    "hash32_wang1", "hash32_wang2", "hash32_jenkins1",
                           "hash32_jenkins2", "hash32_xor1",  "hash32_xor2",  "hash32_xor3"};
    for (int32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(GIPathSpaceFiltering::HashFunctionName(k), names[k]);
    }
    // Numbers just past either end of the table must give the placeholder name and not read
    // outside it.
    EXPECT_EQ(GIPathSpaceFiltering::HashFunctionName(8), "<UnknownHashFunction>");
    EXPECT_EQ(GIPathSpaceFiltering::HashFunctionName(-1), "<UnknownHashFunction>");

    struct Case {
        bool screenSpace;
        bool writes;
        bool skipWrite;
    };
    // With writes off, the skip macro appears in the screen-space case and not in the last one, so
    // it depends on both the pass and the switch.
    for (const Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, false, false}}) {
        psf->setWritesEnabled(c.writes);
        // Fresh parameters for each case, because macros left from an earlier one would hide a
        // missing macro or look like an unwanted one.
        rhi::shader::UberParams params;
        psf->setSharedUberParams(params, c.screenSpace);
        const auto macros = macrosOf(params);
        EXPECT_TRUE(macros.contains("PATH_SPACE_FILTERING"));
        EXPECT_TRUE(macros.contains("BLUE_NOISE_SAMPLER"));
        EXPECT_EQ(macros.contains("PSF_SCREENSPACE_PASS"), c.screenSpace);
        EXPECT_EQ(macros.contains("PSF_SKIP_WRITE"), c.skipWrite);
        EXPECT_EQ(macros.contains("HAS_ATOMIC_FLOAT_SUPPORT"), psf->hasAtomicFloat());
        // These are the default functions, number 1 for the slot and number 4 for the fingerprint
        // in the list above.
        EXPECT_EQ(macros.at("PSF_HASH_FUNCTION"), "hash32_wang1");
        EXPECT_EQ(macros.at("PSF_FINGERPRINT_FUNCTION"), "hash32_jenkins2");
        EXPECT_EQ(macros.at("PSF_COLLISION_RESOLUTION_STRATEGY"), "0");
    }
    rhi::DrawCall bound;
    psf->setSharedResourceBindings(bound);
    EXPECT_NE(bound.attachedResource("PSFParamsBuffer"), nullptr);
    EXPECT_NE(bound.attachedResource("PSFHashMapFingerprints"), nullptr);
    EXPECT_NE(bound.attachedResource("PSFHashMapPayload"), nullptr);

    // While the map is off, a pass must get neither macros nor resources, so that its shader is
    // built as if there were no map and nothing is bound that it does not declare.
    psf->setEnabled(false);
    rhi::shader::UberParams untouched;
    psf->setSharedUberParams(untouched, true);
    EXPECT_TRUE(untouched.getMacros().empty());
    rhi::DrawCall empty;
    psf->setSharedResourceBindings(empty);
    EXPECT_EQ(empty.numResources, 0);
}

TEST_F(PathSpaceFilteringTest, PathsThroughOneCellShareOneSlotAndReadTheirMean)
{
    PSFParameters parameters = psf->getParameters();
    // The smallest map keeps the flushes and the slot counts in the loop below short.
    parameters.entryCount = GIPathSpaceFiltering::MinEntryCount;
    psf->updateParameters(parameters);
    // Cells of 1/8 m: 64 samples anywhere inside the cell (0.25, 0.25, 0.5) .. (0.375, 0.375,
    // 0.625) with radiance 1 .. 64 (mean 32.5), then 64 samples in a cell a metre away with
    // radiance 2 (mean 2).
    std::vector<glm::vec4> samples;
    // u and v are the centres of an 8 by 8 pattern, from 0.0625 to 0.9375, so no sample touches
    // the cell's border, where rounding could put it in a neighbour. Sample 0 is at (0.2578,
    // 0.2578, 0.6172). The radiances sum to 64 * 65 / 2 = 2080, and 2080 / 64 = 32.5.
    for (int k = 0; k < 64; ++k) {
        const float u = (float(k % 8) + 0.5f) / 8.0f, v = (float(k / 8) + 0.5f) / 8.0f;
        samples.emplace_back(0.25f + 0.125f * u, 0.25f + 0.125f * v, 0.5f + 0.125f * (1.0f - u), float(k + 1));
    }
    for (int k = 0; k < 64; ++k) {
        // x runs from 1.3 to 1.363 and stays within the cell from 1.25 to 1.375, so these samples
        // also share one slot.
        samples.emplace_back(1.3f + 0.001f * float(k), 0.3f, 0.55f, 2.0f);
    }
    struct Variant {
        int32_t slotHash;
        int32_t fingerprintHash;
        bool floatAtomics;
    };
    std::vector<Variant> variants;
    for (int32_t slotHash = 0; slotHash < 8; ++slotHash) {
        // Adding 4 modulo 8 pairs each slot function with a different fingerprint function: 1 goes
        // with 5 and 6 with 2. Two equal functions would make points that collide in the slot
        // collide in the fingerprint too.
        variants.push_back({slotHash, (slotHash + 4) % 8, psf->hasAtomicFloat()});
    }
    // The default pair once more, with the fixed-point path forced.
    variants.push_back({1, 4, false});
    for (const Variant& variant : variants) {
        SCOPED_TRACE(GIPathSpaceFiltering::HashFunctionName(variant.slotHash) + " / "
                     + GIPathSpaceFiltering::HashFunctionName(variant.fingerprintHash)
                     + (variant.floatAtomics ? ", float atomics" : ", fixed point"));
        psf->setHashFunctions(variant.slotHash, variant.fingerprintHash);
        // Entries placed by the previous pair of functions would stay in the map and add to the
        // slot count and possibly to the means.
        psf->flush();
        const std::vector<glm::vec4> front = insertAndLookUp(samples, glm::vec3(0, 0, 1), variant.floatAtomics);
        // Two cells, two slots: the 64 parallel inserts of a cell must agree on one slot and not
        // claim several in a race.
        EXPECT_EQ(usedSlots(), 2u);
        for (size_t k = 0; k < samples.size(); ++k) {
            const float mean = k < 64 ? 32.5f : 2.0f;
            // The tolerance leaves room for the rounding of the fixed-point sums; the count below
            // has to be exact.
            EXPECT_NEAR(front[k].x, mean, 1e-3f) << k;
            // w is the number of samples gathered in the cell, 64 in both, and every sample reads
            // its cell's total rather than its own value.
            EXPECT_EQ(front[k].w, 64.0f) << k;
        }
        // The same points seen on the wall's other side are other cells, empty until written.
        psf->flush();
        const std::vector<glm::vec4> back =
            insertAndLookUp({samples[0]}, glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), variant.floatAtomics);
        // The sample went in facing +z and is looked up facing -z. An empty cell gives zero in all
        // four components, the count included, so a caller can tell it from a cell that is merely
        // black.
        EXPECT_EQ(back[0], glm::vec4(0.0f));
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace pathspacefilteringtest
} // namespace vistrel::renderer::rl::gi::hwrt
