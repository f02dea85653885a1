// X key codes and Qt keys to the renderer's key codes: two tables, data only.

#include "render/KeyCodes.h"

#include <Qt>
#include <unordered_map>

namespace {

// X key codes of the X server's evdev key map (the Linux input code + 8), as every current X
// server and Xvfb number them, to the macOS key at the same place of an ISO keyboard.
std::unordered_map<std::uint32_t, std::uint16_t> const& byXKeyCode()
{
    static std::unordered_map<std::uint32_t, std::uint16_t> const table = {
        {9, 0x35}, // Escape
        {10, 0x12}, // 1
        {11, 0x13}, // 2
        {12, 0x14}, // 3
        {13, 0x15}, // 4
        {14, 0x17}, // 5
        {15, 0x16}, // 6
        {16, 0x1A}, // 7
        {17, 0x1C}, // 8
        {18, 0x19}, // 9
        {19, 0x1D}, // 0
        {20, 0x1B}, // minus
        {21, 0x18}, // equal
        {22, 0x33}, // Backspace (Delete)
        {23, 0x30}, // Tab
        {24, 0x0C}, // Q
        {25, 0x0D}, // W
        {26, 0x0E}, // E
        {27, 0x0F}, // R
        {28, 0x11}, // T
        {29, 0x10}, // Y
        {30, 0x20}, // U
        {31, 0x22}, // I
        {32, 0x1F}, // O
        {33, 0x23}, // P
        {34, 0x21}, // left bracket
        {35, 0x1E}, // right bracket
        {36, 0x24}, // Return
        {37, 0x3B}, // left Control
        {38, 0x00}, // A
        {39, 0x01}, // S
        {40, 0x02}, // D
        {41, 0x03}, // F
        {42, 0x05}, // G
        {43, 0x04}, // H
        {44, 0x26}, // J
        {45, 0x28}, // K
        {46, 0x25}, // L
        {47, 0x29}, // semicolon
        {48, 0x27}, // apostrophe
        {49, 0x0A}, // the key left of 1 (grave on US, circumflex on German keyboards): section, the console key
        {50, 0x38}, // left Shift
        {51, 0x2A}, // backslash
        {52, 0x06}, // Z
        {53, 0x07}, // X
        {54, 0x08}, // C
        {55, 0x09}, // V
        {56, 0x0B}, // B
        {57, 0x2D}, // N
        {58, 0x2E}, // M
        {59, 0x2B}, // comma
        {60, 0x2F}, // period
        {61, 0x2C}, // slash
        {62, 0x3C}, // right Shift
        {63, 0x43}, // keypad *
        {64, 0x3A}, // left Alt (Option)
        {65, 0x31}, // Space
        {66, 0x39}, // Caps Lock
        {67, 0x7A}, // F1
        {68, 0x78}, // F2
        {69, 0x63}, // F3
        {70, 0x76}, // F4
        {71, 0x60}, // F5
        {72, 0x61}, // F6
        {73, 0x62}, // F7
        {74, 0x64}, // F8
        {75, 0x65}, // F9
        {76, 0x6D}, // F10
        {77, 0x47}, // Num Lock (keypad Clear)
        {79, 0x59}, // keypad 7
        {80, 0x5B}, // keypad 8
        {81, 0x5C}, // keypad 9
        {82, 0x4E}, // keypad -
        {83, 0x56}, // keypad 4
        {84, 0x57}, // keypad 5
        {85, 0x58}, // keypad 6
        {86, 0x45}, // keypad +
        {87, 0x53}, // keypad 1
        {88, 0x54}, // keypad 2
        {89, 0x55}, // keypad 3
        {90, 0x52}, // keypad 0
        {91, 0x41}, // keypad decimal point
        {94, 0x32}, // the key beside left Shift on ISO keyboards (grave on an Apple ISO keyboard)
        {95, 0x67}, // F11
        {96, 0x6F}, // F12
        {104, 0x4C}, // keypad Enter
        {105, 0x3E}, // right Control
        {106, 0x4B}, // keypad /
        {108, 0x3D}, // right Alt (right Option)
        {110, 0x73}, // Home
        {111, 0x7E}, // Up
        {112, 0x74}, // Page Up
        {113, 0x7B}, // Left
        {114, 0x7C}, // Right
        {115, 0x77}, // End
        {116, 0x7D}, // Down
        {117, 0x79}, // Page Down
        {118, 0x72}, // Insert (Help)
        {119, 0x75}, // Delete (forward delete)
        {125, 0x51}, // keypad =
        {133, 0x37}, // left Super (Command)
        {134, 0x36}, // right Super (right Command)
    };
    return table;
}

// Qt keys to the key that carries them on a US keyboard; the grave accent is the key left of 1.
std::unordered_map<int, std::uint16_t> const& byQtKey()
{
    static std::unordered_map<int, std::uint16_t> const table = {
        {Qt::Key_A, 0x00},          {Qt::Key_S, 0x01},        {Qt::Key_D, 0x02},
        {Qt::Key_F, 0x03},          {Qt::Key_H, 0x04},        {Qt::Key_G, 0x05},
        {Qt::Key_Z, 0x06},          {Qt::Key_X, 0x07},        {Qt::Key_C, 0x08},
        {Qt::Key_V, 0x09},          {Qt::Key_B, 0x0B},        {Qt::Key_Q, 0x0C},
        {Qt::Key_W, 0x0D},          {Qt::Key_E, 0x0E},        {Qt::Key_R, 0x0F},
        {Qt::Key_Y, 0x10},          {Qt::Key_T, 0x11},        {Qt::Key_1, 0x12},
        {Qt::Key_2, 0x13},          {Qt::Key_3, 0x14},        {Qt::Key_4, 0x15},
        {Qt::Key_6, 0x16},          {Qt::Key_5, 0x17},        {Qt::Key_Equal, 0x18},
        {Qt::Key_9, 0x19},          {Qt::Key_7, 0x1A},        {Qt::Key_Minus, 0x1B},
        {Qt::Key_8, 0x1C},          {Qt::Key_0, 0x1D},        {Qt::Key_BracketRight, 0x1E},
        {Qt::Key_O, 0x1F},          {Qt::Key_U, 0x20},        {Qt::Key_BracketLeft, 0x21},
        {Qt::Key_I, 0x22},          {Qt::Key_P, 0x23},        {Qt::Key_Return, 0x24},
        {Qt::Key_Enter, 0x24},      {Qt::Key_L, 0x25},        {Qt::Key_J, 0x26},
        {Qt::Key_Apostrophe, 0x27}, {Qt::Key_K, 0x28},        {Qt::Key_Semicolon, 0x29},
        {Qt::Key_Backslash, 0x2A},  {Qt::Key_Comma, 0x2B},    {Qt::Key_Slash, 0x2C},
        {Qt::Key_N, 0x2D},          {Qt::Key_M, 0x2E},        {Qt::Key_Period, 0x2F},
        {Qt::Key_Tab, 0x30},        {Qt::Key_Space, 0x31},    {Qt::Key_QuoteLeft, 0x0A},
        {Qt::Key_Backspace, 0x33},  {Qt::Key_Escape, 0x35},   {Qt::Key_Meta, 0x37},
        {Qt::Key_Shift, 0x38},      {Qt::Key_CapsLock, 0x39}, {Qt::Key_Alt, 0x3A},
        {Qt::Key_Control, 0x3B},    {Qt::Key_F5, 0x60},       {Qt::Key_F6, 0x61},
        {Qt::Key_F7, 0x62},         {Qt::Key_F3, 0x63},       {Qt::Key_F8, 0x64},
        {Qt::Key_F9, 0x65},         {Qt::Key_F11, 0x67},      {Qt::Key_F10, 0x6D},
        {Qt::Key_F12, 0x6F},        {Qt::Key_Home, 0x73},     {Qt::Key_PageUp, 0x74},
        {Qt::Key_Delete, 0x75},     {Qt::Key_F4, 0x76},       {Qt::Key_End, 0x77},
        {Qt::Key_F2, 0x78},         {Qt::Key_PageDown, 0x79}, {Qt::Key_F1, 0x7A},
        {Qt::Key_Left, 0x7B},       {Qt::Key_Right, 0x7C},    {Qt::Key_Down, 0x7D},
        {Qt::Key_Up, 0x7E},
    };
    return table;
}

// Qt keys with the keypad modifier to the keypad's keys.
std::unordered_map<int, std::uint16_t> const& byQtKeypadKey()
{
    static std::unordered_map<int, std::uint16_t> const table = {
        {Qt::Key_0, 0x52},        {Qt::Key_1, 0x53},      {Qt::Key_2, 0x54},      {Qt::Key_3, 0x55},
        {Qt::Key_4, 0x56},        {Qt::Key_5, 0x57},      {Qt::Key_6, 0x58},      {Qt::Key_7, 0x59},
        {Qt::Key_8, 0x5B},        {Qt::Key_9, 0x5C},      {Qt::Key_Period, 0x41}, {Qt::Key_Asterisk, 0x43},
        {Qt::Key_Plus, 0x45},     {Qt::Key_Slash, 0x4B},  {Qt::Key_Enter, 0x4C},  {Qt::Key_Minus, 0x4E},
        {Qt::Key_Equal, 0x51},    {Qt::Key_Insert, 0x52}, {Qt::Key_End, 0x53},    {Qt::Key_Down, 0x54},
        {Qt::Key_PageDown, 0x55}, {Qt::Key_Left, 0x56},   {Qt::Key_Clear, 0x57},  {Qt::Key_Right, 0x58},
        {Qt::Key_Home, 0x59},     {Qt::Key_Up, 0x5B},     {Qt::Key_PageUp, 0x5C}, {Qt::Key_Delete, 0x41},
    };
    return table;
}

} // namespace

std::uint16_t RendererKeyCode(std::uint32_t xKeyCode, int qtKey, bool keypad)
{
    if (xKeyCode != 0) {
        auto const found = byXKeyCode().find(xKeyCode);
        return found != byXKeyCode().end() ? found->second : 0xFFFF;
    }
    if (keypad) {
        if (auto const found = byQtKeypadKey().find(qtKey); found != byQtKeypadKey().end()) {
            return found->second;
        }
    }
    auto const found = byQtKey().find(qtKey);
    return found != byQtKey().end() ? found->second : 0xFFFF;
}
