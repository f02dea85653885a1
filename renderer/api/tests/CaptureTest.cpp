// Screenshots, batches of the saved views, panoramas and videos through the exported interface: the
// converged view written by the path's extension, progress reported growing, the finish callback
// once per capture; a capture asked for as the view is set shows that view; a batch writes one
// picture per saved view, a panorama's slices join without seams, are exposed alike and show the
// sky above and the ground below all round; a running capture refused, cancelled with CANCELLED,
// and the kinds this renderer does not take refused; a still, panorama or video whose shaders did
// not load answers IO_ERROR, with a text for Vistrel_GetLastError, and writes nothing.

#include "SceneSupport.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vistrel::api_testing {
namespace {

std::filesystem::path captureFolder()
{
    return ownTestFolder("capture");
}

class Capture : public SceneScreenshotEngine {
protected:
    void SetUp() override
    {
        ScreenshotEngine::SetUp();
        command(L"r_captureResolution 40 30");
    }
    // A wide red ground under the day's sky at ten, loaded.
    void loadRedGround()
    {
        const std::filesystem::path scene = captureFolder() / "ground.gltf";
        writeScene(scene, {{{{{-500, 0, 500}, {500, 0, 500}, {500, 0, -500}, {-500, 0, -500}}}, 0}},
                   {{{0.6f, 0.03f, 0.02f, 1.0f}, "OPAQUE"}});
        command(L"g_hour 10");
        load(scene);
    }

    // A mono panorama of 2 R x R pixels (R 64 unless given), each of its slices of R / 2 x R / 2
    // pixels converged over `frames` frames and copying this share of the panorama's width,
    // written to `file` and read back.
    Image panorama(const std::filesystem::path& file, const wchar_t* pixelCopyRatio, unsigned resolution = 64,
                   int frames = 2)
    {
        std::filesystem::remove(file);
        command((L"pa_resolution " + std::to_wstring(resolution)).c_str());
        command((std::wstring(L"pa_pixelCopyRatio ") + pixelCopyRatio).c_str());
        command((L"r_rollingAverageConvergenceFrames " + std::to_wstring(frames)).c_str());
        size_t earlier = 0;
        {
            std::lock_guard lock(reports().mutex);
            earlier = reports().results.size();
        }
        EXPECT_EQ(api.Vistrel_StartPanoramaCapturing(handle, file.wstring().c_str(), &onFinished, &onProgress), OK);
        EXPECT_EQ(waitForResults(earlier + 1), std::vector<int>(earlier + 1, OK));
        Image image = readPng(file);
        EXPECT_EQ(image.width, 2 * resolution);
        EXPECT_EQ(image.height, resolution);
        return image;
    }
};

TEST_F(Capture, AScreenshotWritesTheConvergedViewAndReportsGrowingProgress)
{
    const std::filesystem::path noon = captureFolder() / "noon.png";
    const std::filesystem::path night = captureFolder() / "night.png";
    std::filesystem::remove(noon);
    std::filesystem::remove(night);

    command(L"g_hour 12");
    ASSERT_EQ(screenshot(noon), OK);
    ASSERT_EQ(waitForResults(1), std::vector<int>{OK});
    // The finish callback was cleared with the capture: the next one registers its own.
    command(L"g_hour 0");
    ASSERT_EQ(screenshot(night), OK);
    ASSERT_EQ(waitForResults(2), (std::vector<int>{OK, OK}));

    const Image day = readPng(noon);
    const Image dark = readPng(night);
    EXPECT_EQ(day.width, 40u);
    EXPECT_EQ(day.height, 30u);
    EXPECT_EQ(dark.width, 40u);
    EXPECT_GT(day.meanBrightness(), dark.meanBrightness() + 10.0) << "the noon sky is brighter than the night";

    std::lock_guard lock(reports().mutex);
    ASSERT_FALSE(reports().progress.empty());
    for (float value : reports().progress) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST_F(Capture, ARelativePathGoesIntoTheDataFolderWithThePngExtension)
{
    ASSERT_EQ(screenshot("shots/relative"), OK);
    ASSERT_EQ(waitForResults(1), std::vector<int>{OK});
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(vistrel::testing::runRoot())) {
        if (entry.path().filename() == "relative.png" && entry.path().parent_path().filename() == "shots") {
            found.push_back(entry.path());
        }
    }
    ASSERT_EQ(found.size(), 1u) << "one shots/relative.png below the test's folders";
    EXPECT_EQ(readPng(found.front()).width, 40u);
}

TEST_F(Capture, ARunningCaptureIsRefusedAndEndsAsCancelled)
{
    // The view does not converge for a long time: the capture is still running below.
    command(L"r_rollingAverageConvergenceFrames 1000");
    const std::filesystem::path file = captureFolder() / "cancelled.png";
    std::filesystem::remove(file);
    ASSERT_EQ(screenshot(file), OK);
    // The command has run and the next frames have taken the request up.
    command(L"sel_hover -1 0");
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 3), OK);

    EXPECT_EQ(screenshot(file), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_ShowCaptureSafeFrame(handle, true, nullptr), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_CancelCapturing(handle), OK);
    EXPECT_EQ(waitForResults(1), std::vector<int>{CANCELLED});
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(api.Vistrel_CancelCapturing(handle), INVALID_OPERATION) << "nothing runs any more";
}

