// Where the ray of an intersection shader enters the box from `low` to `high` (in the instance's
// space), within the ray's range: false when it misses the box. Directions along an axis are
// taken as nearly so, so that no test divides by zero.
bool rayEntersBox(vec3 low, vec3 high, out float enter)
{
    vec3 d = gl_ObjectRayDirectionEXT;
    vec3 inverse = vec3(d.x != 0.0 ? 1.0 / d.x : 1.0e30, d.y != 0.0 ? 1.0 / d.y : 1.0e30,
                        d.z != 0.0 ? 1.0 / d.z : 1.0e30);
    vec3 t0 = (low - gl_ObjectRayOriginEXT) * inverse;
    vec3 t1 = (high - gl_ObjectRayOriginEXT) * inverse;
    vec3 near = min(t0, t1);
    vec3 far = max(t0, t1);
    enter = max(max(near.x, near.y), max(near.z, gl_RayTminEXT));
    float leave = min(min(far.x, far.y), min(far.z, gl_RayTmaxEXT));
    return enter <= leave;
}
