// The site footprint: the image size chosen for a site's extent (bounded, raised to the minimum,
// refused when not finite), the outlines traced from an image (separate blobs, a courtyard), the
// usage types that count, and on the device two buildings seen from above giving the outlines of
// their walls, a scene of only irrelevant models giving the empty answer, and a callback that asks
// again from inside the answer. Validation layer on.

#include "SceneWorldTest.h"

#include "rl/site/FootprintImageRenderer.h"

#include "cvars/CVarRegistry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::rl::testing {
namespace footprinttest {

using site::FootprintImageRenderer;
using Point = vistrel::api::Vec<2, float>;

// Each row is one call of ComputeImageSize. The scale starts at the suggested pixels per metre, is
// raised until the short side has 128 pixels, and is then lowered if the long side would pass
// 8000, so the upper bound wins when the two conflict.
TEST(FootprintImageSize, FollowsTheResolutionWithinTheBoundsAndRefusesNonFiniteExtents)
{
    constexpr float Inf = std::numeric_limits<float>::infinity();
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // For a refused extent the last three fields are zero placeholders that the loop does not
    // compare.
    struct Case {
        glm::vec2 extent;
        float suggested;
        bool accepted;
        uint32_t width, height;
        float pixelsPerMeter;
    };
    // 10 x 5 m at 20 would be 200 x 100, so the scale rises to 128 / 5 = 25.6 and gives 256 x 128.
    // 1000 x 500 m at 20 would be 20000 wide, so it falls to 8000 / 1000 = 8. A suggestion of zero
    // is accepted and ends at the minimum size, while a negative one is refused.
    const Case cases[] = {
        {{20.0f, 10.0f}, 20.0f, true, 400, 200, 20.0f},
        {{10.0f, 5.0f}, 20.0f, true, 256, 128, 25.6f},
        {{1000.0f, 500.0f}, 20.0f, true, 8000, 4000, 8.0f},
        {{2.0f, 1.0f}, 20.0f, true, 256, 128, 128.0f},
        {{500.0f, 1000.0f}, 1000.0f, true, 4000, 8000, 8.0f},
        {{10.0f, 5.0f}, 0.0f, true, 256, 128, 25.6f},
        // 100 : 1: the short side at 128 pixels would make the long side 12800; the bound holds.
        {{1000.0f, 10.0f}, 20.0f, true, 8000, 80, 8.0f},
        // Far beyond any ratio: the short side keeps one pixel.
        {{100000.0f, 0.1f}, 20.0f, true, 8000, 1, 0.08f},
        {{Inf, 10.0f}, 20.0f, false, 0, 0, 0.0f},
        {{10.0f, NaN}, 20.0f, false, 0, 0, 0.0f},
        {{10.0f, 10.0f}, Inf, false, 0, 0, 0.0f},
        {{10.0f, 10.0f}, -1.0f, false, 0, 0, 0.0f},
        {{0.0f, 10.0f}, 20.0f, false, 0, 0, 0.0f},
        {{-5.0f, 10.0f}, 20.0f, false, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.extent.x << " x " << c.extent.y << " at " << c.suggested);
        const auto size = FootprintImageRenderer::ComputeImageSize(c.extent, c.suggested);
        // This must be an ASSERT on equality: it stops the test at a row that was wrongly accepted
        // or refused, before the sizes are compared with meaningless columns.
        ASSERT_EQ(size.has_value(), c.accepted);
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
            EXPECT_NEAR(size->pixelsPerMeter, c.pixelsPerMeter, 1e-4f);
            EXPECT_LE(std::max(size->width, size->height), 8000u);
        }
    }
}

TEST(FootprintImageSize, OnlyTheLandscapeAndSiteUsageTypesAreLeftOut)
{
    // The loop runs past the highest excluded number, 26, so types on both sides of the excluded
    // ones are shown to count, including 20 and 22, which the device tests below use for
    // buildings.
    for (uint64_t type = 0; type < 40; ++type) {
        const bool out = type == 19 || type == 21 || type == 24 || type == 25 || type == 26;
        EXPECT_EQ(FootprintImageRenderer::IsRelevantModelUsageType(type), !out) << type;
    }
}

