// The material of a web scene draw, as each draw brings it (one uniform block per value, std140).
// A program declares the groups it reads before including this file:
// WEB_MATERIAL_SURFACE: "BaseColorType" (the colour, sRGB-encoded, and the compressed material
//   type) and "RoughnessMetalSpecularImageFade";
// WEB_MATERIAL_TINT: "TintColor" (sRGB-encoded);
// WEB_MATERIAL_SLOTS: "TextureSlotIds" (each slot's layer in its slot's texture array, all bits
//   set for none) and "TextureTransforms" (each slot's UV transformation);
// WEB_MATERIAL_MASK: "MaskTextureId" and "MaskTransformation", the mask slot's alone;
// WEB_MATERIAL_OPACITY: "LinearOpacity" (the opacity squared);
// WEB_MATERIAL_EMISSION: "EmissiveColor" (linear, already scaled).
// Including it again declares only the groups not declared yet.
#if defined(WEB_MATERIAL_SURFACE) && !defined(WEB_MATERIAL_SURFACE_DECLARED)
#define WEB_MATERIAL_SURFACE_DECLARED
layout(std140, set = 0, binding = 40) uniform BaseColorTypeBlock
{
    vec4 value;
} BaseColorType;

layout(std140, set = 0, binding = 41) uniform RoughnessMetalSpecularImageFadeBlock
{
    vec4 value;
} RoughnessMetalSpecularImageFade;
#endif

#if defined(WEB_MATERIAL_TINT) && !defined(WEB_MATERIAL_TINT_DECLARED)
#define WEB_MATERIAL_TINT_DECLARED
layout(std140, set = 0, binding = 42) uniform TintColorBlock
{
    vec4 value;
} TintColor;
#endif

#if defined(WEB_MATERIAL_SLOTS) && !defined(WEB_MATERIAL_SLOTS_DECLARED)
#define WEB_MATERIAL_SLOTS_DECLARED
layout(std140, set = 0, binding = 43) uniform TextureSlotIdsBlock
{
    uvec4 layers;
} TextureSlotIds;

layout(std140, set = 0, binding = 44) uniform TextureTransformsBlock
{
    mat3 slots[4];
} TextureTransforms;
#endif

#if defined(WEB_MATERIAL_MASK) && !defined(WEB_MATERIAL_MASK_DECLARED)
#define WEB_MATERIAL_MASK_DECLARED
layout(std140, set = 0, binding = 45) uniform MaskTextureIdBlock
{
    uint layer;
} MaskTextureId;

layout(std140, set = 0, binding = 46) uniform MaskTransformationBlock
{
    mat3 transformation;
} MaskTransformation;
#endif

#if defined(WEB_MATERIAL_OPACITY) && !defined(WEB_MATERIAL_OPACITY_DECLARED)
#define WEB_MATERIAL_OPACITY_DECLARED
layout(std140, set = 0, binding = 47) uniform LinearOpacityBlock
{
    float value;
} LinearOpacity;
#endif

#if defined(WEB_MATERIAL_EMISSION) && !defined(WEB_MATERIAL_EMISSION_DECLARED)
#define WEB_MATERIAL_EMISSION_DECLARED
layout(std140, set = 0, binding = 48) uniform EmissiveColorBlock
{
    vec4 value;
} EmissiveColor;
#endif
