// The mask test of traced rays: the scene's material tables (MaterialTextures.glsl) at bindings
// past those of every shader that traces the scene (50, 51 and 59), and whether a material's mask
// texture hides its face at a texture coordinate (before the material's mask transform), and the
// texel of a material's albedo texture there. Include it where SCENE_TEXTURES is not 0.
#if SCENE_TEXTURES == 1
#extension GL_EXT_nonuniform_qualifier : require
#endif
#define TEXTURE_TRANSFORMS_BINDING 50
#define TEXTURE_HANDLES_BINDING 51
#define SCENE_TEXTURES_BINDING 59
#include "../Frame/ColourEncoding.glsl"
#include "../Frame/MaterialTextures.glsl"

// Whether the material's mask hides its face, and its albedo texel, at a coordinate already moved
// by the material's transform of the slot (as the software tree's leaves hold their coordinates).
bool maskHidesAtMaskUv(uint material, vec2 maskUv)
{
    return maskHides(sampleSlot(material, MaskSlot, maskUv, vec2(0.0), vec2(0.0), NoMask));
}

bool albedoTexelAtAlbedoUv(uint material, vec2 albedoUv, out vec3 texel)
{
    vec4 colour = sampleSlot(material, AlbedoSlot, albedoUv, vec2(0.0), vec2(0.0), vec4(-1.0));
    texel = colour.a < 0.0 ? vec3(0.0) : srgbToLinear(colour.rgb);
    return colour.a >= 0.0;
}

bool maskHidesFaceAt(uint material, vec2 uv)
{
    return maskHidesAtMaskUv(material, transformUv(material, MaskSlot, uv));
}

// The material's albedo texel at a texture coordinate (before its albedo transform), linear as the
// G-buffer takes it (the finest level: a ray's footprint is not known); false where the material
// has no albedo texture in the tables.
bool albedoTexelAt(uint material, vec2 uv, out vec3 texel)
{
    return albedoTexelAtAlbedoUv(material, transformUv(material, AlbedoSlot, uv), texel);
}
