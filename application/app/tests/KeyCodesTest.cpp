// Keys reach the renderer by their place on the keyboard: on X11 by the X key code, otherwise by
// the Qt key, with the keypad told apart.
#include <gtest/gtest.h>

#include <Qt>

#include "render/KeyCodes.h"

namespace {

struct KeyCase {
    char const* key;
    std::uint32_t xKeyCode;
    int qtKey;
    bool keypad;
    std::uint16_t expected;
};

void PrintTo(KeyCase const& c, std::ostream* out)
{
    *out << c.key;
}

class RendererKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RendererKeys, AreTheMacKeysAtTheSamePlace)
{
    KeyCase const& c = GetParam();
    EXPECT_EQ(RendererKeyCode(c.xKeyCode, c.qtKey, c.keypad), c.expected) << c.key;
}

// The X key code decides whatever symbol the layout gives (here a German layout's circumflex and
// a French layout's Q on the A key); without one the Qt key does.
INSTANTIATE_TEST_SUITE_P(
    Table, RendererKeys,
    ::testing::Values(
        KeyCase{"left of 1 (console)", 49, Qt::Key_AsciiCircum, false, 10},
        KeyCase{"beside left Shift", 94, Qt::Key_Less, false, 50},
        KeyCase{"A place with a Q on it", 38, Qt::Key_Q, false, 0}, KeyCase{"W", 25, Qt::Key_W, false, 13},
        KeyCase{"keypad 0 (home)", 90, Qt::Key_0, true, 82}, KeyCase{"keypad 8 (north)", 80, Qt::Key_8, true, 91},
        KeyCase{"keypad 5 (top)", 84, Qt::Key_5, true, 87}, KeyCase{"keypad 2 (south)", 88, Qt::Key_Down, true, 84},
        KeyCase{"Home", 110, Qt::Key_Home, false, 115}, KeyCase{"Page Down", 117, Qt::Key_PageDown, false, 121},
        KeyCase{"right Shift", 62, Qt::Key_Shift, false, 60},
        KeyCase{"an X key the renderer does not know", 200, Qt::Key_A, false, 0xFFFF},
        KeyCase{"grave without an X key code", 0, Qt::Key_QuoteLeft, false, 10},
        KeyCase{"0 without an X key code", 0, Qt::Key_0, false, 29},
        KeyCase{"keypad 0 without an X key code", 0, Qt::Key_0, true, 82},
        KeyCase{"keypad Home without an X key code", 0, Qt::Key_Home, true, 89},
        KeyCase{"a Qt key the renderer does not know", 0, Qt::Key_Launch0, false, 0xFFFF}),
    [](::testing::TestParamInfo<KeyCase> const& info) { return "Case" + std::to_string(info.index); });

} // namespace
