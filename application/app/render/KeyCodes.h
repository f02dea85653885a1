#pragma once

#include <cstdint>

// The renderer's key code (a macOS virtual key code, which names a key by its place on the
// keyboard) of a key event. On X11 the key is found by its X key code, also a place on the
// keyboard, so every layout gives the renderer the key at the same place: the key left of 1
// toggles the console whatever it is labelled with. Without an X key code (another Qt platform,
// or a synthetic event) the Qt key decides, with the keypad modifier telling the keypad's keys
// apart. 0xFFFF for a key the renderer does not know.
std::uint16_t RendererKeyCode(std::uint32_t xKeyCode, int qtKey, bool keypad);
