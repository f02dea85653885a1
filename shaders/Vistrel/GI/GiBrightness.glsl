// The brightness of the GI's light whose square the diffuse ray cache accumulates beside its mean
// (Rec. 709 luminance weights): with the mean's own it gives the variance of the samples.
float giBrightness(vec3 radiance)
{
    return dot(radiance, vec3(0.2126, 0.7152, 0.0722));
}