TEST_F(Capture, ClosingTheRendererLetsARunningCaptureFinishWhenAskedTo)
{
    command(L"r_forceCaptureFinishOnClose 1");
    const std::filesystem::path file = captureFolder() / "finished.png";
    std::filesystem::remove(file);
    ASSERT_EQ(screenshot(file), OK);
    // The capture has started when the renderer closes.
    command(L"sel_hover -1 0");
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    ASSERT_EQ(api.Vistrel_Uninitialize(&handle), OK);
    EXPECT_EQ(waitForResults(1), std::vector<int>{OK}) << "the frames went on until the capture was done";
    EXPECT_EQ(readPng(file).width, 40u);
}

TEST_F(Capture, AnExrScreenshotKeepsTheHighDynamicRangeImage)
{
    const std::filesystem::path file = captureFolder() / "noon.exr";
    std::filesystem::remove(file);
    command(L"g_hour 12");
    ASSERT_EQ(screenshot(file), OK);
    ASSERT_EQ(waitForResults(1), std::vector<int>{OK});
    std::ifstream in(file, std::ios::binary);
    unsigned char magic[4] = {};
    in.read(reinterpret_cast<char*>(magic), 4);
    EXPECT_EQ(magic[0], 0x76);
    EXPECT_EQ(magic[1], 0x2f);
    EXPECT_EQ(magic[2], 0x31);
    EXPECT_EQ(magic[3], 0x01);
    EXPECT_GT(std::filesystem::file_size(file), 40u * 30u) << "an OpenEXR image of the view";
}

TEST_F(Capture, ABatchWritesOnePictureOfEachSavedView)
{
    const std::filesystem::path folder = captureFolder() / "batch";
    std::filesystem::remove_all(folder);
    struct View {
        uint32_t id;
        const wchar_t* name;
        float hour;
    };
    const View views[] = {{1, L"Noon", 12.0f}, {2, L"Night", 0.0f}, {3, L"Morning:East", 9.0f}};
    for (const View& view : views) {
        ViewParamsAPI params;
        params.time.sunMode = SUN_FROM_DATE;
        params.time.day = 20;
        params.time.month = 5;
        params.time.hour = view.hour;
        ASSERT_EQ(api.Vistrel_AddView(handle, view.id, view.name, &params), OK);
    }
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    const std::wstring pattern = (folder / "view_*.png").wstring();
    ASSERT_EQ(api.Vistrel_StartBatchScreenshotCapturing(handle, pattern.c_str(), &onFinished, &onProgress), OK);
    ASSERT_EQ(waitForResults(1), std::vector<int>{OK});

    const Image noon = readPng(folder / "view_Noon.png");
    const Image night = readPng(folder / "view_Night.png");
    const Image morning = readPng(folder / "view_Morning_East.png");
    EXPECT_EQ(noon.width, 40u);
    EXPECT_EQ(noon.height, 30u);
    EXPECT_EQ(night.width, 40u);
    EXPECT_EQ(morning.width, 40u);
    EXPECT_GT(noon.meanBrightness(), night.meanBrightness() + 10.0) << "each view at its own hour";
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
    }
    EXPECT_EQ(files, 3u);
    std::lock_guard lock(reports().mutex);
    ASSERT_FALSE(reports().progress.empty());
    EXPECT_LE(reports().progress.back(), 1.0f);
}

TEST_F(Capture, APanoramasSlicesJoinWithoutSeams)
{
    command(L"g_hour 10");
    // A clear sky: the edges of the clouds, the high ones' streaks and the low ones, are steps
    // as large as a seam's.
    command(L"r_cloudCirrusAmount 0");
    command(L"r_cloudContrails 0");
    command(L"r_cloudDensity 0");
    // Twelve slices (six a row, each copying a fifth of the width).
    const Image image = panorama(captureFolder() / "panorama.png", L"0.2");
    ASSERT_EQ(image.width, 128u);
    ASSERT_EQ(image.height, 64u);
    const auto at = [&](unsigned x, unsigned y, int channel) {
        return int(image.rgba[(size_t(y) * image.width + x) * 4 + channel]);
    };
    // Along every row, the wrap from the last column to the first included, neighbouring pixels
    // differ little: no slice left a gap, a step or a hole.
    int largestStep = 0;
    for (unsigned y = 0; y < image.height; ++y) {
        for (unsigned x = 0; x < image.width; ++x) {
            const unsigned next = (x + 1) % image.width;
            for (int channel = 0; channel < 3; ++channel) {
                largestStep = std::max(largestStep, std::abs(at(x, y, channel) - at(next, y, channel)));
            }
        }
    }
    EXPECT_LT(largestStep, 24) << "a seam between slices";
    for (unsigned y = 1; y + 1 < image.height; ++y) {
        for (unsigned x = 0; x < image.width; x += 7) {
            ASSERT_GT(at(x, y, 0) + at(x, y, 1) + at(x, y, 2), 0) << "nothing stitched at " << x << ", " << y;
        }
    }
    // The sky above the horizon: the upper rows are blue.
    EXPECT_GT(at(64, 8, 2), at(64, 8, 0)) << "sky in the upper half";
}

