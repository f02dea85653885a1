// The annotations' icons drawn over a small target on lavapipe with the validation layer on:
// where the annotation is, in its colour, half transparent, more opaque under the mouse and
// opaque while selected; the callback's hover and selection reports; fading close up and the
// smallest size on screen far away.

#include "AuxRenderablesTestSupport.h"

#include "rl/auxrenderables/AnnotationIcon.h"
#include "rl/auxrenderables/AnnotationManager.h"
#include "rl/auxrenderables/IconPicture.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/RenderExecutor.h"
#include "world/textures/TextureDataManager.h"

#include "TestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace annotationiconstest {

using auxrenderables::AnnotationIcon;
using auxrenderables::AnnotationManager;

constexpr glm::uvec2 Size{64, 64};

std::vector<std::pair<int, SelectionStatusChange>> reports;

void record(int id, SelectionStatusChange status)
{
    reports.emplace_back(id, status);
}

vistrel::api::Annotation annotation(int id, const glm::vec3& position, const glm::vec3& colour)
{
    vistrel::api::Annotation a;
    a.id = id;
    for (int i = 0; i < 3; ++i) {
        a.position[i] = position[i];
        a.color[i] = colour[i];
    }
    return a;
}

class AnnotationIconsTest : public AuxRenderablesTest {
protected:
    void SetUp() override
    {
        AuxRenderablesTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        reports.clear();
        const auto drawn = ::vistrel::testing::binaryDir() / "lib" / "SystemData" / "Textures" / "Vistrel" / "Standard";
        const auto installed =
            context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly, true) / "Vistrel" / "Standard";
        std::filesystem::create_directories(installed);
        ASSERT_TRUE(std::filesystem::exists(drawn / "annotationIcon.png")) << "the build draws the icon";
        std::filesystem::copy_file(drawn / "annotationIcon.png", installed / "annotationIcon.png",
                                   std::filesystem::copy_options::overwrite_existing);
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
        annotations.attach(*manager, auxrenderables::loadIconPicture(*textures, AnnotationManager::IconPicture),
                           context->registry.r_annotationIconScreenSpaceSizeLimits.value);
        annotations.registerAnnotationSelectionChangeCallback(record);
    }
    void TearDown() override
    {
        annotations.uninitialize();
        textures.reset();
        AuxRenderablesTest::TearDown();
    }

    // The reddest pixel of the frame and how many pixels are not black.
    std::pair<glm::vec4, int> reddest(const std::vector<glm::vec4>& texels) const
    {
        glm::vec4 best(0.0f);
        int lit = 0;
        for (const glm::vec4& texel : texels) {
            best = texel.r > best.r ? texel : best;
            lit += texel != glm::vec4(0.0f) ? 1 : 0;
        }
        return {best, lit};
    }

    world::Camera camera = frontCamera(Size);
    std::unique_ptr<world::TextureDataManager> textures;
    AnnotationManager annotations;
};

TEST_F(AnnotationIconsTest, AnIconStandsOnItsAnnotationInItsColourMoreOpaqueUnderTheMouseAndWhenSelected)
{
    ASSERT_TRUE(annotations.addAnnotation(annotation(7, glm::vec3(0.5f, -0.5f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f))));
    std::vector<glm::vec4> texels = drawFrame(Size, camera);
    auto [colour, lit] = reddest(texels);
    EXPECT_NEAR(colour.r, 0.5f, 0.08f) << "half transparent over black";
    EXPECT_LT(colour.g, 0.05f);
    EXPECT_GT(lit, 10);
    // Everything drawn lies above the annotation's point and within the icon's width.
    const glm::ivec2 foot = pixelOf(camera, Size, glm::vec3(0.5f, -0.5f, 0.0f));
    for (int y = 0; y < int(Size.y); ++y) {
        for (int x = 0; x < int(Size.x); ++x) {
            if (at(texels, Size, {x, y}) != glm::vec4(0.0f)) {
                EXPECT_GE(y, foot.y - 1) << x << ", " << y;
                EXPECT_LE(std::abs(x - foot.x), 8) << x << ", " << y;
            }
        }
    }

    // The mouse over the icon's head: highlighted.
    const glm::vec3 head(0.5f, -0.5f + 0.55f, 0.0f);
    manager->mouseMoved(camera, uvOf(camera, Size, head));
    EXPECT_NEAR(reddest(drawFrame(Size, camera)).first.r, 0.8f, 0.08f);
    EXPECT_EQ(manager->mouseClicked(camera, uvOf(camera, Size, head)), annotations.getIcon(7));
    EXPECT_TRUE(annotations.getIcon(7)->getIsFocused());
    manager->mouseMoved(camera, uvOf(camera, Size, glm::vec3(-1.5f, 1.5f, 0.0f)));
    EXPECT_NEAR(reddest(drawFrame(Size, camera)).first.r, 1.0f, 0.03f) << "selected: opaque away from the mouse";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AnnotationIconsTest, HoverAndSelectionReachTheCallback)
{
    annotations.addAnnotation(annotation(7, glm::vec3(0.0f), glm::vec3(0.2f, 0.6f, 1.0f)));
    drawFrame(Size, camera);
    const glm::vec2 on = uvOf(camera, Size, glm::vec3(0.0f, 0.55f, 0.0f));
    const glm::vec2 off = uvOf(camera, Size, glm::vec3(-1.5f, -1.5f, 0.0f));
    manager->mouseMoved(camera, on);
    manager->mouseMoved(camera, on);
    manager->mouseMoved(camera, off);
    manager->mouseClicked(camera, on);
    manager->mouseClicked(camera, on);
    manager->mouseClicked(camera, on);
    manager->mouseClicked(camera, off);
    manager->mouseClicked(camera, off);
    const std::vector<std::pair<int, SelectionStatusChange>> expected = {{7, 0}, {-1, 0}, {7, 1},
                                                                         {7, 2}, {7, 1},  {7, 2}};
    EXPECT_EQ(reports, expected);

    annotations.registerAnnotationSelectionChangeCallback(nullptr);
    manager->mouseClicked(camera, on);
    EXPECT_EQ(reports.size(), expected.size()) << "no callback: nothing reported";
    EXPECT_TRUE(annotations.getIcon(7)->getIsFocused()) << "but the focus still changes";
}

