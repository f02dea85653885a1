// The resolved cloud shadow map: the new raw map blended over the previous resolved map, which
// is read where the same point of the cloud layer lay in it.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D History;
layout(set = 0, binding = 2) uniform sampler2D NewMap;
layout(std140, set = 0, binding = 3) uniform CloudShadowAaParamsBlock
{
    mat4 previousShadowMatrix;
    mat4 inverseShadowMatrix;
    float weight;
} CloudShadowAaParams;

#include "Clouds.glsl"

void main()
{
    vec4 fresh = textureLod(NewMap, inUv, 0.0);
    vec3 point = cloudLayerPointOfMapTexel(CloudShadowAaParams.inverseShadowMatrix, inUv);
    vec4 previous = CloudShadowAaParams.previousShadowMatrix * vec4(point, 1.0);
    vec2 previousUv = previous.xy / max(abs(previous.w), 1e-6);
    float weight = CloudShadowAaParams.weight;
    if (any(lessThan(previousUv, vec2(0.0))) || any(greaterThan(previousUv, vec2(1.0)))) {
        weight = 1.0;
    }
    vec4 history = textureLod(History, previousUv, 0.0);
    outColor = vec4(mix(history.rgb, fresh.rgb, weight), 1.0);
}
#endif