// A panorama's progress moves while its first frames converge, not only as each slice is
// stitched: a person watching the bar does not take it for hung. Six slices (half the width
// each), each converged over twelve frames: the bar reports growing values below a slice's share
// before the first slice is in, and never more than the whole.
TEST_F(Capture, APanoramasProgressMovesWithinItsFirstSlice)
{
    command(L"api_captureProgressReportInterval 0");
    panorama(captureFolder() / "progress.png", L"0.5", 64, 12);
    std::lock_guard lock(reports().mutex);
    const std::vector<float>& progress = reports().progress;
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LE(progress.back(), 1.0f);
    const auto early =
        std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0.0f && p < 1.0f / 6.0f; });
    EXPECT_GE(early, 3) << "the bar stood still until the first of six slices was in";
}

// Slices that copy the whole width each (a copy ratio of 1) look the same way as the slice
// before them: each still converges and the panorama is written.
TEST_F(Capture, APanoramaOfWholeWidthSlicesIsWritten)
{
    command(L"g_hour 10");
    const Image image = panorama(captureFolder() / "whole.png", L"1");
    ASSERT_EQ(image.width, 128u);
    EXPECT_GT(image.meanBrightness(), 10.0);
}

// A person on a wide grey ground beside a large white wall, in a low morning sun (its glint on
// the ground lies far from the person's feet), takes panoramas of 512 x 256 with the camera's
// automatic exposure on.
class WallPanorama : public Capture {
protected:
    void SetUp() override
    {
        Capture::SetUp();
        writeScene(scene,
                   {{{{{-500, 0, 500}, {500, 0, 500}, {500, 0, -500}, {-500, 0, -500}}}, 0},
                    {{{{-20, 0, -12}, {20, 0, -12}, {20, 20, -12}, {-20, 20, -12}}}, 1}},
                   {{{0.2f, 0.2f, 0.2f, 1.0f}, "OPAQUE"}, {{0.9f, 0.9f, 0.9f, 1.0f}, "OPAQUE"}});
        command(L"g_hour 8");
        command(L"r_cloudCirrusAmount 0");
        command(L"r_cloudContrails 0");
        // The light maps gather the ground's bounced light over time, whatever the exposure: a
        // slice taken later would show more of it.
        command(L"r_giUseLightMaps 0");
    }

    // The mean brightness of each column of the panorama's ground looking down more than 67
    // degrees: the ground within a metre of the person's feet, in the sun.
    std::vector<double> groundAtTheFeet(const char* name)
    {
        const Image image = panorama(captureFolder() / name, L"0.15", 256, 8);
        std::vector<double> means(image.width, 0.0);
        if (image.width != 512u || image.height != 256u) {
            ADD_FAILURE() << "a panorama of " << image.width << " x " << image.height;
            return means;
        }
        const unsigned top = image.height * 7 / 8, bottom = image.height - 2;
        for (unsigned x = 0; x < image.width; ++x) {
            for (unsigned y = top; y < bottom; ++y) {
                for (int channel = 0; channel < 3; ++channel) {
                    means[x] += image.rgba[(size_t(y) * image.width + x) * 4 + channel];
                }
            }
            means[x] /= 3.0 * (bottom - top);
        }
        return means;
    }

    // Every column of the ground shows the same brightness: a slice exposed on its own, or drawn
    // in another light, shows as a band.
    static void expectExposedAlike(const std::vector<double>& ground)
    {
        const auto [darkest, brightest] = std::minmax_element(ground.begin(), ground.end());
        EXPECT_GT(*darkest, 20.0) << "the ground is lit";
        EXPECT_LT(*brightest - *darkest, 1.5) << "the ground at column " << (brightest - ground.begin())
                                              << " is brighter than at column " << (darkest - ground.begin());
    }

    const std::filesystem::path scene = captureFolder() / "wall.gltf";
};

// The slices that face the wall meter a brighter picture than the others, but every slice is
// exposed alike, as the person's converged view is. The panorama is asked for as soon as the view
// is set: it is taken from that view's eye. (Before, a capture asked for in the frame that took the
// view started from the view before, on the ground: seen from there, the ground at the feet was
// lit as it faced the sun and the wall, 7.9 levels apart.)
TEST_F(WallPanorama, EverySliceOfAPanoramaIsExposedAlike)
{
    load(scene);
    look({0, 1.7f, 0}, {0, 1.7f, -10});
    expectExposedAlike(groundAtTheFeet("exposed-alike.png"));
}

