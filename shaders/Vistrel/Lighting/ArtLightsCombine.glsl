// Adds the shadowed light of the ray-traced lights into "OutputImg" without filtering: the
// analytic unshadowed light times the ray-traced visibility, per channel
//     AnalyticUnshadowedImg x clamp(StochasticShadowedImg / StochasticUnshadowedImg, 0, 1),
// nothing where the unshadowed light is zero. When the analytic image itself is bound as the
// unshadowed one, the visibility is the shadowed light's share of the analytic light and the
// result is the shadowed light, limited to the analytic light. Alpha is left as it is.
#if defined(_COMPUTE_)
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, rgba16f) uniform readonly image2D AnalyticUnshadowedImg;
layout(set = 0, binding = 2, rgba16f) uniform readonly image2D StochasticShadowedImg;
layout(set = 0, binding = 3, rgba16f) uniform readonly image2D StochasticUnshadowedImg;
layout(set = 0, binding = 4, rgba16f) uniform image2D OutputImg;

const float Unlit = 1e-8;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(pixel, imageSize(OutputImg))) || any(greaterThanEqual(pixel, imageSize(AnalyticUnshadowedImg)))) {
        return;
    }
    vec3 analytic = max(imageLoad(AnalyticUnshadowedImg, pixel).rgb, vec3(0.0));
    vec3 shadowed = max(imageLoad(StochasticShadowedImg, pixel).rgb, vec3(0.0));
    vec3 unshadowed = max(imageLoad(StochasticUnshadowedImg, pixel).rgb, vec3(0.0));
    vec3 visibility = clamp(shadowed / max(unshadowed, vec3(Unlit)), 0.0, 1.0);
    visibility = mix(vec3(0.0), visibility, greaterThan(unshadowed, vec3(Unlit)));
    vec4 previous = imageLoad(OutputImg, pixel);
    imageStore(OutputImg, pixel, vec4(previous.rgb + analytic * visibility, previous.a));
}
#endif
