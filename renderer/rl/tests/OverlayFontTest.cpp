// The overlay font and the screen text: a font file that cannot be opened leaves the font silent;
// a line becomes one quad per character (bytes outside ASCII skipped without moving the pen, the
// space an empty quad that moves it, long lines whole); on the device the glyphs land where the
// line is placed and nowhere else; a new r_defaultFontSize rebuilds the glyphs. The screen text
// stacks its messages at the top left (positioned ones where asked), colours them by type, ages
// them by the frame clock, shows a transparent message once and hides all while r_screenText is
// off. Validation layer on.

#include "OverlayTestSupport.h"

#include "rl/overlay/Font.h"
#include "rl/overlay/ScreenText.h"

#include "cvars/CVarRegistry.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2DArray.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace overlayfonttest {

using overlay::Font;
using overlay::OverlayClock;
using overlay::ScreenText;
using overlay::ScreenTextType;

// The width and height differ, so swapped axes change the expected numbers. Device coordinates
// span two units, which makes a pixel 2/64 = 0.03125 wide and 2/32 = 0.0625 high.
constexpr glm::uvec2 Window{64, 32};

// Runs the real font on the device. The tests share the order beginPrint(), pushLineToPrint(),
// endPrint() on one block, and read either the block's vertices or the pixels of a target
// afterwards.
class OverlayFontTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal failure in the base's SetUp() returns from that function alone, so it has to be
        // asked for here before `context` is used. TearDown() still runs in that case, with `font`
        // null.
        if (HasFatalFailure()) {
            return;
        }
        // The font's relative height is measured against this size: 16 pixels in a window 32 high
        // are 0.5.
        context->registry.r_windowResolution.set(glm::ivec2(Window), SignalingMode::Silent);
        font = std::make_unique<Font>(m_allocator, executor(), context->registry);
    }
    void TearDown() override
    {
        // The block is a member and lives longer than this function, so its contents go first,
        // then the font, and the base fixture they were built on last.
        block.clear();
        font.reset();
        FrameTest::TearDown();
    }

    // The quads' left edges, one per character, of a line at the top left.
    std::vector<float> quadLefts(const std::string& text)
    {
        // Several tests call this repeatedly with the same block, so the counts hold only if
        // beginPrint() drops the vertices of the line before.
        font->beginPrint(block);
        font->pushLineToPrint(block, 0.0f, 0.5f, text, Color(1.0f), 1.0f, NdcConverter::VULKAN);
        std::vector<float> lefts;
        const std::vector<glm::vec3>& vertices = block.getVertices();
        // A quad is two triangles, six vertices, and its first vertex lies on the left edge.
        // Twelve vertices give i = 0 and 6, hence two entries. Writing the bound as i + 5 keeps an
        // empty block from wrapping the unsigned size below zero.
        for (std::size_t i = 0; i + 5 < vertices.size(); i += 6) {
            // The edge contains the glyph's bearing as well as the pen, so it is not the pen
            // position itself.
            lefts.push_back(vertices[i].x);
        }
        return lefts;
    }

    std::unique_ptr<Font> font;
    DrawBlock block;
};