// A host script loads the world and starts a panorama at once, before the world has switched in:
// the panorama shows that world, the white wall in the columns that face it and the blue sky in
// the others, 30 to 45 degrees above the horizon (before, the capture started on the world before
// the switch and held the switch back until it ended: sky all round).
TEST_F(WallPanorama, APanoramaStartedAsTheWorldLoadsShowsThatWorld)
{
    commit(scene);
    look({0, 1.7f, 0}, {0, 1.7f, -10});
    const Image image = panorama(captureFolder() / "as-loaded.png", L"0.15", 256, 8);
    ASSERT_EQ(image.width, 512u);
    ASSERT_EQ(image.height, 256u);
    unsigned wall = 0, sky = 0;
    for (unsigned x = 0; x < image.width; ++x) {
        std::array<double, 3> mean{};
        for (unsigned y = 64; y < 86; ++y) {
            for (int channel = 0; channel < 3; ++channel) {
                mean[channel] += image.rgba[(size_t(y) * image.width + x) * 4 + channel] / 22.0;
            }
        }
        wall += mean[0] > 150.0 && mean[2] - mean[0] < 15.0 ? 1 : 0;
        sky += mean[2] - mean[0] > 40.0 ? 1 : 0;
    }
    EXPECT_GT(wall, image.width / 5) << "the wall, lit, in the columns that face it";
    EXPECT_GT(sky, image.width / 3) << "the sky in the others";
}

// A person standing on a wide red ground under the day's sky, looking down and aside with
// two-point perspective on, takes a mono panorama: in every band of columns, all round, the upper
// rows show the blue sky and the lower rows the red ground; no slice lands upside down or in the
// other row.
TEST_F(Capture, APanoramaShowsTheSkyAboveAndTheGroundBelowAllRound)
{
    loadRedGround();
    look({0, 1.7f, 0}, {3, 0, 2});
    command(L"r_twoPointProj 1");
    // Eight slices a row, as many as the default share of the width takes.
    const Image image = panorama(captureFolder() / "sky-and-ground.png", L"0.15");
    ASSERT_EQ(image.width, 128u);
    ASSERT_EQ(image.height, 64u);
    // The mean colour of a band of eight columns over the rows [top, bottom).
    const auto mean = [&](unsigned band, unsigned top, unsigned bottom) {
        std::array<double, 3> sum{};
        for (unsigned y = top; y < bottom; ++y) {
            for (unsigned x = band * 8; x < band * 8 + 8; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    sum[channel] += image.rgba[(size_t(y) * image.width + x) * 4 + channel];
                }
            }
        }
        for (double& value : sum) {
            value /= 8.0 * (bottom - top);
        }
        return sum;
    };
    for (unsigned band = 0; band < image.width / 8; ++band) {
        // The upper fifth looks more than 54 degrees up, the lower fifth as far down.
        const auto sky = mean(band, 0, 13);
        const auto ground = mean(band, 51, 64);
        EXPECT_GT(sky[2], sky[0] + 10.0) << "blue sky above in the columns from " << band * 8;
        EXPECT_GT(ground[0], ground[2] + 10.0) << "red ground below in the columns from " << band * 8;
    }
}

// A person in a yard of three coloured walls (red ahead, green to the right, yellow behind, the
// fourth side open to the sky), among twelve posts, takes a panorama, and stills looking several ways from the same
// eye, all under one fixed exposure. Where a still looks, the panorama shows what the still shows:
// every block of the still matches the panorama seen the same way, within what two stills of one
// view differ by. A slice turned the wrong way, put in the other row, or converged less than a
// still shows as blocks of another colour or brightness.
class PanoramaBesideStills : public Capture {
protected:
    static constexpr float Pi = 3.14159265f;
    static constexpr unsigned Side = 64;
    static constexpr unsigned Block = 8;

