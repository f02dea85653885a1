// The wind's sway of animated vegetation, the same in every pass that draws it (depth pre-pass,
// G-buffer, shadow maps), so that the passes agree on where a leaf is. What moves and how much is
// the model's: its per-vertex colour (location 9) gives in r how freely the vertex bends with
// the whole plant (0 at the rooted trunk, 1 at the free tips), in g how much it flutters on its
// own (leaf edges) and in b a phase that sets neighbouring leaves apart; the instance's
// vegetation parameters give the animation strength (x) and the flutter's scale (y). The wind
// (xyz: its direction times its strength, w: 0.05 times the strength) leans the plant along it,
// more where the wind noise (its first channel) scrolled over the ground gusts; the flutter follows
// the noise at the vertex itself. The offset is in world space, in metres.

vec3 vegetationSway(sampler2D noise, vec3 pivot, vec3 world, vec4 colour, vec4 parameters, vec4 wind, vec4 scroll)
{
    float strength = clamp(parameters.x, 0.0, 1.0) * clamp(wind.w, 0.0, 1.0);
    vec3 direction = dot(wind.xyz, wind.xyz) > 0.0 ? normalize(wind.xyz) : vec3(0.0);
    vec3 gust = textureLod(noise, pivot.xz * 0.05 + scroll.xy, 0.0).rgb;
    vec3 lean = direction * (0.4 + 1.2 * gust.r) * (colour.r * colour.r) * 0.5;
    vec2 at = world.xz * 0.7 + scroll.zw + vec2(colour.b);
    vec3 leaf = vec3(textureLod(noise, at, 0.0).r, textureLod(noise, at + vec2(0.37, 0.0), 0.0).r,
                     textureLod(noise, at + vec2(0.0, 0.71), 0.0).r)
                - 0.5;
    vec3 flutter = leaf * colour.g * 0.1 * max(parameters.y, 0.0);
    return (lean + flutter) * strength;
}
