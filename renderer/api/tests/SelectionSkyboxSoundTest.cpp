// Selection mode, sky box files and sound sources through the exported functions: the mode
// switched through the render window's command queue and refused when it is not the current
// mode, the effects refused for instances the selection does not know, the sky box layouts, and the checks and
// records of sound sources.

#include "ApiTestSupport.h"

#include <cstdio>
#include <vector>

namespace vistrel::api_testing {
namespace {

class SelectionSkyboxSound : public RunningEngine {
protected:
    bool selectionEnabled()
    {
        bool enabled = false;
        EXPECT_EQ(api.Vistrel_GetSelectionModeEnabled(handle, &enabled), OK);
        return enabled;
    }
    // The command queue has run everything queued before this call.
    void settle() { ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"sel_hover -1 0", true), OK); }
};

TEST_F(SelectionSkyboxSound, TheSelectionModeIsSwitchedAtTheNextCommandProcessing)
{
    EXPECT_FALSE(selectionEnabled());
    EXPECT_EQ(api.Vistrel_SetSelectionModeEnabled(handle, false), INVALID_OPERATION) << "not enabled";
    EXPECT_EQ(api.Vistrel_SetSelectionModeEnabled(handle, true), OK);
    settle();
    EXPECT_TRUE(selectionEnabled());
    EXPECT_EQ(api.Vistrel_SetSelectionModeEnabled(handle, false), OK);
    settle();
    EXPECT_FALSE(selectionEnabled());

    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"sel_mode 2", true), OK);
    EXPECT_EQ(api.Vistrel_SetSelectionModeEnabled(handle, false), INVALID_OPERATION) << "placement mode is kept";
    settle();
    EXPECT_FALSE(selectionEnabled());
    EXPECT_EQ(api.Vistrel_GetSelectionModeEnabled(handle, nullptr), INVALID_PARAMETER);
}