    void SetUp() override
    {
        Capture::SetUp();
        std::vector<SceneQuad> quads{{{{{-200, 0, 200}, {200, 0, 200}, {200, 0, -200}, {-200, 0, -200}}}, 0},
                                     {{{{-30, 0, -15}, {30, 0, -15}, {30, 12, -15}, {-30, 12, -15}}}, 1},
                                     {{{{15, 0, -30}, {15, 0, 30}, {15, 12, 30}, {15, 12, -30}}}, 2},
                                     {{{{30, 0, 15}, {-30, 0, 15}, {-30, 12, 15}, {30, 12, 15}}}, 3}};
        // Twelve posts all round, white and blue by turns, 13 degrees wide: a slice turned by a
        // few degrees moves their edges by a block.
        for (int post = 0; post < 12; ++post) {
            const float a = (30.0f * float(post) + 15.0f) * Pi / 180.0f;
            const Vertex c{9.0f * std::sin(a), 0.0f, -9.0f * std::cos(a)}, t{std::cos(a), 0.0f, std::sin(a)};
            quads.push_back({{{{c.x - t.x, 0, c.z - t.z},
                               {c.x + t.x, 0, c.z + t.z},
                               {c.x + t.x, 8, c.z + t.z},
                               {c.x - t.x, 8, c.z - t.z}}},
                             4 + post % 2});
        }
        writeScene(scene, quads,
                   {{{0.3f, 0.3f, 0.3f, 1.0f}, "OPAQUE"},
                    {{0.7f, 0.1f, 0.05f, 1.0f}, "OPAQUE"},
                    {{0.1f, 0.6f, 0.1f, 1.0f}, "OPAQUE"},
                    {{0.8f, 0.7f, 0.1f, 1.0f}, "OPAQUE"},
                    {{0.9f, 0.9f, 0.9f, 1.0f}, "OPAQUE"},
                    {{0.05f, 0.1f, 0.6f, 1.0f}, "OPAQUE"}});
        command(L"g_hour 11");
        command(L"r_cloudCirrusAmount 0");
        command(L"r_cloudContrails 0");
        command(L"r_giUseLightMaps 0");
        // One exposure for every still and slice: each would otherwise meter its own view.
        command(L"r_autoExposure 0");
        for (const wchar_t* line :
             {L"r_bloomIntensity 0", L"r_vignette 0", L"r_lensFlare 0", L"r_chromaticAberration 0"}) {
            command(line);
        }
        command((L"r_captureResolution " + std::to_wstring(Side) + L" " + std::to_wstring(Side)).c_str());
        load(scene);
    }

    // The way a camera at the eye looks at a yaw (from -z towards +x) and pitch, in degrees.
    static Vertex direction(float yawDegrees, float pitchDegrees)
    {
        const float yaw = yawDegrees * Pi / 180.0f, pitch = pitchDegrees * Pi / 180.0f;
        return {std::cos(pitch) * std::sin(yaw), std::sin(pitch), -std::cos(pitch) * std::cos(yaw)};
    }

    // A still of Side x Side pixels looking that way, 60 degrees wide and high.
    Image still(const char* name, Vertex way)
    {
        look(eye, {eye.x + way.x, eye.y + way.y, eye.z + way.z});
        const std::filesystem::path file = captureFolder() / name;
        std::filesystem::remove(file);
        size_t earlier = 0;
        {
            std::lock_guard lock(reports().mutex);
            earlier = reports().results.size();
        }
        EXPECT_EQ(screenshot(file), OK);
        EXPECT_EQ(waitForResults(earlier + 1).size(), earlier + 1);
        return readPng(file);
    }

