// The endless full-screen pass of the Vulkan device-loss command: its fragments never end their
// loop (see InfiniteLoop.glsl, which it includes).
#include "InfiniteLoop.glsl"
