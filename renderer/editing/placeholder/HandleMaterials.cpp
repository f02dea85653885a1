/*
 * Switches a handle between its lit and resting looks by giving its index groups whole new
 * materials. The look functions choose colour, opacity and shader flag for a group and end in
 * setGroup, which builds the material through handleMaterial. No state is kept here, so a group
 * that a look does not name keeps its last material.
 */
#include "editing/placeholder/HandleMaterials.h"

#include "rl/auxrenderables/AuxMaterial.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"

namespace vistrel::renderer::editing::placeholder::detail {

namespace {

constexpr float RestingOpacity = 0.3f;

// The given opacity replaces the colour's own alpha instead of scaling it: alpha 0.5 with opacity
// 0.3 gives 0.3.
Color withOpacity(const Color& colour, float opacity)
{
    return Color(colour.r, colour.g, colour.b, opacity);
}

Color orange(float opacity = 1.0f)
{
    return Color(HANDLE_ORANGE[0], HANDLE_ORANGE[1], HANDLE_ORANGE[2], opacity);
}

// Group `group` of `renderable` in `colour`, when its data has that group.
void setGroup(rl::auxrenderables::AuxRenderable& renderable, size_t group, const Color& colour, unsigned char mode = 0)
{
    // A renderable without data, or with too few groups, is left as it is; with a single group
    // only group 0 is ever set.
    const rl::auxrenderables::AuxRenderableDataPtr& data = renderable.getData();
    if (data && group < data->getIndexGroups().size()) {
        renderable.setMaterialForIndexgroup(handleMaterial(colour, mode), group);
    }
}

} // namespace

rl::auxrenderables::AuxMaterial handleMaterial(const Color& colour, unsigned char mode)
{
    rl::auxrenderables::AuxMaterial material;
    material.color = colour;
    // Full roughness and no specular keep highlights off, while the emissive colour shows the tint
    // without needing light.
    material.roughness = 1.0f;
    material.specular = 0.0f;
    material.emissiveColor = colour;
    material.shaderParameter = 3.0f;
    material.alphaBlending = rl::auxrenderables::AuxMaterial::AlphaBlending::Blend;
    material.depthWrite = true;
    material.depthTest = false;
    material.shaderFlag = mode;
    return material;
}

void setAxisMouseOverMaterial(rl::auxrenderables::AuxRenderable& renderable, const Color& colour)
{
    setGroup(renderable, 0, colour);
    setGroup(renderable, 1, colour);
}

void setAxisMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable, const Color& colour)
{
    setGroup(renderable, 0, withOpacity(colour, RestingOpacity));
    // Opacity 0 has to be set explicitly, since the group would otherwise keep the full colour of
    // the lit look.
    setGroup(renderable, 1, withOpacity(colour, 0.0f));
}

void setRotationAxisMouseOverMaterial(rl::auxrenderables::AuxRenderable& renderable, const Color& colour)
{
    setGroup(renderable, 0, colour, 2);
    setGroup(renderable, 1, colour, 2);
}

void setRotationAxisMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable, const Color& colour)
{
    // The new materials carry the default mode 0, which also takes back the flag 2 of the lit
    // look.
    setAxisMouseOutMaterial(renderable, colour);
}

void setCircleMouseOverMaterial(rl::auxrenderables::AuxRenderable& renderable)
{
    setAxisMouseOverMaterial(renderable, orange());
}

void setCircleMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable)
{
    setGroup(renderable, 0, Color(0.1f, 0.1f, 0.1f, RestingOpacity));
    setGroup(renderable, 1, orange(RestingOpacity));
}

void setScaleMouseOverMaterial(rl::auxrenderables::AuxRenderable& renderable)
{
    // Group 1 is not touched: on a centre at rest its dot stays at opacity 0.3 while the ring
    // turns fully orange.
    setGroup(renderable, 0, orange());
}

void setScaleHandlesMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable)
{
    setGroup(renderable, 0, orange(RestingOpacity));
}

void setScaleCircleMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable)
{
    setCircleMouseOutMaterial(renderable);
}

} // namespace vistrel::renderer::editing::placeholder::detail