    // The colour of the panorama (its view started looking along -z) towards a way, sampled
    // bilinearly: column c looks towards yaw 2 pi ((c + 0.5) / width - 3 / 4) from -z on to +x
    // (the start's way three quarters across), row r towards pitch pi / 2 - pi (r + 0.5) / height.
    static std::array<double, 3> towards(const Image& panorama, Vertex way)
    {
        const float length = std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z);
        const float yaw = std::atan2(way.x, -way.z), pitch = std::asin(way.y / length);
        const float column = (yaw / (2.0f * Pi) + 0.75f) * float(panorama.width) - 0.5f;
        const float row = (Pi / 2.0f - pitch) / Pi * float(panorama.height) - 0.5f;
        const int c0 = int(std::floor(column)), r0 = std::clamp(int(std::floor(row)), 0, int(panorama.height) - 2);
        const float fc = column - float(c0), fr = std::clamp(row - float(r0), 0.0f, 1.0f);
        std::array<double, 3> colour{};
        for (int dr = 0; dr < 2; ++dr) {
            for (int dc = 0; dc < 2; ++dc) {
                const int w = int(panorama.width);
                const unsigned x = unsigned(((c0 + dc) % w + w) % w), y = unsigned(r0 + dr);
                const double weight = (dc ? fc : 1.0f - fc) * (dr ? fr : 1.0f - fr);
                for (int channel = 0; channel < 3; ++channel) {
                    colour[channel] += weight * panorama.rgba[(size_t(y) * panorama.width + x) * 4 + channel];
                }
            }
        }
        return colour;
    }

    // The way the still's pixel (x, y) looks, for a still looking along `way` (y up).
    static Vertex pixelWay(Vertex way, unsigned x, unsigned y)
    {
        const float length = std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z);
        const Vertex f{way.x / length, way.y / length, way.z / length};
        const float rl = std::sqrt(f.z * f.z + f.x * f.x);
        const Vertex r{-f.z / rl, 0.0f, f.x / rl};
        const Vertex u{r.y * f.z - r.z * f.y, r.z * f.x - r.x * f.z, r.x * f.y - r.y * f.x};
        const float t = std::tan(30.0f * Pi / 180.0f);
        const float sx = (2.0f * (float(x) + 0.5f) / float(Side) - 1.0f) * t;
        const float sy = (1.0f - 2.0f * (float(y) + 0.5f) / float(Side)) * t;
        return {f.x + sx * r.x + sy * u.x, f.y + sx * r.y + sy * u.y, f.z + sx * r.z + sy * u.z};
    }

    // The mean colour of each Block x Block block of a still, or of the panorama seen through the
    // still's pixels.
    static std::vector<std::array<double, 3>> blocks(const std::function<std::array<double, 3>(unsigned, unsigned)>& at)
    {
        std::vector<std::array<double, 3>> means((Side / Block) * (Side / Block));
        for (unsigned y = 0; y < Side; ++y) {
            for (unsigned x = 0; x < Side; ++x) {
                const std::array<double, 3> colour = at(x, y);
                for (int channel = 0; channel < 3; ++channel) {
                    means[(y / Block) * (Side / Block) + x / Block][channel] += colour[channel] / (Block * Block);
                }
            }
        }
        return means;
    }
    static std::vector<std::array<double, 3>> blocks(const Image& image)
    {
        return blocks([&](unsigned x, unsigned y) {
            const unsigned char* pixel = &image.rgba[(size_t(y) * image.width + x) * 4];
            return std::array<double, 3>{double(pixel[0]), double(pixel[1]), double(pixel[2])};
        });
    }
    static double largestDifference(const std::vector<std::array<double, 3>>& a,
                                    const std::vector<std::array<double, 3>>& b, size_t* where = nullptr)
    {
        double largest = 0.0;
        for (size_t i = 0; i < a.size(); ++i) {
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(a[i][channel] - b[i][channel]) > largest) {
                    largest = std::abs(a[i][channel] - b[i][channel]);
                    if (where != nullptr) {
                        *where = i;
                    }
                }
            }
        }
        return largest;
    }

    // How far the renderer's own noise moves a block: two stills of one view, each converged
    // over the frames every still and slice of these tests converges over.
    double stillNoise()
    {
        command((L"r_rollingAverageConvergenceFrames " + std::to_wstring(Frames)).c_str());
        const Image first = still("ahead-1.png", direction(0, 0));
        const Image second = still("ahead-2.png", direction(0, 0));
        EXPECT_EQ(first.width, Side);
        EXPECT_EQ(second.width, Side);
        return first.width == Side && second.width == Side ? largestDifference(blocks(first), blocks(second)) : 0.0;
    }

    // A panorama of 8 Side x 4 Side pixels started looking ahead (its slices of 2 Side x 2 Side).
    Image panoramaLookingAhead(const char* name)
    {
        look(eye, {eye.x, eye.y, eye.z - 1.0f});
        Image image = panorama(captureFolder() / name, L"0.15", 4 * Side, Frames);
        EXPECT_EQ(image.width, 8 * Side);
        return image;
    }

    // A still looking that way, named after it, and the panorama seen through the still's pixels
    // show the same blocks.
    void expectShows(const Image& image, const char* name, Vertex looking, double noise)
    {
        if (image.width != 8 * Side) {
            return;
        }
        const Image view = still((std::string(name) + ".png").c_str(), looking);
        ASSERT_EQ(view.width, Side) << name;
        const auto seen = blocks([&](unsigned x, unsigned y) { return towards(image, pixelWay(looking, x, y)); });
        size_t where = 0;
        const double difference = largestDifference(blocks(view), seen, &where);
        // The panorama resamples each slice once more than a still is: a block with an edge in it
        // differs by a little more than the noise.
        EXPECT_LT(difference, std::max(2.0 * noise, 6.0) + 6.0)
            << "looking " << name << ", the block at " << (where % (Side / Block)) * Block << ", "
            << (where / (Side / Block)) * Block << " (noise between two stills: " << noise << ")";
    }

    static constexpr int Frames = 4;
    const std::filesystem::path scene = captureFolder() / "yard.gltf";
    const Vertex eye{0.0f, 1.7f, 0.0f};
};

TEST_F(PanoramaBesideStills, ThePanoramaShowsWhatAStillLookingTheSameWayShows)
{
    struct Way {
        const char* name;
        float yaw, pitch;
    };
    // Ahead (where the panorama starts), the walls to the right (where the first and the last
    // slice of a row meet) and behind, the open side's sky and the ground: slices of both rows.
    // (The stills look past straight behind: the test's camera cannot turn exactly round.)
    const Way ways[] = {{"ahead", 0, 0},       {"right", 90, 0},    {"behind", 155, 10},
                        {"open-sky", -90, 35}, {"ground", 45, -40}, {"back-left-down", -120, -15}};
    const double noise = stillNoise();
    const Image image = panoramaLookingAhead("yard.png");
    for (const Way& way : ways) {
        expectShows(image, way.name, direction(way.yaw, way.pitch), noise);
    }
}

