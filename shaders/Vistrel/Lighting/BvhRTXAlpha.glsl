// The hit shaders of the scene's transparent geometry, the second hit group of every call that
// traces a structure holding some (its instances name that group; the structure keeps transparent
// faces where reflections show transparent materials). Its closest hit reports what the ordinary
// geometry's reports. Its any-hit shader lets every ray through transparent faces unless the call
// shows them in its reflections (ALPHA_IN_REFLECTIONS): then only the rays that ask whether
// anything lies in their way (shadow and occlusion rays: those that end at their first hit or skip
// the closest hit) pass them, and the others the holes of masked ones, as BvhRTX.glsl lets them.
// Rays that ask for opaque geometry run no any-hit shader: calls over a structure with
// transparent faces are told so (BVH_TRANSPARENT_BATCHES).
#define BVH_TRANSPARENT_HITS
#include "BvhRTX.glsl"