// An empty request falls back to the default name, a missing extension becomes .png and a given
// one is kept. Subfolders are allowed, but an absolute path, a path that climbs out or one without
// a file name yields no value.
TEST(FootprintDebugImage, NamesStayInTheUserDataFolder)
{
    struct Case {
        const char* requested;
        const char* file;
    };
    // The row "plans/../../site" starts inside the folder and still leaves it, so looking only at
    // the first path component would not be enough.
    const Case cases[] = {
        {"", "footprint.png"},    {"footprint", "footprint.png"},   {"site", "site.png"},
        {"site.jpg", "site.jpg"}, {"plans/site", "plans/site.png"}, {"/tmp/site.png", nullptr},
        {"../site.png", nullptr}, {"plans/../../site", nullptr},    {"plans/", nullptr},
    };
    for (const Case& c : cases) {
        const auto file = FootprintImageRenderer::DebugImageFileName(c.requested);
        if (c.file == nullptr) {
            EXPECT_FALSE(file.has_value()) << c.requested;
        } else {
            ASSERT_TRUE(file.has_value()) << c.requested;
            // The generic form has forward slashes on every platform, which lets "plans/site.png"
            // compare equal everywhere.
            EXPECT_EQ(file->generic_string(), c.file);
        }
    }
}

// A rectangle of covered pixels, columns [c0, c1) and rows [r0, r1).
void fill(std::vector<unsigned char>& image, uint32_t width, int c0, int r0, int c1, int r1, unsigned char value)
{
    // The upper ends are exclusive: 2 to 20 covers the 18 pixels 2 to 19. Nothing is clipped, so
    // callers must stay within the image's width and height.
    for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
            image[size_t(r) * width + size_t(c)] = value;
        }
    }
}

TEST(FootprintPaths, OuterOutlinesOnlyInMetresFromTheBottomLeftCorner)
{
    constexpr uint32_t W = 40;
    constexpr uint32_t H = 30;
    std::vector<unsigned char> image(W * H, 0);
    EXPECT_TRUE(FootprintImageRenderer::TracePaths(image.data(), W, H, 2.0f).pointCounts.empty()) << "empty ground";
    EXPECT_TRUE(FootprintImageRenderer::TracePaths(nullptr, W, H, 2.0f).pointCounts.empty());
    EXPECT_TRUE(FootprintImageRenderer::TracePaths(image.data(), W, H, 0.0f).pointCounts.empty());

    // A building with a courtyard and a separate one; any non-zero value is covered.
    fill(image, W, 2, 2, 20, 20, 255);
    // The courtyard has to be cleared after the building is filled, since a later fill overwrites
    // an earlier one.
    fill(image, W, 6, 6, 14, 14, 0);
    // Columns 20 to 24 stay empty between the two buildings; if the rectangles touched, they would
    // be traced as one outline.
    fill(image, W, 25, 10, 35, 25, 1);
    const FootprintImageRenderer::Paths paths = FootprintImageRenderer::TracePaths(image.data(), W, H, 2.0f);
    ASSERT_EQ(paths.pointCounts.size(), 2u) << "the courtyard adds none";
    uint32_t total = 0;
    for (const uint32_t count : paths.pointCounts) {
        EXPECT_GE(count, 4u);
        total += count;
    }
    // The points of all outlines lie one after another in a single array, and the counts cut it
    // up. The walk below indexes by these counts, so a sum larger than the array would read past
    // its end.
    ASSERT_EQ(paths.points.size(), total);
    // Each outline's box in metres: x = column / 2, y = (29 - row) / 2.
    std::vector<glm::vec4> boxes;
    // This index runs on from one outline to the next and must not restart with each count.
    size_t at = 0;
    for (const uint32_t count : paths.pointCounts) {
        // The order is smallest x, largest x, smallest y, largest y. The start values are inverted
        // so that the first point replaces all four.
        glm::vec4 box(1e9f, -1e9f, 1e9f, -1e9f);
        for (uint32_t i = 0; i < count; ++i, ++at) {
            box.x = std::min(box.x, paths.points[at][0]);
            box.y = std::max(box.y, paths.points[at][0]);
            box.z = std::min(box.z, paths.points[at][1]);
            box.w = std::max(box.w, paths.points[at][1]);
        }
        boxes.push_back(box);
    }
    // Sorting by the left edge makes the checks independent of the order in which the outlines are
    // found.
    std::sort(boxes.begin(), boxes.end(), [](const glm::vec4& a, const glm::vec4& b) { return a.x < b.x; });
    // Points sit on the outermost covered pixels, not on the edge beyond them: columns 2 to 19
    // give 1 to 9.5, and rows 19 and 2 give (29 - 19) / 2 = 5 and (29 - 2) / 2 = 13.5. Halves are
    // exact in floating point, so plain equality works.
    EXPECT_EQ(boxes[0], glm::vec4(1.0f, 9.5f, 5.0f, 13.5f));
    EXPECT_EQ(boxes[1], glm::vec4(12.5f, 17.0f, 2.5f, 9.5f));
}