// With the camera's automatic exposure each still meters its own view. The panorama meters the
// view it starts from once, smaller than a slice, and keeps that exposure for every slice:
// looking ahead, it shows what a still of that view shows.
TEST_F(PanoramaBesideStills, ThePanoramaIsExposedAsTheViewItStartsFrom)
{
    command(L"r_autoExposure 1");
    const double noise = stillNoise();
    expectShows(panoramaLookingAhead("yard-exposed.png"), "ahead-exposed", direction(0, 0), noise);
}

// A host script sets the view and asks for a still at once: the still shows that view, looking
// down at the red ground from above it, not the view before (from the ground itself, towards the
// horizon: the sky in its upper half).
TEST_F(Capture, AStillAskedForAsTheViewIsSetShowsThatView)
{
    loadRedGround();
    look({0, 20, 0}, {0, 0, -8});
    const std::filesystem::path file = captureFolder() / "looking-down.png";
    std::filesystem::remove(file);
    ASSERT_EQ(screenshot(file), OK);
    ASSERT_EQ(waitForResults(1), std::vector<int>{OK});
    const Image image = readPng(file);
    ASSERT_EQ(image.width, 40u);
    ASSERT_EQ(image.height, 30u);
    for (unsigned y = 0; y < image.height; y += 3) {
        for (unsigned x = 0; x < image.width; x += 3) {
            const unsigned char* pixel = &image.rgba[(size_t(y) * image.width + x) * 4];
            ASSERT_GT(int(pixel[0]), int(pixel[2]) + 10) << "the red ground at " << x << ", " << y;
        }
    }
}

// No shader can be loaded: every frame lacks its draws.
class CaptureWithoutShaders : public ScreenshotEngine {
protected:
    void SetUp() override
    {
        withoutShaders = true;
        ScreenshotEngine::SetUp();
    }
};

// A still, a panorama or a video whose frames could not be drawn answers IO_ERROR and writes
// nothing: no file where there was none, an earlier file left as it was.
TEST_F(CaptureWithoutShaders, ACaptureThatCouldNotBeDrawnIsReportedAndLeavesTheFileAsItWas)
{
    command(L"r_captureResolution 40 30");
    command(L"pa_resolution 64");
    command(L"pa_pixelCopyRatio 0.5");
    command(L"rec_fps 10");
    const std::filesystem::path path = captureFolder() / "undrawn-path.xml";
    writeFile(path, "<?xml version=\"1.0\" ?>\n<VideoPath version=\"1\" easingInOut=\"1\" shakyCam=\"0\">"
                    "<Keyframes count=\"2\"><Keyframe order=\"0\" hour=\"12\" timestampSeconds=\"0\">"
                    "<Position x=\"0\" y=\"1.7\" z=\"0\" /><LookAt x=\"0\" y=\"0\" z=\"-1\" /></Keyframe>"
                    "<Keyframe order=\"1\" hour=\"12\" timestampSeconds=\"1\"><Position x=\"1\" y=\"1.7\" z=\"0\" />"
                    "<LookAt x=\"0\" y=\"0\" z=\"-1\" /></Keyframe></Keyframes></VideoPath>\n");
    command((L"rec_loadPath " + path.wstring()).c_str());
    using Start = decltype(&::Vistrel_StartScreenshotCapturing);
    struct Case {
        const char* name;
        Start Library::*start;
        const char* earlierContent; // null: no file before the capture
    };
    const Case cases[] = {
        {"undrawn-new.png", &Library::Vistrel_StartScreenshotCapturing, nullptr},
        {"undrawn-earlier.png", &Library::Vistrel_StartScreenshotCapturing, "an earlier picture"},
        {"undrawn-panorama-new.png", &Library::Vistrel_StartPanoramaCapturing, nullptr},
        {"undrawn-panorama-earlier.png", &Library::Vistrel_StartPanoramaCapturing, "an earlier panorama"},
        {"undrawn-video-new.mp4", &Library::Vistrel_StartVideoCapturing, nullptr},
        {"undrawn-video-earlier.mp4", &Library::Vistrel_StartVideoCapturing, "an earlier video"},
    };
    size_t finished = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = captureFolder() / c.name;
        std::filesystem::remove(file);
        if (c.earlierContent != nullptr) {
            writeFile(file, c.earlierContent);
        }
        ASSERT_EQ((api.*c.start)(handle, file.wstring().c_str(), &onFinished, &onProgress), OK);
        ++finished;
        const std::vector<int> results = waitForResults(finished);
        ASSERT_EQ(results.size(), finished);
        EXPECT_EQ(results.back(), IO_ERROR);
        EXPECT_NE(lastError().find("The capture failed with result 21"), std::string::npos) << lastError();
        if (c.earlierContent == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(file));
        } else {
            EXPECT_TRUE(readFile(file) == c.earlierContent) << "the earlier file was overwritten";
        }
    }
    // Nor is a half-written file left beside them.
    for (const auto& entry : std::filesystem::directory_iterator(captureFolder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == path.filename().string()
                    || std::any_of(std::begin(cases), std::end(cases),
                                   [&](const Case& c) { return c.earlierContent != nullptr && name == c.name; }))
            << name << " was left behind";
    }
}