TEST_F(OverlayFontTest, AFontFileThatCannotBeOpenedLeavesTheFontSilent)
{
    const std::filesystem::path missing = "/nonexistent/overlay-font.ttf";
    EXPECT_NO_THROW(font->initialize(13, missing));
    EXPECT_TRUE(log.contains("Could not open font: " + missing.string()));
    EXPECT_FALSE(font->isReady());
    const rhi::RenderTarget target = makeTarget(Window);
    executor().clearRenderTargets(target);
    // A silent font must still accept the whole print sequence, because its callers go through it
    // without asking isReady().
    font->beginPrint(block);
    font->pushLineToPrint(block, 0.1f, 0.5f, "Hello", Color(1.0f), 1.0f, NdcConverter::VULKAN);
    EXPECT_FALSE(block.containsGeometry());
    font->endPrint(block, target);
    const std::vector<uint32_t> pixels = readPixels(target);
    // The clear leaves zero in all four channels, so even a stray write to alpha alone would lower
    // this count.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), std::ptrdiff_t(pixels.size())) << "nothing drawn";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(OverlayFontTest, ALineBecomesOneQuadPerCharacter)
{
    font->initialize(16, builtOverlayFont());
    ASSERT_TRUE(font->isReady());
    EXPECT_FLOAT_EQ(font->getRelHeight(), 16.0f / float(Window.y));
    ASSERT_TRUE(font->getGlyphTexture());
    // One layer for each 7-bit code. A glyph sits in the layer of its code minus one, which is why
    // the loop below starts at 1 and the zero byte has no glyph.
    EXPECT_EQ(font->getGlyphTexture()->getTextureLayerCount(), 128u);
    const glm::ivec2 largest = font->getMaxGlyphSize();
    for (int c = 1; c < 128; ++c) {
        EXPECT_LE(font->getGlyphSize(c).x, float(largest.x)) << c;
        EXPECT_LE(font->getGlyphSize(c).y, float(largest.y)) << c;
    }
    // Turns font pixels into device coordinates along x; the glyph metrics are in pixels, the
    // vertices are not.
    const float px = 2.0f / float(Window.x);
    const float advanceA = font->getGlyphAdvance('A').x * px;
    const float advanceSpace = font->getGlyphAdvance(' ').x * px;
    EXPECT_GT(advanceSpace, 0.0f);
    EXPECT_EQ(font->getGlyphSize(' '), glm::vec2(0.0f)) << "the space has no ink";

    const std::vector<float> plain = quadLefts("AB");
    ASSERT_EQ(plain.size(), 2u);
    const float bearingB = font->getGlyphBearing('B').x * px;
    // The pen starts at the left edge, -1, moves by the advance of A, and the bearing of B is
    // added. With an advance of 10 and a bearing of 1 pixel the edge would be -1 + 11 * 0.03125 =
    // -0.65625.
    EXPECT_NEAR(plain[1], -1.0f + advanceA + bearingB, 1e-5f);
    // UTF-8 letters and a zero byte draw nothing and leave the pen where it was.
    EXPECT_EQ(quadLefts("A\xC3\xA9"
                        "B"),
              plain);
    // The length is passed because a string made from the literal alone would end at the zero byte
    // and hold just "A".
    EXPECT_EQ(quadLefts(std::string("A\0B", 3)), plain);
    // The space is a quad of no size that moves the pen.
    const std::vector<float> spaced = quadLefts("A B");
    ASSERT_EQ(spaced.size(), 3u);
    EXPECT_NEAR(spaced[2], -1.0f + advanceA + advanceSpace + bearingB, 1e-5f);
    // The block still holds "A B" from the last quadLefts() call, so these vertices have to be
    // read before the next call refills it. Indices 6 to 11 are the second quad, the space.
    const std::vector<glm::vec3>& vertices = block.getVertices();
    EXPECT_EQ(vertices[6].x, vertices[8].x) << "the space's quad has no width";
    // The space has code 32 and so layer 31. The layer is carried as a float, which holds such
    // small whole numbers exactly.
    EXPECT_EQ(vertices[6].z, float(' ' - 1)) << "the glyph's layer rides in z";
    EXPECT_EQ(quadLefts(std::string(300, 'x')).size(), 300u);
}

TEST_F(OverlayFontTest, GlyphsShowWhereTheLineIsPlacedAndNowhereElse)
{
    font->initialize(16, builtOverlayFont());
    ASSERT_TRUE(font->isReady());
    const rhi::RenderTarget target = makeTarget(Window);
    executor().clearRenderTargets(target);
    // "IT" from a quarter of the width, its baseline three quarters down.
    font->beginPrint(block);
    // The line's position is given in fractions of the window, measured from the top left: x
    // starts at pixel 16 and the baseline is at row 24.
    font->pushLineToPrint(block, 0.25f, 0.75f, "IT", Color(1.0f, 1.0f, 1.0f), 1.0f, NdcConverter::VULKAN);
    font->endPrint(block, target);
    const std::vector<uint32_t> pixels = readPixels(target);
    const float left = 0.25f * float(Window.x);
    const float right = left + font->getGlyphAdvance('I').x + font->getGlyphAdvance('T').x;
    const float baseline = 0.75f * float(Window.y);
    // The vertical bearing is the height of a glyph above the baseline, so the taller of the two
    // letters sets the top of the inked box.
    const float top = baseline - std::max(font->getGlyphBearing('I').y, font->getGlyphBearing('T').y);
    int inked = 0;
    for (uint32_t y = 0; y < Window.y; ++y) {
        for (uint32_t x = 0; x < Window.x; ++x) {
            const uint32_t pixel = pixels[y * Window.x + x];
            // The text is white, so one channel is enough to measure coverage. Values below 64 are
            // the faint fringe of the smoothed edges and are not counted as ink.
            if ((pixel & 0xFFu) < 64u) {
                continue;
            }
            ++inked;
            // Pixel x covers the span from x to x + 1, so a pixel that merely touches the box is
            // allowed. With left at 16, column 15 passes and column 14 fails; the checks below use
            // the same rule on the other sides.
            EXPECT_GE(float(x) + 1.0f, left) << x << ", " << y;
            EXPECT_LE(float(x), right) << x << ", " << y;
            EXPECT_GE(float(y) + 1.0f, top) << x << ", " << y;
            EXPECT_LE(float(y), baseline) << x << ", " << y;
        }
    }
    EXPECT_GT(inked, 12) << "the two letters' strokes";
    // The strokes are upright: the T's bar is on its top row.
    const uint32_t barRow = uint32_t(top + 0.5f);
    int bar = 0;
    for (uint32_t x = 0; x < Window.x; ++x) {
        bar += (pixels[barRow * Window.x + x] & 0xFFu) >= 128u ? 1 : 0;
    }
    EXPECT_GE(bar, 5) << "the T's bar at the letters' top";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(OverlayFontTest, EveryMessageOfAFrameShowsThoughTheyShareOneDrawBlock)
{
    font->initialize(16, builtOverlayFont());
    // The clock stays empty because nothing here calls postUpdate(), so no message ages.
    ScreenText text(context->registry, OverlayClock{}, *font, NdcConverter::VULKAN);
    // The two lines start at 0.05 * 64 = 3.2 and 0.6 * 64 = 38.4 pixels, one in each half of the
    // target, which is split at column 32 for the count.
    text.printMessage(ScreenTextType::Plain, 1.0f, glm::vec2(0.05f, 0.8f), "II");
    text.printMessage(ScreenTextType::Plain, 1.0f, glm::vec2(0.6f, 0.8f), "II");
    const rhi::RenderTarget target = makeTarget(Window);
    executor().clearRenderTargets(target);
    text.renderStackedText(target);
    // The pixels are read after both messages were drawn. Refilling the shared block for the
    // second must therefore leave the vertices of the first draw intact, or the left half would
    // come out empty.
    const std::vector<uint32_t> pixels = readPixels(target);
    int left = 0;
    int right = 0;
    for (uint32_t y = 0; y < Window.y; ++y) {
        for (uint32_t x = 0; x < Window.x; ++x) {
            if ((pixels[y * Window.x + x] & 0xFFu) > 64u) {
                (x < Window.x / 2 ? left : right) += 1;
            }
        }
    }
    EXPECT_GT(left, 8) << "the first message";
    EXPECT_GT(right, 8) << "the second message";
    // The starts differ in their fraction of a pixel, 0.2 against 0.4, and the inked count must
    // still be the same.
    EXPECT_EQ(left, right) << "the same text, drawn alike";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(OverlayFontTest, ANewDefaultFontSizeRebuildsTheGlyphs)
{
    font->initialize(13, builtOverlayFont());
    const glm::ivec2 small = font->getMaxGlyphSize();
    // The size reaches the font through the registry's signal; the test calls no rebuild itself.
    // Set silently, the new value would not be announced.
    context->registry.r_defaultFontSize.set(26.0f, SignalingMode::Emit);
    EXPECT_EQ(font->getPixelSize(), 26u);
    EXPECT_TRUE(font->isReady());
    EXPECT_GT(font->getMaxGlyphSize().y, small.y);
    context->registry.r_defaultFontSize.set(13.0f, SignalingMode::Silent);
    EXPECT_EQ(validationErrors(), "");
}

// ---- The screen text, with a font that records what it is asked to draw ------------------------

class RecordingFont : public OverlayFont {
public:
    struct Line {
        float x, y;
        std::string text;
        Color colour;
        float scale;
    };
    // A fixed height makes the row spacing of the screen text a plain number that the tests can
    // work out.
    float getRelHeight() const override { return 0.1f; }
    void beginPrint(DrawBlock&) override {}
    // Positions are recorded as they arrive, before any conversion to device coordinates, so the
    // tests compare fractions of the window.
    void pushLineToPrint(DrawBlock&, float x, float y, const std::string& text, const Color& colour, float scale,
                         const NdcConverter&) override
    {
        lines.push_back({x, y, text, colour, scale});
    }
    // Counts finished prints, which tells one draw per message from one draw for all lines.
    void endPrint(DrawBlock&, const rhi::RenderTarget&) override { ++draws; }

    std::vector<Line> lines;
    int draws = 0;
};

// Needs no device: the recording font ignores the draw block and the render target. Tests print
// messages, call render() to see what would be drawn, and call postUpdate() to let one frame's
// time pass.
class ScreenTextTest : public ::testing::Test {
protected:
    // The second clock function reads `frameSeconds` when it is called, so a test can change the
    // frame time after construction. It captures `this`, so the fixture must stay where it is.
    ScreenTextTest()
        : text(registry, OverlayClock{[] { return 0.0; }, [this] { return frameSeconds; }}, font, NdcConverter::VULKAN)
    {
    }
    void render()
    {
        // The record is emptied first, so lines and draws describe the latest render alone.
        font.lines.clear();
        font.draws = 0;
        text.renderStackedText(rhi::RenderTarget());
    }

    CVarRegistry registry;
    RecordingFont font;
    // Seconds that one postUpdate() takes from a message; an empty optional means that there is no
    // frame time yet.
    std::optional<double> frameSeconds = 0.5;
    // Declared last because it is built from the registry, the font and the clock above, and so is
    // destroyed before them.
    ScreenText text;
};

TEST_F(ScreenTextTest, MessagesWithoutAPositionStackAtTheTopLeft)
{
    registry.r_screenTextScale.value = 2.0f;
    text.printMessage(ScreenTextType::Plain, 5.0f, "first %d", 1);
    // The placed message stands between the others to show that it takes no row of the stack:
    // "second" follows "first" by exactly one row.
    text.printMessage(ScreenTextType::Plain, 5.0f, glm::vec2(0.6f, 0.7f), "placed");
    text.printMessage(ScreenTextType::Plain, 5.0f, "second");
    text.printMessage(ScreenTextType::Plain, 5.0f, "third");
    render();
    ASSERT_EQ(font.lines.size(), 4u);
    EXPECT_EQ(font.draws, 4) << "each message is its own draw";
    // A row is the font height times 1.3 times the text scale: 0.1 * 1.3 * 2 = 0.26. The stacked
    // lines are thus at 0.65, 0.91 and 1.17; the last lies below the bottom edge at 1 and is
    // handed to the font all the same.
    const float r = 0.1f * 1.3f * 2.0f;
    const struct {
        const char* text;
        glm::vec2 at;
    } expected[] = {{"first 1", {0.2f, 2.5f * r}},
                    {"placed", {0.6f, 0.7f}},
                    {"second", {0.2f, 3.5f * r}},
                    {"third", {0.2f, 4.5f * r}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(font.lines[i].text, expected[i].text);
        EXPECT_NEAR(font.lines[i].x, expected[i].at.x, 1e-6f) << expected[i].text;
        EXPECT_NEAR(font.lines[i].y, expected[i].at.y, 1e-6f) << expected[i].text;
        EXPECT_EQ(font.lines[i].scale, 2.0f);
    }
}

TEST_F(ScreenTextTest, EachTypeHasItsColourAndShadowedTextABlackShadow)
{
    // The green value stands for blue too, while red and alpha stay 1. The last case casts a bare
    // number to the type and expects the white of Plain.
    const struct {
        ScreenTextType type;
        float green;
    } cases[] = {{ScreenTextType::Plain, 1.0f},
                 {ScreenTextType::LightRed, 0.3f},
                 {ScreenTextType::Red, 0.0f},
                 {static_cast<ScreenTextType>(9), 1.0f}};
    for (const auto& c : cases) {
        text.printMessage(c.type, 1.0f, "x");
        render();
        ASSERT_EQ(font.lines.size(), 1u);
        EXPECT_EQ(font.lines[0].colour, Color(1.0f, c.green, c.green, 1.0f)) << int(c.type);
        // Five seconds outlast the message's one, so postUpdate() removes it and the next case
        // again finds a single line.
        frameSeconds = 5.0;
        text.postUpdate();
    }
    text.printMessageTransparent(ScreenTextType::Shadowed, 0.5f, glm::vec2(0.5f, 0.5f), "shadow");
    render();
    // The shadow comes first so that the text is drawn over it. It is shifted right and down, and
    // takes its alpha from the text: 0.5 in both lines.
    ASSERT_EQ(font.lines.size(), 2u);
    EXPECT_EQ(font.lines[0].colour, Color(0.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_NEAR(font.lines[0].x, 0.5f + 0.002f, 1e-6f);
    EXPECT_NEAR(font.lines[0].y, 0.5f + 0.005f, 1e-6f);
    EXPECT_EQ(font.lines[1].colour, Color(1.0f, 1.0f, 1.0f, 0.5f));
}

TEST_F(ScreenTextTest, MessagesAgeByTheFrameClockAndATransparentOneShowsOnce)
{
    text.printMessage(ScreenTextType::Plain, 1.0f, "a second");
    text.printMessageTransparent(ScreenTextType::Plain, 0.3f, glm::vec2(0.1f), "once");
    render();
    EXPECT_EQ(font.lines.size(), 2u);
    text.postUpdate();
    render();
    ASSERT_EQ(font.lines.size(), 1u);
    EXPECT_EQ(font.lines[0].text, "a second");
    // The first update left 1.0 - 0.5 = 0.5 seconds and this one leaves 0, which already counts as
    // expired.
    text.postUpdate();
    EXPECT_FALSE(text.hasTextToRender()) << "half a second twice";
    // Before two frames have passed the clock has no frame time: nothing ages.
    frameSeconds.reset();
    // A life of 0.1 is shorter than the former frame time of 0.5, so the message would vanish here
    // if an old or assumed time were used.
    text.printMessage(ScreenTextType::Plain, 0.1f, "waits");
    text.postUpdate();
    EXPECT_TRUE(text.hasTextToRender());
}

TEST_F(ScreenTextTest, ScreenTextOffHidesTheMessagesWhileTheyKeepAgeing)
{
    registry.r_screenText.set(false, SignalingMode::Emit);
    EXPECT_FALSE(text.enabled());
    // Printing still stores the message while the text is off. Its life goes from 0.7 to 0.2 and
    // then below zero, so it is gone before the text is switched on again.
    text.printMessage(ScreenTextType::Plain, 0.7f, "hidden");
    render();
    EXPECT_TRUE(font.lines.empty());
    EXPECT_TRUE(text.hasTextToRender());
    text.postUpdate();
    text.postUpdate();
    EXPECT_FALSE(text.hasTextToRender());
    registry.r_screenText.set(true, SignalingMode::Emit);
    EXPECT_TRUE(text.enabled());
}

TEST_F(ScreenTextTest, TextsAreCutAtTheirBuffer)
{
    const std::string longText(3000, 'y');
    // The formatted text is longer than the buffer and has to be cut. The kept text is exactly
    // MaxTextBytes characters long, so a terminating zero does not count towards that limit.
    text.printMessage(ScreenTextType::Plain, 1.0f, "%s", longText.c_str());
    ASSERT_EQ(text.getScreenMessages().size(), 1u);
    EXPECT_EQ(text.getScreenMessages()[0].text, std::string(ScreenText::MaxTextBytes, 'y'));
}

} // namespace overlayfonttest
} // namespace vistrel::renderer::rl::testing