TEST_F(SelectionSkyboxSound, EffectsOnUnknownInstancesAreRefusedAndEveryExportChecksTheEngine)
{
    using Call = VistrelResult (*)(Library&, IVistrel*);
    const struct {
        Call call;
        VistrelResult expected;
    } calls[] = {
        {[](Library& a, IVistrel* h) { return a.Vistrel_ActivateHoverEffect(h, 1, 1); }, INSTANCE_DOES_NOT_EXIST},
        {[](Library& a, IVistrel* h) { return a.Vistrel_DeactivateHoverEffect(h, 1, 1); }, INSTANCE_DOES_NOT_EXIST},
        {[](Library& a, IVistrel* h) { return a.Vistrel_DeactivateAllHoverEffects(h); }, OK},
        {[](Library& a, IVistrel* h) { return a.Vistrel_ActivateSelectionEffect(h, 1, 1); }, INSTANCE_DOES_NOT_EXIST},
        {[](Library& a, IVistrel* h) { return a.Vistrel_DeactivateSelectionEffect(h, 1, 1); }, INSTANCE_DOES_NOT_EXIST},
        {[](Library& a, IVistrel* h) { return a.Vistrel_DeactivateAllSelectionEffects(h); }, OK},
        {[](Library& a, IVistrel* h) { return a.Vistrel_RegisterEntitySelectionStatusChangeCallback(h, nullptr); }, OK},
        {[](Library& a, IVistrel* h) { return a.Vistrel_RegisterContextMenuOpenCallback(h, nullptr); }, OK},
    };
    int bogus = 0;
    for (const auto& [call, expected] : calls) {
        EXPECT_EQ(call(api, handle), expected);
        EXPECT_EQ(call(api, nullptr), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(call(api, reinterpret_cast<IVistrel*>(&bogus)), ENGINE_NOT_INITIALIZED);
    }
    bool enabled = false;
    EXPECT_EQ(api.Vistrel_GetSelectionModeEnabled(nullptr, &enabled), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_SetSelectionModeEnabled(nullptr, true), ENGINE_NOT_INITIALIZED);
    SoundSourceParamsAPI source;
    source.id = 1;
    EXPECT_EQ(api.Vistrel_AddSoundSource(nullptr, source), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_UpdateSoundSource(nullptr, source), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_RemoveSoundSource(nullptr, 1), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_RemoveAllSoundSources(reinterpret_cast<IVistrel*>(&bogus)), ENGINE_NOT_INITIALIZED);
}

// A grey image of the given size as a binary PGM file.
std::filesystem::path greyImage(const std::string& name, int width, int height)
{
    const std::filesystem::path file = vistrel::testing::runRoot() / "skybox" / (name + ".pgm");
    std::string data = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    data.append(static_cast<size_t>(width) * height, '\x80');
    writeFile(file, data);
    return file;
}

struct SkyboxCase {
    const char* name;
    int width;
    int height;
    bool valid;
};

class SkyboxFiles : public ::testing::TestWithParam<SkyboxCase> {};

TEST_P(SkyboxFiles, AreAcceptedByTheirLayout)
{
    Library& api = Library::get();
    ASSERT_TRUE(api.error.empty()) << api.error;
    const std::filesystem::path file = greyImage(GetParam().name, GetParam().width, GetParam().height);
    EXPECT_EQ(api.Vistrel_ValidateSkyboxFile(file.wstring().c_str()), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SkyboxFiles,
                         ::testing::Values(SkyboxCase{"Panorama", 800, 400, true},
                                           SkyboxCase{"HorizontalCross", 400, 300, true},
                                           SkyboxCase{"HorizontalCrossWithinTolerance", 412, 300, true},
                                           SkyboxCase{"VerticalCross", 300, 400, true},
                                           SkyboxCase{"NearlyAPanorama", 700, 400, false},
                                           SkyboxCase{"Square", 100, 100, false}),
                         [](const ::testing::TestParamInfo<SkyboxCase>& info) { return std::string(info.param.name); });

TEST(SkyboxFileChecks, MissingBrokenAndNullFilesAreRefused)
{
    Library& api = Library::get();
    ASSERT_TRUE(api.error.empty()) << api.error;
    const std::filesystem::path broken = vistrel::testing::runRoot() / "skybox" / "broken.png";
    writeFile(broken, "not an image at all");
    EXPECT_FALSE(api.Vistrel_ValidateSkyboxFile(broken.wstring().c_str()));
    EXPECT_FALSE(api.Vistrel_ValidateSkyboxFile((broken.parent_path() / "missing.png").wstring().c_str()));
    EXPECT_FALSE(api.Vistrel_ValidateSkyboxFile(nullptr));
}

TEST_F(SelectionSkyboxSound, SoundSourcesAreCheckedAndRecordedEvenWithoutTheirFile)
{
    const std::filesystem::path present = installation / "sounds" / "rain.wav";
    writeFile(present, "RIFF");
    const std::wstring presentName = present.wstring();
    const std::wstring missingName = (installation / "sounds" / "missing.wav").wstring();

    SoundSourceParamsAPI source;
    source.filePath = presentName.c_str();
    EXPECT_EQ(api.Vistrel_AddSoundSource(handle, source), INVALID_PARAMETER) << "id 0";
    EXPECT_EQ(lastError(), "Sound source has no ID");
    source.id = 4;
    EXPECT_EQ(api.Vistrel_UpdateSoundSource(handle, source), SOUND_SOURCE_DOES_NOT_EXIST) << "id 0 was not added";
    EXPECT_NE(lastError().find("UpdateSoundSource: Unknown sound source "), std::string::npos);

    source.filePath = missingName.c_str();
    EXPECT_EQ(api.Vistrel_AddSoundSource(handle, source), INVALID_FILE);
    EXPECT_NE(lastError().find("missing.wav does not exist"), std::string::npos) << lastError();
    EXPECT_EQ(api.Vistrel_AddSoundSource(handle, source), INVALID_PARAMETER) << "added in spite of its file";
    EXPECT_NE(lastError().find("already exists"), std::string::npos) << lastError();

    source.filePath = presentName.c_str();
    source.maxVolume = 150;
    EXPECT_EQ(api.Vistrel_UpdateSoundSource(handle, source), OK);
    source.filePath = nullptr;
    EXPECT_EQ(api.Vistrel_UpdateSoundSource(handle, source), INVALID_PARAMETER) << "no file name";

    EXPECT_EQ(api.Vistrel_RemoveSoundSource(handle, 4), OK);
    EXPECT_EQ(api.Vistrel_RemoveSoundSource(handle, 4), OK) << "an unknown source";
    source.filePath = presentName.c_str();
    EXPECT_EQ(api.Vistrel_UpdateSoundSource(handle, source), SOUND_SOURCE_DOES_NOT_EXIST) << "removed";
    EXPECT_EQ(api.Vistrel_AddSoundSource(handle, source), OK);
    EXPECT_EQ(api.Vistrel_RemoveAllSoundSources(handle), OK);
    EXPECT_EQ(api.Vistrel_AddSoundSource(handle, source), OK) << "removed with all";
}

} // namespace
} // namespace vistrel::api_testing