TEST_F(Capture, RefusedArgumentsAndKindsThisRendererDoesNotTake)
{
    EXPECT_EQ(api.Vistrel_StartScreenshotCapturing(handle, nullptr, nullptr, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_StartScreenshotCapturing(nullptr, L"a.png", nullptr, nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_StartPanoramaCapturing(handle, nullptr, nullptr, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_StartBatchScreenshotCapturing(handle, nullptr, nullptr, nullptr), INVALID_PARAMETER);
    command(L"vr_hmd 1");
    EXPECT_EQ(api.Vistrel_StartPanoramaCapturing(handle, L"a.png", nullptr, nullptr), INVALID_OPERATION)
        << "no panorama while a headset is on";
    command(L"vr_hmd 0");
    EXPECT_EQ(api.Vistrel_CancelCapturing(handle), INVALID_OPERATION);
    EXPECT_EQ(api.Vistrel_CancelCapturing(nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_ShowCaptureSafeFrame(handle, false, nullptr), OK);
    EXPECT_EQ(api.Vistrel_ShowCaptureSafeFrame(nullptr, true, nullptr), ENGINE_NOT_INITIALIZED);
}

TEST_F(Capture, StandaloneExportsCheckTheirNamesAndFolder)
{
    struct Case {
        const wchar_t* dir;
        const wchar_t* name;
        VistrelResult expected;
        const char* lastError;
    };
    const Case cases[] = {
        {nullptr, L"model", INVALID_PARAMETER, "standaloneName or dir parameter are null"},
        {L"/tmp/out", nullptr, INVALID_PARAMETER, "standaloneName or dir parameter are null"},
        {L"/tmp/out", L"a/b", INVALID_PARAMETER, "standaloneName parameter contains invalid chars"},
        {L"/tmp/out", L"a\\b", INVALID_PARAMETER, "standaloneName parameter contains invalid chars"},
        {L"/tmp/o|ut", L"model", INVALID_PARAMETER, "dir parameter contains invalid chars"},
        {L"relative/out", L"model", INVALID_PARAMETER, "dir parameter must be an absolute path."},
        {L"/tmp/out", L"..", INVALID_PARAMETER, "standaloneName parameter contains invalid chars"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastError);
        EXPECT_EQ(api.Vistrel_StartCreateStandalone(handle, c.dir, c.name, 2, nullptr), c.expected);
        EXPECT_EQ(lastError(), c.lastError);
    }
    EXPECT_EQ(api.Vistrel_StartCreateStandalone(nullptr, L"/tmp", L"model", 0, nullptr), ENGINE_NOT_INITIALIZED);
}

TEST_F(Capture, FootprintsAndGroupIntersectionsCheckTheirArguments)
{
    const FootprintPathsCallback footprints = [](unsigned, const unsigned*, unsigned, vistrel::api::Vec<2, float>*,
                                                 void*) {};
    const GroupIntersectionsCallback intersections = [](int, unsigned, const IdInstancePair*, unsigned,
                                                        const IdInstancePair*) {};
    int query = -5;
    EXPECT_EQ(api.Vistrel_RequestFootprintPaths(handle, nullptr, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_RequestFootprintPaths(nullptr, footprints, nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_RequestFootprintPaths(handle, footprints, nullptr), OK) << "stored for the next frame";
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(handle, 1, nullptr, intersections), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(handle, 1, &query, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_QueryIntersectionsOfGroup(nullptr, 1, &query, intersections), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(query, -5) << "no query was made";
}

} // namespace
} // namespace vistrel::api_testing

namespace vistrel::api_testing {
namespace video_checks {

TEST(VideoChecks, FilesThatAreNoPlayableVideosAreAnsweredWithoutAnEngine)
{
    Library& api = Library::get();
    ASSERT_NE(api.module, nullptr) << api.error;
    const std::filesystem::path folder = vistrel::testing::runRoot() / "video-checks";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "text.mp4") << "not a video";
    EXPECT_EQ(api.Vistrel_CheckVideoTextureSupport((folder / "text.mp4").wstring().c_str()), 2);
    EXPECT_EQ(api.Vistrel_CheckVideoTextureSupport((folder / "text.MP4").wstring().c_str()), 0);
    EXPECT_EQ(api.Vistrel_CheckVideoTextureSupport(L"picture.png"), 0);
    EXPECT_EQ(api.Vistrel_GenerateVideoThumbnail((folder / "text.mp4").wstring().c_str(),
                                                 (folder / "text.png").wstring().c_str()),
              INVALID_FILE);
    EXPECT_EQ(api.Vistrel_GenerateVideoThumbnail(nullptr, L"a.png"), INVALID_PARAMETER);
    EXPECT_FALSE(std::filesystem::exists(folder / "text.png"));
}

} // namespace video_checks
} // namespace vistrel::api_testing
