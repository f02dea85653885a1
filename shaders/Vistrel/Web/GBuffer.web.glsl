// The web path's opaque geometry passes: the desktop path's G-buffer program (its words, normal
// maps, alpha test, velocities, swaying vegetation and emissive surfaces, in the variants the
// shared G-buffer preparation chooses by macro), always writing the G-buffer words as
// attachments: the web path has no depth pre-pass that would leave them to storage images.
#if defined(IMAGE_STORE_GBUFFER)
#undef IMAGE_STORE_GBUFFER
#endif
#include "../Frame/FillGBuffer.glsl"