// Answers of one request.
struct Answers {
    int images = 0;
    int pathCalls = 0;
    uint32_t width = 0, height = 0;
    // Starting at -1 tells a callback that reported a scale of zero from one that never ran.
    float pixelsPerMeter = -1.0f;
    size_t covered = 0;
    bool nullImage = false;
    void* imageUserData = nullptr;
    void* pathsUserData = nullptr;
    std::vector<std::vector<glm::vec2>> paths;
    bool nullPaths = false;
    // When set, the next paths callback makes one further request on this renderer. The pointer
    // does not own it.
    FootprintImageRenderer* askAgain = nullptr;
};

// The user data is the Answers object given with the request. Only the figures are kept, so the
// pixel pointer is not used after the callback returns.
void onImage(unsigned char* pixels, uint32_t width, uint32_t height, float pixelsPerMeter, void* userData)
{
    auto& answers = *static_cast<Answers*>(userData);
    ++answers.images;
    answers.width = width;
    answers.height = height;
    answers.pixelsPerMeter = pixelsPerMeter;
    answers.nullImage = pixels == nullptr;
    answers.imageUserData = userData;
    if (pixels != nullptr) {
        answers.covered =
            size_t(std::count_if(pixels, pixels + size_t(width) * height, [](unsigned char v) { return v != 0; }));
    }
}

// Unpacks the flat point array into one vector per outline. Paths are appended, so a second answer
// to the same Answers object adds to those of the first. With a count of zero the null arrays are
// not read.
void onPaths(uint32_t count, const uint32_t* counts, uint32_t total, Point* points, void* userData)
{
    auto& answers = *static_cast<Answers*>(userData);
    ++answers.pathCalls;
    answers.pathsUserData = userData;
    answers.nullPaths = counts == nullptr && points == nullptr;
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        std::vector<glm::vec2> path;
        for (uint32_t j = 0; j < counts[i]; ++j, ++at) {
            path.emplace_back(points[at][0], points[at][1]);
        }
        answers.paths.push_back(path);
    }
    EXPECT_EQ(at, total);
    if (answers.askAgain != nullptr) {
        answers.askAgain->requestFootprintPaths(onPaths, userData);
        // Clearing the pointer limits this to one repeat; otherwise each answer would leave
        // another request pending.
        answers.askAgain = nullptr;
    }
}

// Runs the footprint renderer on a real device over a scene that each test fills with boxes. The
// calls go in this order: add the boxes, switch the world, request, then render, which is where
// the callbacks run.
class FootprintImageRendererTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(true)) {
            return;
        }
        footprint = std::make_unique<FootprintImageRenderer>(executor(), m_renderTargets, m_allocator,
                                                             context->registry, scene.get(), &context->filesystem);
    }
    void TearDown() override
    {
        // The footprint renderer was built on the base fixture's executor, render targets and
        // scene, so it goes before the base tears them down.
        footprint.reset();
        SceneWorldTest::TearDown();
    }
    // Adds a box spanned from its corner along the three axes, as a model and one unmoved
    // instance. Both entity ids derive from the given number, so each box in a test needs its own.
    void addBox(glm::vec3 corner, glm::vec3 size, unsigned id, uint32_t usageType)
    {
        const std::string material = "FootprintGrey";
        theWorld->addMaterial(world::Material::GenerateMaterialId(material), world::MaterialParams(), {});
        world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateBox(
            corner, glm::vec3(size.x, 0, 0), glm::vec3(0, size.y, 0), glm::vec3(0, 0, size.z), 1);
        raw.mesh.materialIndexGroups.clear();
        // One group over all indices replaces the box's own groups, so every face uses the
        // material registered above.
        raw.mesh.materialIndexGroups.push_back(
            {0, uint32_t(raw.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
        raw.usageType = usageType;
        const world::EntityId model(world::EntityIDType::Api, 700 + id, 0);
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_EQ(theWorld->createModelFromRawData(model, raw), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 700 + id, 1), glm::mat3(1.0f),
                                             glm::vec3(0.0f)),
                  world::WorldResult::OK);
    }

    std::unique_ptr<FootprintImageRenderer> footprint;
};