TEST_F(AnnotationIconsTest, DuplicatesAndUnknownIdentifiersAreRefusedAndRemovedIconsGo)
{
    EXPECT_TRUE(annotations.addAnnotation(annotation(7, glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f))));
    const auto first = annotations.getIcon(7);
    EXPECT_FALSE(annotations.addAnnotation(annotation(7, glm::vec3(1.0f), glm::vec3(0.0f, 1.0f, 0.0f))));
    EXPECT_EQ(annotations.getIcon(7), first);
    EXPECT_EQ(manager->getRenderables().size(), 1u);
    // The first record stays with its icon.
    const auto& entry = annotations.getAnnotationRenderables().at(7);
    EXPECT_EQ(entry.first.color[0], 1.0f);
    EXPECT_EQ(entry.first.position[0], 0.0f);
    EXPECT_EQ(entry.second, first);
    EXPECT_FALSE(annotations.removeAnnotation(8));
    EXPECT_TRUE(annotations.removeAnnotation(7));
    const auto [colour, lit] = reddest(drawFrame(Size, camera));
    EXPECT_EQ(lit, 0) << "gone at the next frame";
    EXPECT_TRUE(manager->getRenderables().empty());
    annotations.addAnnotation(annotation(1, glm::vec3(0.0f), glm::vec3(1.0f)));
    annotations.addAnnotation(annotation(2, glm::vec3(1.0f), glm::vec3(1.0f)));
    annotations.removeAllAnnotations();
    drawFrame(Size, camera);
    EXPECT_TRUE(manager->getRenderables().empty());
    EXPECT_TRUE(annotations.getAnnotations().empty());
    EXPECT_TRUE(annotations.getAnnotationRenderables().empty());

    // One added before the renderables are there gets its icon when they come.
    AnnotationManager later;
    ASSERT_TRUE(later.addAnnotation(annotation(3, glm::vec3(0.0f), glm::vec3(1.0f))));
    EXPECT_EQ(later.getAnnotationRenderables().at(3).second, nullptr);
    later.attach(*manager, auxrenderables::loadIconPicture(*textures, AnnotationManager::IconPicture),
                 context->registry.r_annotationIconScreenSpaceSizeLimits.value);
    EXPECT_NE(later.getAnnotationRenderables().at(3).second, nullptr);
    EXPECT_EQ(manager->getRenderables().size(), 1u);
    later.uninitialize();
}

TEST_F(AnnotationIconsTest, IconsFadeCloseUpAndKeepASmallestSizeFarAway)
{
    annotations.addAnnotation(annotation(7, glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    const std::shared_ptr<AnnotationIcon> icon = annotations.getIcon(7);
    const auto cameraAt = [](float distance) {
        world::Camera c(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 1000.0f});
        c.setupViewMatrix(glm::vec3(0.0f, 0.0f, distance), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        return c;
    };
    struct Case {
        float distance;
        float main;
        float highlight;
    };
    for (const Case& c :
         {Case{0.75f, 0.5f, 0.5f}, Case{0.6f, 0.0f, 0.0f}, Case{0.5f, 0.0f, 0.0f}, Case{5.0f, 0.5f, 0.8f}}) {
        SCOPED_TRACE(c.distance);
        icon->updateBasedOnCamera(cameraAt(c.distance));
        EXPECT_NEAR(icon->getMainMaterialForIndexgroup(0).color.a, c.main, 1e-5f);
        EXPECT_NEAR(icon->getHighlightMaterialForIndexgroup(0).color.a, c.highlight, 1e-5f);
    }
    // Close up the natural size; far away the size that keeps a projected diagonal of 0.05.
    icon->updateBasedOnCamera(cameraAt(2.0f));
    EXPECT_NEAR(icon->getXForm().getScale().y, AnnotationIcon::IconSize, 1e-4f);
    icon->updateBasedOnCamera(cameraAt(500.0f));
    const float far = icon->getXForm().getScale().y;
    icon->updateBasedOnCamera(cameraAt(1000.0f));
    EXPECT_GT(far, AnnotationIcon::IconSize * 10.0f);
    EXPECT_NEAR(icon->getXForm().getScale().y / far, 2.0f, 0.05f) << "twice as far: twice as large";
}

} // namespace annotationiconstest
} // namespace vistrel::renderer::rl::testing
