// The console overlay: the rows that fit, which history entry stands on which row (with fewer
// entries than rows, scrolled back, scrolled past the end), the blinking cursor, and on the device
// the translucent panel with its two white rules over the top of the target, the text handed to
// the font in order, and nothing at all while the console is closed.

#include "FrameTestSupport.h"

#include "rl/overlay/ConsoleRenderer.h"

#include "foundation/math/NdcConverter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace consoletest {

TEST(ConsoleRows, EntriesStandOnRowsFromTheBottomUp)
{
    EXPECT_EQ(ConsoleRenderer::RowsFor(0.4f, 0.025f), 12u);
    EXPECT_EQ(ConsoleRenderer::RowsFor(0.04f, 0.025f), 0u) << "less than the input line: no rows";
    EXPECT_EQ(ConsoleRenderer::RowsFor(0.4f, 0.0f), 0u);

    struct Case {
        std::size_t rows, entries;
        int32_t scroll;
        std::vector<std::optional<std::size_t>> byRow; // row 0 (lowest) first
    };
    const std::optional<std::size_t> none;
    const Case cases[] = {
        // Five entries, eight rows: the oldest on the top row, the three lowest rows empty.
        {8, 5, 0, {none, none, none, 4, 3, 2, 1, 0}},
        // Twenty entries: the newest on the lowest row; scrolled back three.
        {8, 20, 0, {19, 18, 17, 16, 15, 14, 13, 12}},
        {8, 20, -3, {16, 15, 14, 13, 12, 11, 10, 9}},
        // Scrolled further back than there are entries: nothing past the oldest.
        {4, 5, -3, {1, 0, none, none}},
        {3, 0, 0, {none, none, none}},
    };
    for (const Case& c : cases) {
        for (std::size_t row = 0; row < c.rows; ++row) {
            EXPECT_EQ(ConsoleRenderer::EntryOnRow(row, c.rows, c.entries, c.scroll), c.byRow[row])
                << c.rows << " rows, " << c.entries << " entries, scroll " << c.scroll << ", row " << row;
        }
    }
}

TEST(ConsoleRows, TheCursorBlinksEveryHalfSecond)
{
    struct Case {
        const char* line;
        int32_t cursor;
        double time;
        const char* drawn;
    };
    const Case cases[] = {
        {"abc", -1, 0.25, "abc"}, {"abc", -1, 0.75, "ab_"}, {"abc", 0, 0.75, "abc_"}, {"abc", 0, 1.25, "abc"},
        {"abc", -3, 1.5, "_bc"},  {"abc", -9, 0.5, "abc"},  {"", 0, 0.5, "_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConsoleRenderer::InputLineAt(c.line, c.cursor, c.time), c.drawn)
            << c.line << " cursor " << c.cursor << " at " << c.time;
    }
}

class FakeConsole : public ConsoleState {
public:
    bool isActive() const override { return active; }
    float getVerticalSizePercent() const override { return size; }
    void setDrawnRows(std::size_t rows) override { drawnRows = rows; }
    std::vector<ConsoleLine> getHistory() const override { return history; }
    int32_t getScrollValue() const override { return 0; }
    std::string getInputLine() const override { return "abc"; }
    int32_t getCursor() const override { return 0; }

    bool active = true;
    float size = 0.5f;
    std::optional<std::size_t> drawnRows;
    std::vector<ConsoleLine> history;
};

class RecordingFont : public OverlayFont {
public:
    struct Push {
        float y;
        std::string text;
    };
    float getRelHeight() const override { return 0.1f; }
    void beginPrint(DrawBlock&) override { ++begun; }
    void pushLineToPrint(DrawBlock&, float, float y, const std::string& text, const Color&, float,
                         const NdcConverter&) override
    {
        pushes.push_back({y, text});
    }
    void endPrint(DrawBlock&, const rhi::RenderTarget&) override { ++ended; }

    int begun = 0;
    int ended = 0;
    std::vector<Push> pushes;
};

class ConsoleRendererTest : public FrameTest {};

TEST_F(ConsoleRendererTest, ThePanelAndRulesCoverTheTopOfTheTarget)
{
    FakeConsole console;
    console.history = {{"first", Color::WHITE}, {"second", Color::WHITE}, {"third", Color::WHITE}};
    RecordingFont font;
    ConsoleRenderer renderer(executor(), console, &font, NdcConverter::VULKAN);
    const rhi::RenderTarget target = makeTarget(glm::uvec2(16, 16));
    executor().clearRenderTargets(target);
    renderer.draw(target, 0.75);

    // Rows: (0.5 - 0.2) / 0.11 = 2; the two newest entries, then the input line with its cursor.
    EXPECT_EQ(console.drawnRows, std::optional<std::size_t>(2));
    ASSERT_EQ(font.pushes.size(), 3u);
    EXPECT_EQ(font.pushes[0].text, "third");
    EXPECT_NEAR(font.pushes[0].y, 0.3f, 1e-6f);
    EXPECT_EQ(font.pushes[1].text, "second");
    EXPECT_NEAR(font.pushes[1].y, 0.19f, 1e-6f);
    EXPECT_EQ(font.pushes[2].text, "abc_");
    EXPECT_EQ(font.begun, 1);
    EXPECT_EQ(font.ended, 1);

    const std::vector<glm::vec4> texels = readColours(target);
    ASSERT_EQ(texels.size(), 256u);
    // The panel: 0.75 of dark red over black in the upper half (row 1), nothing in the lower half.
    const glm::vec4 panel = texels[1 * 16 + 3];
    EXPECT_NEAR(panel.r, 0.225f, 0.01f);
    EXPECT_NEAR(panel.g, 0.075f, 0.01f);
    EXPECT_EQ(texels[12 * 16 + 3], glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
    // The upper rule at 0.33 of the height (row 5) is white across the target.
    bool rule = false;
    for (int row = 4; row <= 6; ++row) {
        rule = rule || texels[row * 16 + 8] == glm::vec4(1.0f);
    }
    EXPECT_TRUE(rule);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ConsoleRendererTest, AClosedConsoleDrawsNothing)
{
    FakeConsole console;
    console.active = false;
    RecordingFont font;
    ConsoleRenderer renderer(executor(), console, &font, NdcConverter::VULKAN);
    const rhi::RenderTarget target = makeTarget(glm::uvec2(8, 8));
    executor().clearRenderTargets(target);
    renderer.draw(target, 0.75);
    EXPECT_FALSE(console.drawnRows.has_value()) << "the drawn rows are left alone";
    EXPECT_EQ(font.begun, 0);
    for (const glm::vec4& texel : readColours(target)) {
        EXPECT_EQ(texel, glm::vec4(0.0f));
    }
    // Without a font, an open console still shows its panel.
    console.active = true;
    ConsoleRenderer withoutFont(executor(), console, nullptr, NdcConverter::VULKAN);
    withoutFont.draw(target, 0.0);
    EXPECT_GT(readColours(target)[0].r, 0.2f);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace consoletest
} // namespace vistrel::renderer::rl::testing