TEST_F(FootprintImageRendererTest, TwoBuildingsSeenFromAboveGiveTheOutlinesOfTheirWalls)
{
    // 4 x 3 m and 3 x 5 m apart, and a terrain model (usage 21) far off that does not count.
    addBox(glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(4.0f, 2.0f, 3.0f), 1, 22);
    addBox(glm::vec3(8.0f, 0.0f, 1.0f), glm::vec3(3.0f, 3.0f, 5.0f), 2, 20);
    // If this model counted, the site would grow to 300 m and the scale and size expected below
    // would no longer fit.
    addBox(glm::vec3(-100.0f, -1.0f, -100.0f), glm::vec3(300.0f, 1.0f, 300.0f), 3, 21);
    switchWorld();

    // The request keeps a pointer to this object, so it must outlive the render call that answers
    // it.
    Answers answers;
    footprint->requestFootprintImageAndPaths(onImage, onPaths, &answers);
    footprint->renderFootprintImageAndGeneratePathsIfRequested();
    ASSERT_EQ(answers.images, 1);
    ASSERT_EQ(answers.pathCalls, 1);
    EXPECT_EQ(answers.imageUserData, &answers);
    // 11 x 6 m: 220 x 120 at 20 pixels a metre raises the short side to 128.
    const float p = 128.0f / 6.0f;
    EXPECT_NEAR(answers.pixelsPerMeter, p, 1e-4f);
    // The width is truncated, not rounded: 11 x 21.33 = 234.67 gives 234.
    EXPECT_EQ(answers.width, uint32_t(11.0f * p));
    EXPECT_EQ(answers.height, 128u);
    // 27 square metres at 21.33 pixels a metre are 12288 pixels; the 3 % margin, about 369 pixels,
    // leaves room for partly covered pixels along the walls.
    const float area = (4.0f * 3.0f + 3.0f * 5.0f) * p * p;
    EXPECT_NEAR(float(answers.covered), area, 0.03f * area);

    // Metres from the site's corner at its smallest x and z: each building's four wall corners
    // are points of its path within two pixels, and no point lies outside its walls.
    ASSERT_EQ(answers.paths.size(), 2u);
    // Any point of a path can serve as the key, because the buildings' x ranges, 0 to 4 and 8 to
    // 11, do not overlap.
    std::sort(answers.paths.begin(), answers.paths.end(),
              [](const auto& a, const auto& b) { return a.front().x < b.front().x; });
    // Smallest x, largest x, smallest z, largest z. The second coordinate of a path point is the
    // world's z, and the site's corner is at the origin here, so world positions and path metres
    // agree.
    const glm::vec4 walls[] = {{0.0f, 4.0f, 0.0f, 3.0f}, {8.0f, 11.0f, 1.0f, 6.0f}};
    // Two pixels are about 0.094 m at this scale.
    const float tolerance = 2.0f / p;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::vector<glm::vec2>& path = answers.paths[i];
        const glm::vec4& w = walls[i];
        for (const glm::vec2 corner :
             {glm::vec2(w.x, w.z), glm::vec2(w.y, w.z), glm::vec2(w.y, w.w), glm::vec2(w.x, w.w)}) {
            float nearest = 1e9f;
            for (const glm::vec2& point : path) {
                nearest = std::min(nearest, glm::length(point - corner));
            }
            EXPECT_LE(nearest, tolerance) << corner.x << ", " << corner.y;
        }
        for (const glm::vec2& point : path) {
            EXPECT_TRUE(point.x >= w.x - tolerance && point.x <= w.y + tolerance && point.y >= w.z - tolerance
                        && point.y <= w.w + tolerance)
                << point.x << ", " << point.y;
        }
        EXPECT_LE(path.size(), 16u) << "the straight walls are thinned to few points";
    }
    EXPECT_EQ(validationErrors(), "");

    // A paths-only request afterwards answers only the paths.
    Answers again;
    footprint->requestFootprintPaths(onPaths, &again);
    footprint->renderFootprintImageAndGeneratePathsIfRequested();
    EXPECT_EQ(again.images, 0);
    EXPECT_EQ(again.pathCalls, 1);
    // The first request was used up by its answer, so its image callback does not run again.
    EXPECT_EQ(answers.images, 1);
    EXPECT_EQ(again.paths.size(), 2u);
}

