/*
 * Checks the registry as a whole: finding variables by name or prefix, listing them filtered and
 * sorted, and the type, default, bounds, flags and description that its rows carry. Read-only
 * tests share one registry, reachable only as const, while tests that set values build their own,
 * so no test sees another's changes. Values go in mostly as console text through parseAndSet and
 * are read back as text or from the member itself. Counts and many row texts are literal here, so
 * a change to the tables may have to be repeated in this file.
 */
#include "CVarTestSupport.h"

#include "cvars/CVarRegistry.h"
#include "foundation/text/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <typeindex>

namespace vistrel::renderer::testing {
namespace {

// One registry shared by the read-only tests; tests that set values build their own.
class RegistryTest : public ::testing::Test {
protected:
    // Built once before the first test of the suite and deleted after the last, so registry() may
    // be called only in between.
    static void SetUpTestSuite() { s_registry = new CVarRegistry(); }
    static void TearDownTestSuite()
    {
        delete s_registry;
        s_registry = nullptr;
    }
    static const CVarRegistry& registry() { return *s_registry; }

    // Turns the pointers into names, in the same order, so a failed comparison prints names and
    // not addresses.
    static std::vector<std::string> names(const std::vector<const CVarBase*>& variables)
    {
        std::vector<std::string> result;
        for (const CVarBase* variable : variables) {
            result.push_back(variable->getName());
        }
        return result;
    }

private:
    static CVarRegistry* s_registry;
};

CVarRegistry* RegistryTest::s_registry = nullptr;

TEST_F(RegistryTest, LookupIgnoresCaseAndReturnsTheMember)
{
    // Comparing addresses proves that the lookup hands out the member itself, so a set through
    // either is seen by both.
    EXPECT_EQ(registry().getCVarByName("G_WRITEMANUAL"), &registry().g_writeManual);
    EXPECT_EQ(registry().getCVarByName("g_writemanual"), &registry().g_writeManual);
    CVarRegistry local;
    EXPECT_EQ(local.getCVarByName("r_MINIMAP"), &local.r_miniMap);
}

TEST_F(RegistryTest, LookupOfAnUnknownNameThrowsWithTheNameAsPassed)
{
    // The name must match whole: blanks aren't trimmed, "r_miniMapX" isn't cut back to r_miniMap,
    // and the empty name finds nothing, although as a prefix it matches every variable. The
    // message quotes the name exactly as passed, blanks included.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "CVar '' not found"},
        {" crash", "CVar ' crash' not found"},
        {"crash ", "CVar 'crash ' not found"},
        {"r_miniMapX", "CVar 'r_miniMapX' not found"},
    };
    for (const auto& [name, message] : cases) {
        try {
            registry().getCVarByName(name);
            // Reached only if the lookup returns; without it a lookup that stopped throwing would
            // pass unnoticed.
            ADD_FAILURE() << "no exception for '" << name << "'";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST_F(RegistryTest, PrefixListKeepsRegistryOrder)
{
    // The prefix ignores case as well. The result follows the tables and not the alphabet, which
    // would put crash_context_loss before crash_sim.
    EXPECT_EQ(names(registry().getListOfMatchingCVars("CRASH")),
              (std::vector<std::string>{"crash", "crash_sim", "crash_context_loss", "crash_device_loss"}));
    EXPECT_EQ(names(registry().getListOfMatchingCVars("mapsave")), std::vector<std::string>{"mapSave"});
    // A prefix that is longer than a name must not match it, whether by many characters or, as
    // with "r_miniMap_", by one.
    EXPECT_TRUE(registry().getListOfMatchingCVars(std::string(200, 'r')).empty());
    EXPECT_TRUE(registry().getListOfMatchingCVars("r_miniMap_").empty());

    // The empty prefix matches every variable, so the result must equal the registry's own list,
    // pointer for pointer.
    const auto all = registry().getListOfMatchingCVars("");
    ASSERT_EQ(all.size(), registry().getRegisteredCVars().size());
    EXPECT_TRUE(std::equal(all.begin(), all.end(), registry().getRegisteredCVars().begin()));
    EXPECT_EQ(all.front()->getName(), "crash");
    EXPECT_EQ(all.back()->getName(), "ut_check_screenshot");
}

TEST_F(RegistryTest, FilteredListIsSortedByName)
{
    const auto all = registry().getCVars({});
    // The number of rows in the tables. Adding or removing one changes it here, in the filter
    // exception test below and in the line count of the dump test; the 142 further down counts the
    // public ones.
    ASSERT_EQ(all.size(), 633u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), CompareCVarPtr));
    EXPECT_EQ(all.front()->getName(), "addDataDir");
    EXPECT_EQ(all.back()->getName(), "web_textureResolution");
    const auto position = [&all](const std::string& name) {
        return std::find_if(all.begin(), all.end(), [&name](const CVarBase* v) { return v->getName() == name; });
    };
    // 'N' (0x4e) comes before 'i' (0x69) because sorting goes by bytes and heeds case, although
    // lookup ignores it. A sort that ignored case would swap the two.
    EXPECT_LT(position("r_minNumberOfShadowMaps"), position("r_miniMap"));

    const auto publicOnes = registry().getCVars([](const CVarBase& v) { return v.hasFlag(CVarFlags::Public); });
    EXPECT_EQ(publicOnes.size(), 142u);
    EXPECT_TRUE(std::is_sorted(publicOnes.begin(), publicOnes.end(), CompareCVarPtr));
    EXPECT_TRUE(registry().getCVars([](const CVarBase&) { return false; }).empty());
}

TEST_F(RegistryTest, AFilterExceptionLeavesTheCall)
{
    int calls = 0;
    const auto throwing = [&calls](const CVarBase&) -> bool {
        // Throws on the tenth call, when nine variables have already passed, so the exception has
        // to leave from the middle of the filtering. The full count checked afterwards shows that
        // the broken-off call left nothing behind.
        if (++calls == 10) {
            throw std::logic_error("filter failed");
        }
        return true;
    };
    EXPECT_THROW(registry().getCVars(throwing), std::logic_error);
    EXPECT_EQ(registry().getCVars({}).size(), 633u);
}

TEST_F(RegistryTest, NamesAreUniqueIgnoringCaseAndFlagsUseOnlyKnownBits)
{
    std::set<std::string> lowered;
    const std::set<std::string> typeNames = {"void", "bool", "int", "float", "string", "vector"};
    for (const CVarBase* variable : registry().getRegisteredCVars()) {
        // Lookup ignores case, so two names that differ only in case could not be told apart. The
        // second member of insert's result is false when the lowered name is already in the set.
        EXPECT_TRUE(lowered.insert(util::ToLowerAscii(variable->getName())).second) << variable->getName();
        // 0x3e covers the bits 0x02, 0x04, 0x08, 0x10 and 0x20. Masking them off must leave zero:
        // 0x28 gives 0, while 0x41 would leave 0x41.
        EXPECT_EQ(static_cast<int>(variable->getFlags()) & ~0x3e, 0) << variable->getName();
        EXPECT_TRUE(typeNames.count(variable->getTypeName())) << variable->getName();
        EXPECT_TRUE(variable->hasDefaultValue()) << variable->getName();
        EXPECT_EQ(variable->getValueAsString(), variable->getDefaultValueAsString()) << variable->getName();
    }
}

// Rows typed in from the tables: class, default text, manual (name, type, description and
// bounds) and flags.
struct SampleRow {
    const char* name;
    // Returns the address of the member the row is about, so the test can compare it with what the
    // lookup by name finds.
    CVarBase* (*member)(CVarRegistry&);
    // Holds the exact class, which the type name in the manual can't tell for vectors: CVarVec2
    // and CVarIVec2 both read "vector".
    std::type_index type;
    const char* defaultText;
    const char* manual;
    int flags;
};

// A lambda without captures converts to the plain function pointer in SampleRow. Going through
// CVarBase* lets one field serve members of different classes, which a pointer to member couldn't,
// as it doesn't convert from a derived to a base member type.
#define MEMBER(n) [](CVarRegistry& r) -> CVarBase* { return &r.n; }

const std::vector<SampleRow>& sampleRows()
{
    // Built on the first call and kept. In these texts a float that stands alone keeps its dot
    // ("60."), float vector components have six decimals, and bounds are printed short with ".."
    // between them, so "1..360" reads as 1 to 360. Rows such as crash_sim and g_hour show the
    // limits of their number type as bounds.
    static const std::vector<SampleRow> rows = {
        {"crash", MEMBER(crash), typeid(CVarVoid), "", "crash(void): Crashes the application.", 0},
        {"crash_sim", MEMBER(crash_sim), typeid(CVarIVec2), "ivec2(0, 0)",
         "crash_sim(vector): Can crash the application in different locations and with different causes. Used for "
         "tests. First parameter is the phase (0=nocrash, 1=init,2=main loop,3=shutdown), second is the cause "
         "(0=null-pointer,1=unhandled exception)\nRange: (-2147483648,-2147483648)..(2147483647,2147483647)",
         0},
        {"processCommands", MEMBER(processCommands), typeid(CVarBool), "1",
         "processCommands(bool): Whether console commands are processed or not.\nRange: 0..1", 0x10},
        {"showGui", MEMBER(showGui), typeid(CVarBool), "1", "showGui(bool): Draws XAML on screen\nRange: 0..1", 0x06},
        {"watchdogTimeout", MEMBER(watchdogTimeout), typeid(CVarFloat), "60.",
         "watchdogTimeout(float): Set the timeout for the render thread watchdog (in seconds).\nRange: 1..360", 0},
        {"bm_writeSummary", MEMBER(bm_writeSummary), typeid(CVarString), "summary.xml",
         "bm_writeSummary(string): Write a summary of previous bm_start runs and clear the history.", 0x02},
        {"cu_genRes", MEMBER(cu_genRes), typeid(CVarInt), "512",
         "cu_genRes(int): the default resolution of cubemap generator\nRange: 16..1024", 0},
        {"g_writeManual", MEMBER(g_writeManual), typeid(CVarBool), "0",
         "g_writeManual(bool): Write the console manual to CMDManual.txt. Only public CVars available to 3rd party "
         "users are written if set to true.\nRange: 0..1",
         0},
        {"g_hour", MEMBER(g_hour), typeid(CVarFloat), "12.",
         "g_hour(float): Set the current hour. Hour can over- and underflow into adjacent days.\nRange: "
         "-3.40282e+38..3.40282e+38",
         0x02},
        {"g_latitude", MEMBER(g_latitude), typeid(CVarFloat), "49.", "g_latitude(float): \nRange: -90..90", 0x0a},
        {"g_sunVec", MEMBER(g_sunVec), typeid(CVarVec3), "vec3(0.000000, 1.000000, 0.000000)",
         "g_sunVec(vector): Set sun vector explicitly\nRange: (-1,-1,-1)..(1,1,1)", 0x0a},
        {"g_trueNorthRotationOffset", MEMBER(g_trueNorthRotationOffset), typeid(CVarFloat), "0.",
         "g_trueNorthRotationOffset(float): The deviation between the cartesian north axis and the actual north "
         "direction\nRange: -6.28..6.28",
         0x08},
        {"m_generateUniqueFileNames", MEMBER(m_generateUniqueFileNames), typeid(CVarBool), "1",
         "m_generateUniqueFileNames(bool): If set to true, filenames will be guaranteed to be collisionfree on "
         "export \nRange: 0..1",
         0},
        {"r_enableVulkanPipelineCache", MEMBER(r_enableVulkanPipelineCache), typeid(CVarBool), "1",
         "r_enableVulkanPipelineCache(bool): Enable Vulkan Pipeline Cache\nRange: 0..1", 0x20},
        {"r_renderingResolution", MEMBER(r_renderingResolution), typeid(CVarIVec2), "ivec2(1280, 720)",
         "r_renderingResolution(vector): Rendering dimensions.\nRange: (64,64)..(32768,32768)", 0x0a},
        {"r_lightView", MEMBER(r_lightView), typeid(CVarBool), "0",
         "r_lightView(bool): Shows the luminance in cd/m2\nRange: 0..1", 0x28},
        {"r_miniMap", MEMBER(r_miniMap), typeid(CVarBool), "0",
         "r_miniMap(bool): Show a minimap in the screen corner\nRange: 0..1", 0x08},
        {"r_lightBrightness", MEMBER(r_lightBrightness), typeid(CVarFloat), "1.",
         "r_lightBrightness(float): Global light brightness level\nRange: 0..3.40282e+38", 0x08},
        {"r_lodTransitions", MEMBER(r_lodTransitions), typeid(CVarVec2), "vec2(0.750000, 0.250000)",
         "r_lodTransitions(vector): LOD transition values.\nRange: (0,0)..(2,2)", 0},
        {"r_vkMaxFramesInQueue", MEMBER(r_vkMaxFramesInQueue), typeid(CVarInt), "1",
         "r_vkMaxFramesInQueue(int): Maximum number of frames in command queue when swapchain is in mailbox mode "
         "(-1: unlimited; 0: only current frame; >0: number of past frames allowed in queue\nRange: "
         "-2147483648..2147483647",
         0},
        {"vr_mockHMDRotation", MEMBER(vr_mockHMDRotation), typeid(CVarVec4),
         "vec4(0.000000, 0.000000, 0.000000, 1.000000)",
         "vr_mockHMDRotation(vector): Orientation of the mock HMD, as quaternion.\nRange: "
         "(-3.40282e+38,-3.40282e+38,-3.40282e+38,-3.40282e+38)..(3.40282e+38,3.40282e+38,3.40282e+38,3.40282e+38)",
         0x02},
        {"vr_mockClick", MEMBER(vr_mockClick), typeid(CVarIVec3), "ivec3(0, 0, 0)",
         "vr_mockClick(vector): Trigger a mock VR click (controller, button, pressure [0-10])\nRange: "
         "(0,0,0)..(2,9,10)",
         0x02},
        {"vr_VulkanInstanceExtensions", MEMBER(vr_VulkanInstanceExtensions), typeid(CVarString),
         "VK_NV_external_memory_capabilities;VK_KHR_get_physical_device_properties2;XR_KHR_vulkan_enable",
         "vr_VulkanInstanceExtensions(string): Extensions needed for the vulkan instance to allow VR in vulkan.", 0},
        {"sys_spec", MEMBER(sys_spec), typeid(CVarInt), "2",
         "sys_spec(int): Sets the graphics detail level:\n0 - Low\n1 - Medium\n2 - High\n3 - Ultra\nRange: 0..3", 0x08},
        {"rec_previewToKeyframe", MEMBER(rec_previewToKeyframe), typeid(CVarInt), "-1",
         "rec_previewToKeyframe(int): Specifies which keyframe to use as an end keyframe for preview. -1 for "
         "preview "
         "till the end.\nRange: -1..2147483647",
         0x0a},
        {"ut_check_screenshot", MEMBER(ut_check_screenshot), typeid(CVarString), "first",
         "ut_check_screenshot(string): Take a screenshot and compare to reference image", 0x12},
    };
    return rows;
}

#undef MEMBER

TEST(RegistrySampleRowsTest, RowsCarryTheirClassDefaultDescriptionBoundsAndFlags)
{
    CVarRegistry registry;
    for (const SampleRow& row : sampleRows()) {
        SCOPED_TRACE(row.name);
        CVarBase* variable = registry.getCVarByName(row.name);
        EXPECT_EQ(variable, row.member(registry));
        // typeid of the dereferenced pointer gives the class of the object itself; typeid of the
        // pointer would give CVarBase* for every row.
        EXPECT_EQ(std::type_index(typeid(*variable)), row.type);
        EXPECT_EQ(variable->getName(), row.name);
        EXPECT_EQ(variable->getDefaultValueAsString(), row.defaultText);
        EXPECT_EQ(variable->getManualString(), row.manual);
        EXPECT_EQ(static_cast<int>(variable->getFlags()), row.flags);
    }
}

// Sets from console text, as the tables' bounds decide them.
struct SetCase {
    const char* name;
    const char* text;
    // The value's own text after the set, so "180" clamped to 179 reads "179." with the dot of a
    // float.
    const char* expected;
};

void PrintTo(const SetCase& c, std::ostream* out)
{
    *out << c.name << " " << printable(c.text) << " -> " << c.expected;
}

class RegistryBoundsTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(RegistryBoundsTest, ConsoleTextIsClampedToTheRowsBounds)
{
    // Each case has a registry of its own, so several cases for the same variable don't depend on
    // their order.
    CVarRegistry registry;
    CVarBase* variable = registry.getCVarByName(GetParam().name);
    variable->parseAndSet(GetParam().text);
    EXPECT_EQ(variable->getValueAsString(), GetParam().expected);
}

// Bounds are inclusive, and a value outside them becomes the nearer bound instead of being
// refused: cu_genRes goes from 8 to 16 and g_month from 13 to 12. Vectors are clamped per
// component, so "32 40000" becomes (64, 32768). Some cases pin that a value is kept: g_day accepts
// 0, and r_rtxSunLight keeps 7 where r_rtxArtificialLights stops at 2. Text may use a decimal
// comma or an exponent, so "-7 8,5 1e6" is (-7, 8.5, 1000000).
INSTANTIATE_TEST_SUITE_P(
    Rows, RegistryBoundsTest,
    ::testing::Values(
        SetCase{"watchdogTimeout", "0.5", "1."}, SetCase{"watchdogTimeout", "600", "360."},
        SetCase{"cu_genRes", "8", "16"}, SetCase{"cu_thumbnailRes", "4096", "1024"},
        SetCase{"em_subDivLevel", "0", "1"}, SetCase{"bm_metricSet", "5", "3"},
        SetCase{"crash_sim", "-5 -6", "ivec2(-5, -6)"}, SetCase{"waitfor_n_frames", "-3", "-3"},
        SetCase{"d_param1", "-12345.5", "-12345.5"}, SetCase{"g_month", "13", "12"}, SetCase{"g_day", "40", "31"},
        SetCase{"g_day", "0", "0"}, SetCase{"g_hour", "30", "30."}, SetCase{"g_hour", "-5", "-5."},
        SetCase{"g_sunVec", "2.0 0.5 -3.0", "vec3(1.000000, 0.500000, -1.000000)"},
        SetCase{"g_windDirection", "-7 8,5 1e6", "vec3(-7.000000, 8.500000, 1000000.000000)"},
        SetCase{"g_trueNorthRotationOffset", "6.2831855", "6.28"}, SetCase{"m_compressAlbedo", "3", "2"},
        SetCase{"g_customOverlayAnchor", "9", "8"}, SetCase{"i_doubleclickTimeout", "1500", "1000"},
        SetCase{"r_subsampleTargetFps", "0", "1"}, SetCase{"r_subsampleTargetFps", "500", "200"},
        SetCase{"r_renderingResolution", "32 40000", "ivec2(64, 32768)"}, SetCase{"r_debugLocalLight", "-5", "-1"},
        SetCase{"r_tonemapHighlights", "-0.5", "-0.5"}, SetCase{"r_tonemapShadows", "-2", "-1."},
        SetCase{"r_captureResolution", "0 0", "ivec2(1, 1)"}, SetCase{"r_screenshotLayeredDepthRange", "0", "0.01"},
        SetCase{"r_alphaMaxLayerCount", "8", "6"}, SetCase{"r_alphaMaxLayerCount", "0", "1"},
        SetCase{"r_cloudHeight", "100", "500."},
        SetCase{"r_sectionPlane", "0 0 1 2.5", "vec4(0.000000, 0.000000, 1.000000, 2.500000)"},
        SetCase{"r_fov", "180", "179."}, SetCase{"r_fov", "0.5", "1."}, SetCase{"r_forceQualityMode", "-5", "-1"},
        SetCase{"r_restmode", "3", "2"}, SetCase{"r_fovType", "0.5", "0.5"},
        SetCase{"r_orthoWindowZoomMinimumSize", "-1", "-1."}, SetCase{"r_cascadeMinUsage", "1.0", "0.99"},
        SetCase{"r_cascadeMinUsage", "0", "0.01"}, SetCase{"r_cascadeRangeScale", "0", "0.00001"},
        SetCase{"r_maxShadowMapsPerFrame", "0", "1"}, SetCase{"r_maxShadowMapsPerFrame", "300", "255"},
        SetCase{"r_giMinMaxBvhEdgeLengthLit", "0 2000", "vec2(0.100000, 1000.000000)"},
        SetCase{"r_giMapletScreenPixelMaxResolution", "0 20000", "ivec2(1, 16384)"},
        SetCase{"r_giEmissiveProximityDistance", "-1", "-1."}, SetCase{"r_postColorTemperature", "1000", "1500."},
        SetCase{"r_rtSunMaxTriangleCount", "-2", "-1"}, SetCase{"r_rtNumBlases", "200", "128"},
        SetCase{"r_giLightmapSize", "16", "32"}, SetCase{"r_rtxSunMaxRays", "100", "64"},
        SetCase{"r_rtxSunLight", "7", "7"}, SetCase{"r_rtxArtificialLights", "7", "2"},
        SetCase{"r_shadowBVHDebugDraw", "-5", "-1"}, SetCase{"r_rtxMaxDynamicMeshesPerFrame", "-5", "-1"},
        SetCase{"r_meshletRayQueryHitcountHysteresis", "1.5", "1."},
        SetCase{"r_viewThumbResolution", "0 180", "ivec2(1, 180)"},
        SetCase{"r_viewThumbResolution", "5000 5000", "ivec2(4096, 4096)"},
        SetCase{"r_rendererErrorSuppressLevel", "0", "1"}, SetCase{"r_rendererErrorSuppressLevel", "20", "14"},
        SetCase{"r_lightBrightness", "-1.0", "0."}, SetCase{"r_alphaLayerDebug", "-3", "-1"},
        SetCase{"r_stencilDebug", "9", "8"}, SetCase{"r_forceLOD", "300", "255"}, SetCase{"r_forceLOD", "-5", "-1"},
        SetCase{"r_lodTransitions", "3 -1", "vec2(2.000000, 0.000000)"},
        SetCase{"r_textureBaseResolutionExponent", "1", "2"}, SetCase{"r_sceneTextureMaxSize", "100000", "32768"},
        SetCase{"r_dlss", "7", "6"}, SetCase{"r_jobsGPUTimeBudget", "-1", "0."},
        SetCase{"sel_assetRotationSnapping", "360", "359"}, SetCase{"vram_upscaleInterval", "600", "300"},
        SetCase{"r_giNvDenoising", "9", "9"}, SetCase{"sel_mode", "9", "9"},
        SetCase{"vr_mockClick", "3 12 -1", "ivec3(2, 9, 0)"}, SetCase{"sp_lockedRotationAxes", "2 -1", "ivec2(1, 0)"},
        SetCase{"sp_flySmoothing", "1", "0.9999"}, SetCase{"vr_transformSmoothing", "1", "0.99"},
        SetCase{"vr_virtualCamPitchOffset", "-120", "-90."}, SetCase{"vr_perfHudMode", "9", "9"},
        SetCase{"phys_raycastTimeout", "1000", "500"}, SetCase{"phys_raycastTimeout", "-1", "0"},
        SetCase{"pa_resolution", "16384", "8192"}, SetCase{"pa_resolution", "16", "32"},
        SetCase{"api_cameraHeavyReportInterval", "-5", "-1"},
        SetCase{"web_textureResolution", "2 65536", "ivec2(4, 32768)"}, SetCase{"rec_previewToKeyframe", "-5", "-1"},
        SetCase{"rec_numberOfSkippedFrames", "0", "1"}));

// A NaN compares false with both bounds, so an ordinary clamp would let it through; it has to be
// caught by itself, leaving the value as it was and logging one warning.
TEST(RegistryNanTest, FloatRowsRefuseNan)
{
    CVarRegistry registry;
    for (const char* name :
         {"d_param0", "watchdogTimeout", "r_fog", "r_rtxMaxSunConeAngle", "r_sharpening", "r_ggxSamplingBias"}) {
        LogCapture log;
        CVarBase* variable = registry.getCVarByName(name);
        const std::string before = variable->getValueAsString();
        variable->parseAndSet("nan");
        EXPECT_EQ(variable->getValueAsString(), before) << name;
        EXPECT_EQ(log.messagesAt(plog::warning), std::vector<std::string>{nanWarning(name)});
    }
    // A literal check on the default, since the comparison with "before" would hold whatever the
    // default was.
    EXPECT_EQ(registry.r_rtxMaxSunConeAngle.getValueAsString(), "1.9");
}

TEST(RegistryCommandTest, CommandRowsOnlyFireTheirTriggeredSignal)
{
    CVarRegistry registry;
    for (const char* name : {"r_graphNextFrame", "r_resetAllVideoTextures", "vram_triggerDownscale",
                             "vram_triggerUpscale", "g_dumpValues", "rec_stop"}) {
        CVarBase* command = registry.getCVarByName(name);
        EXPECT_EQ(command->getTypeName(), "void") << name;
        for (const char* text : {"", "argument words"}) {
            // A new recorder per text starts from an empty event list, so an event from the first
            // text can't count for the second.
            SignalRecorder recorder(*command);
            command->parseAndSet(text);
            EXPECT_EQ(recorder.events, std::vector<std::string>{"triggered "}) << name;
        }
    }
}

// Defaults that lie outside a row's own bounds would be lost by the first reset.
TEST(RegistryResetTest, ResetRestoresEveryDefault)
{
    CVarRegistry registry;
    // These two are moved away from their defaults first, so the reset has to bring them back; for
    // the remaining variables it must leave a value that already is the default.
    registry.rec_previewToKeyframe.parseAndSet("3");
    registry.rec_numberOfSkippedFrames.parseAndSet("5");
    for (CVarBase* variable : registry.getRegisteredCVars()) {
        variable->resetToDefault();
        EXPECT_TRUE(variable->hasDefaultValue()) << variable->getName();
    }
    // Both defaults lie exactly on the lower bound of their row (-1 and 1), so a bound raised by
    // one would show here.
    EXPECT_EQ(registry.rec_previewToKeyframe.value, -1);
    EXPECT_EQ(registry.rec_numberOfSkippedFrames.value, 1);
}

TEST(RegistryRoundTripTest, EveryValueTextReadsBackToTheSameValue)
{
    CVarRegistry source;
    CVarRegistry target;
    // Quarters, halves and eighths are exact in a float and fit into the six decimals of a
    // vector's text, so the checks at the end can compare without a tolerance. The comma in
    // "-33,875" is the decimal separator.
    source.r_sectionPlane.parseAndSet("0.25 -1 0 1234.5");
    source.r_renderingResolution.parseAndSet("640 480");
    source.g_latitude.parseAndSet("-33,875");
    source.r_miniMap.parseAndSet("1");
    source.g_locale.parseAndSet("de-DE");
    const auto& from = source.getRegisteredCVars();
    const auto& to = target.getRegisteredCVars();
    ASSERT_EQ(from.size(), to.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        // A command has no value to carry over, and an empty string value has no text to read
        // back.
        if (from[i]->getTypeName() == "void" || from[i]->getValueAsString().empty()) {
            continue;
        }
        // The printed form is the input, such as "ivec2(640, 480)" and not "640 480", so the
        // parser must accept the type prefix, the parentheses and the commas between components.
        to[i]->parseAndSet(from[i]->getValueAsString());
        EXPECT_EQ(to[i]->getValueAsString(), from[i]->getValueAsString()) << from[i]->getName();
    }
    EXPECT_EQ(target.r_sectionPlane.value, glm::vec4(0.25f, -1.0f, 0.0f, 1234.5f));
    EXPECT_EQ(target.g_latitude.value, -33.875f);
}

TEST(RegistryIndependenceTest, TwoRegistriesDoNotShareValuesOrSignals)
{
    CVarRegistry first;
    CVarRegistry second;
    int secondSignals = 0;
    // Declared after the counter that the lambda refers to, so it is destroyed before it.
    lsignal::connection_cleaner cleaner;
    cleaner += second.r_miniMap.changedSignal.connect([&secondSignals] { ++secondSignals; });
    // Two ways in, console text and the typed set with signalling, and neither may reach the
    // second registry.
    first.getCVarByName("r_miniMap")->parseAndSet("1");
    first.sys_spec.set(0, SignalingMode::Emit);
    EXPECT_TRUE(first.r_miniMap.value);
    EXPECT_FALSE(second.r_miniMap.value);
    EXPECT_EQ(second.sys_spec.value, 2);
    EXPECT_EQ(secondSignals, 0);
}

TEST(RegistryObserverTest, ObserversOfAMemberSeeSetsThroughTheLookup)
{
    CVarRegistry registry;
    std::vector<std::pair<int, int>> changes;
    lsignal::connection_cleaner cleaner;
    cleaner += registry.sys_spec.valueChangedSignal.connect(
        [&changes](int before, int after) { changes.emplace_back(before, after); });
    // "7" is clamped to the bound 3 before observers are told, so they see one change from 2 to 3
    // and never the 7. The upper-case name leads to the same member.
    registry.getCVarByName("SYS_SPEC")->parseAndSet("7");
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 3}}));
}

} // namespace
} // namespace vistrel::renderer::testing