TEST_F(FootprintImageRendererTest, AnEmptySceneAnswersNothingAndACallbackMayAskAgain)
{
    Answers none;
    // A frame without any request must pass quietly.
    footprint->renderFootprintImageAndGeneratePathsIfRequested();
    addBox(glm::vec3(0.0f), glm::vec3(10.0f, 1.0f, 10.0f), 1, 21);
    addBox(glm::vec3(0.0f), glm::vec3(10.0f, 1.0f, 10.0f), 2, 26);
    // Relevant but less than 0.1 m deep in z.
    addBox(glm::vec3(0.0f), glm::vec3(10.0f, 1.0f, 0.05f), 3, 22);
    switchWorld();

    Answers answers;
    answers.askAgain = footprint.get();
    footprint->requestFootprintImageAndPaths(onImage, onPaths, &answers);
    footprint->renderFootprintImageAndGeneratePathsIfRequested();
    // An empty site still gets exactly one answer per callback, with null data and zero sizes, so
    // a caller waiting for the result is not left hanging.
    EXPECT_EQ(answers.images, 1);
    EXPECT_TRUE(answers.nullImage);
    EXPECT_EQ(answers.width, 0u);
    EXPECT_EQ(answers.pixelsPerMeter, 0.0f);
    EXPECT_EQ(answers.pathCalls, 1);
    EXPECT_TRUE(answers.nullPaths);
    EXPECT_TRUE(answers.paths.empty());
    EXPECT_EQ(answers.pathsUserData, &answers);
    // The request made inside the callback is served at the next frame, paths only.
    footprint->renderFootprintImageAndGeneratePathsIfRequested();
    // The repeated request passed the same user data, so its answer is counted in the same object.
    EXPECT_EQ(answers.pathCalls, 2);
    EXPECT_EQ(answers.images, 1);
    footprint->renderFootprintImageAndGeneratePathsIfRequested();
    EXPECT_EQ(answers.pathCalls, 2) << "nothing pending";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(FootprintImageRendererTest, SettingTheConsoleVariableSavesTheImageInTheUserDataFolder)
{
    addBox(glm::vec3(0.0f), glm::vec3(6.0f, 1.0f, 6.0f), 1, 22);
    switchWorld();
    const std::filesystem::path folder = context->filesystem.getDirectory(FileType::Data, DirType::Writable, true);
    // A file left by an earlier run would let the load below succeed without anything being saved.
    std::filesystem::remove(folder / "site.png");
    // Setting the variable with a signal only places the request; the image is drawn and written
    // by the render call that follows.
    context->registry.r_requestFootprintImageAndPaths.set("site", SignalingMode::Emit);
    footprint->renderFootprintImageAndGeneratePathsIfRequested();
    TextureUtils::ImageLoader saved;
    ASSERT_TRUE(saved.loadImage(folder / "site.png")) << saved.getAndFlushErrorMessages();
    // 6 m at 20 pixels a metre would be 120, so both sides are raised to the minimum of 128.
    EXPECT_EQ(saved.getResolution(), glm::uvec2(128, 128));

    // A name that leaves the folder is refused; nothing is written above it.
    std::filesystem::remove(folder.parent_path() / "escaped.png");
    context->registry.r_requestFootprintImageAndPaths.set("../escaped", SignalingMode::Emit);
    footprint->renderFootprintImageAndGeneratePathsIfRequested();
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escaped.png"));
    EXPECT_EQ(validationErrors(), "");
}

} // namespace footprinttest
} // namespace vistrel::renderer::rl::testing
