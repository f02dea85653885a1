# The reference pictures of the picture quality report, rendered by Blender (a measuring peer, run
# as a black box):
#   blender -b --python render_reference.py -- SCENE.gltf OUT.exr ENGINE SAMPLES WIDTH HEIGHT
#       EYE_X EYE_Y EYE_Z TARGET_X TARGET_Y TARGET_Z HORIZONTAL_FOV_DEGREES SUN_X SUN_Y SUN_Z
#       [sky_strength=S] [sky_table=SKY.exr] [lamp=X,Y,Z,K]
#       [fog=DENSITY,FALLOFF,GROUND,MR,MG,MB,HR,HG,HB,HAZE_G[,VIEW_WEIGHT]] [seed=K]
# ENGINE is CYCLES (the path-traced reference) or BLENDER_EEVEE (the real-time peer). Positions
# and the direction towards the sun are in the glTF file's frame (metres, y up). The sky is
# Blender's physical sky (Nishita) for the sun's elevation and azimuth, without its sun disc, its
# strength multiplied by S (1 unless given), or with sky_table the sky of the table SKY.exr in its
# place: its colour per unit of the sun's illuminance at normal incidence, by the turn from the
# sun's azimuth (columns, 0 to 180 degrees) and the height (rows, 90 degrees up at the top to 90
# down). The sun is a sun lamp in the same direction whose
# colour and strength are those of the physical sky's own sun, measured first on a white plane
# facing it. A lamp: a white point light at X, Y, Z whose intensity is K (square metres) times the
# sun's illuminance at normal incidence; what one watt of Blender's point light gives is measured
# first (point_intensity_per_watt). The materials' diffuse part is Lambert's, as glTF defines it
# (lambertian_diffuse). The picture is written as linear floating-point OpenEXR, the sun lamp's
# irradiance beside it as JSON (OUT.exr.sun.json: "sunIrradiance", red, green, blue; the sky's
# "skyStrength" and the lamp's "lampPower" in watts). A fog: the air of our renderer's height fog
# in a domain over the ground (height_fog). seed=K: Cycles' sampling pattern of seed K (0 unless given:
# the reference's), so that a still of fewer samples is not made of the reference's first samples.
# Blender's own time of the picture's render call (its render_pre to its render_post, without the
# file) goes into the JSON too, once rendered ("renderSeconds").
import json
import math
import os
import sys
import time

import bpy
import numpy

# The glTF importer still asks numpy for its removed alias.
numpy.bool = bool

SUN_ANGLE = math.radians(0.545)


def arguments():
    values = sys.argv[sys.argv.index("--") + 1:]
    if len(values) < 16:
        sys.exit("render_reference.py: expected 16 arguments after --, got %d" % len(values))
    result = {
        "scene": values[0], "output": values[1], "engine": values[2], "samples": int(values[3]),
        "width": int(values[4]), "height": int(values[5]),
        "eye": [float(v) for v in values[6:9]], "target": [float(v) for v in values[9:12]],
        "fov": math.radians(float(values[12])), "sun": [float(v) for v in values[13:16]],
        "sky_strength": 1.0, "sky_table": None, "lamp": None, "fog": None, "seed": 0,
    }
    for option in values[16:]:
        key, _, value = option.partition("=")
        if key == "sky_strength":
            result["sky_strength"] = float(value)
        elif key == "sky_table":
            result["sky_table"] = value
        elif key == "lamp" and len(value.split(",")) == 4:
            result["lamp"] = [float(v) for v in value.split(",")]
        elif key == "fog" and len(value.split(",")) in (10, 11):
            result["fog"] = [float(v) for v in value.split(",")]
        elif key == "seed":
            result["seed"] = int(value)
        else:
            sys.exit("render_reference.py: unknown option %s" % option)
    return result


def blender_frame(v):
    """A glTF direction or position (y up) in Blender's frame (z up), as the importer places it."""
    return (v[0], -v[2], v[1])


def clear(scene):
    for obj in list(scene.objects):
        bpy.data.objects.remove(obj, do_unlink=True)


def physical_sky(scene, sun, disc, strength=1.0):
    world = bpy.data.worlds.new("Sky")
    world.use_nodes = True
    nodes = world.node_tree.nodes
    sky = nodes.new("ShaderNodeTexSky")
    sky.sky_type = "NISHITA"
    sky.sun_disc = disc
    sky.sun_size = SUN_ANGLE
    # The sky's sun stands at rotation 0 towards +y and turns towards +x.
    sky.sun_elevation = math.asin(max(-1.0, min(1.0, sun[2])))
    sky.sun_rotation = math.atan2(sun[0], sun[1])
    world.node_tree.links.new(sky.outputs["Color"], nodes["Background"].inputs["Color"])
    nodes["Background"].inputs["Strength"].default_value = strength
    scene.world = world


def table_sky(scene, sun, table, sun_luminance):
    """The world as a table of the sky's colour per unit of the sun's illuminance at normal
    incidence (times `sun_luminance`), looked up by the direction's height and its turn from the
    sun's azimuth: columns from 0 (towards the sun) to 180 degrees, rows from 90 degrees up (the
    top) to 90 down."""
    world = bpy.data.worlds.new("Table sky")
    world.use_nodes = True
    tree = world.node_tree
    nodes = tree.nodes

    def op(operation, first, second=None):
        node = nodes.new("ShaderNodeMath")
        node.operation = operation
        for socket, value in zip(node.inputs, (first, second)):
            if isinstance(value, (int, float)):
                socket.default_value = value
            elif value is not None:
                tree.links.new(value, socket)
        return node.outputs[0]

    direction = nodes.new("ShaderNodeVectorMath")
    direction.operation = "NORMALIZE"
    tree.links.new(nodes.new("ShaderNodeTexCoord").outputs["Generated"], direction.inputs[0])
    xyz = nodes.new("ShaderNodeSeparateXYZ")
    tree.links.new(direction.outputs["Vector"], xyz.inputs[0])
    x, y, z = xyz.outputs["X"], xyz.outputs["Y"], xyz.outputs["Z"]
    across = math.hypot(sun[0], sun[1]) or 1.0
    along_sun = op("ADD", op("MULTIPLY", x, sun[0] / across), op("MULTIPLY", y, sun[1] / across))
    level = op("MAXIMUM", op("SQRT", op("ADD", op("MULTIPLY", x, x), op("MULTIPLY", y, y))), 1e-6)
    turn = op("ARCCOSINE", op("MAXIMUM", op("MINIMUM", op("DIVIDE", along_sun, level), 1.0), -1.0))
    height = op("ARCSINE", op("MAXIMUM", op("MINIMUM", z, 1.0), -1.0))
    where = nodes.new("ShaderNodeCombineXYZ")
    tree.links.new(op("DIVIDE", turn, math.pi), where.inputs["X"])
    tree.links.new(op("ADD", op("DIVIDE", height, math.pi), 0.5), where.inputs["Y"])
    image = nodes.new("ShaderNodeTexImage")
    image.image = bpy.data.images.load(table)
    image.image.colorspace_settings.name = "Non-Color"
    image.interpolation = "Linear"
    image.extension = "EXTEND"
    tree.links.new(where.outputs["Vector"], image.inputs["Vector"])
    tree.links.new(image.outputs["Color"], nodes["Background"].inputs["Color"])
    nodes["Background"].inputs["Strength"].default_value = sun_luminance
    scene.world = world


# The fog's domain: a box over the ground around the house (the ground's four kilometres) up to a
# height where the fog's density has fallen below a millionth of the ground's at our falloff.
FOG_HALF_WIDTH = 2000.0
FOG_TOP = 40.0
# Blender 3.4's Cycles sums the phase functions of the scattering closures at a point unweighted:
# their weights (colour times density) set only the scattering coefficient, so two closures of
# density d/2 scatter as two of density d, a Mix Shader as an Add Shader, and each channel takes
# every closure's phase. A mix of lobes is made instead by giving each point one closure, drawn
# by a white noise of its position with the lobe's share of the points.
# The ray march's step through the domain, metres (a twelfth of the fog's scale height at our
# default falloff), and at most so many steps along a ray (the domain's diagonal).
FOG_STEP = 4.0
FOG_MAX_STEPS = 8192


LUMINANCE = (0.2126, 0.7152, 0.0722)


def rayleigh_phase(mu):
    return 3.0 / (16.0 * math.pi) * (1.0 + mu * mu)


def cornette_shanks_phase(mu, g):
    return (3.0 / (8.0 * math.pi) * (1.0 - g * g) * (1.0 + mu * mu)
            / ((2.0 + g * g) * (1.0 + g * g - 2.0 * g * mu) ** 1.5))


def henyey_greenstein_phase(mu, g):
    return (1.0 - g * g) / (4.0 * math.pi * (1.0 + g * g - 2.0 * g * mu) ** 1.5)


def fog_anisotropy(molecules, haze, haze_g, lowest, highest):
    """The Henyey-Greenstein anisotropy closest (least largest ratio) to the fog's phase, Rayleigh's
    and Cornette and Shanks' in the luminance of their shares of the scattering, at the cosines
    between the view's rays and the sun from `lowest` to `highest`."""
    mu = numpy.linspace(lowest, highest, 401)
    share = numpy.dot(molecules, LUMINANCE) / (numpy.dot(molecules, LUMINANCE) + numpy.dot(haze, LUMINANCE))
    phase = share * rayleigh_phase(mu) + (1.0 - share) * cornette_shanks_phase(mu, haze_g)
    best = (math.inf, 0.0)
    for lobe in numpy.linspace(0.0, 0.9, 901):
        ratio = henyey_greenstein_phase(mu, lobe) / phase
        best = min(best, (float(numpy.max(numpy.maximum(ratio, 1.0 / ratio))), float(lobe)))
    return best[1], best[0]


def non_negative_least_squares(a, b):
    """Lawson and Hanson's active set: the x >= 0 with the least |a x - b|."""
    x = numpy.zeros(a.shape[1])
    passive = numpy.zeros(a.shape[1], dtype=bool)
    for _ in range(4 * a.shape[1]):
        gradient = a.T @ (b - a @ x)
        if passive.all() or numpy.max(numpy.where(passive, -numpy.inf, gradient)) <= 1e-12:
            break
        passive[int(numpy.argmax(numpy.where(passive, -numpy.inf, gradient)))] = True
        while True:
            z = numpy.zeros_like(x)
            z[passive] = numpy.linalg.lstsq(a[:, passive], b, rcond=None)[0]
            if numpy.min(z[passive]) > 0.0:
                x = z
                break
            falling = passive & (z <= 0.0)
            x = x + numpy.min(x[falling] / (x[falling] - z[falling])) * (z - x)
            passive &= x > 1e-12
    return x


# The lobes a fog's phase is mixed from, shared by the channels (each channel's own lobes would make
# some lobes one channel's, of a few times its scattering on a few of the points: noise): one
# backwards for Rayleigh's back and the haze's, an even one for the molecules' sides, two forwards
# for the haze's peak. Chosen over the five scenes' views: each channel within 5 % over its view's
# cosines, 40 % over the sphere, where a mix of Henyey-Greenstein lobes cannot follow Cornette and
# Shanks' (1 + mu^2) at right angles.
FOG_LOBES = numpy.array([-0.4, 0.0, 0.75, 0.8])


def fog_phase_lobes(molecules, haze, haze_g, view_weight, lowest, highest):
    """Henyey-Greenstein lobes and their weights per channel (non-negative, summing to one) whose
    mix is closest, in the largest relative error, to the channel's phase: Rayleigh's for its share
    of molecules and Cornette and Shanks' for its share of haze; the view's cosines to the sun from
    `lowest` to `highest` weigh `view_weight` times the rest of the sphere (Lawson's reweighting
    of least squares towards the least largest error). Returns the lobes' anisotropies, their
    weights (lobe by channel) and each channel's largest error over the view and over the sphere."""
    view = numpy.linspace(lowest, highest, 101)
    sphere = numpy.cos(numpy.linspace(0.0, math.pi, 181))
    mu = numpy.concatenate([view, sphere])
    importance = numpy.concatenate([numpy.ones(view.size), numpy.full(sphere.size, 1.0 / view_weight)])
    lobes = numpy.array([[henyey_greenstein_phase(m, g) for g in FOG_LOBES] for m in mu])
    weights, errors = [], []
    for m, h in zip(molecules, haze):
        phase = (m * rayleigh_phase(mu) + h * cornette_shanks_phase(mu, haze_g)) / (m + h)
        a = lobes / phase[:, None] * importance[:, None]
        # A heavy row holds the weights' sum at one.
        a = numpy.vstack([a, numpy.full((1, FOG_LOBES.size), 100.0)])
        b = numpy.concatenate([importance, [100.0]])
        rho = numpy.ones(mu.size + 1)
        for _ in range(60):
            root = numpy.sqrt(rho)
            x = non_negative_least_squares(a * root[:, None], b * root)
            rho[:-1] *= numpy.abs(a[:-1] @ x - b[:-1]) + 1e-12
            rho[:-1] /= numpy.sum(rho[:-1])
            rho[-1] = 1.0
        x /= numpy.sum(x)
        ratio = lobes @ x / phase
        weights.append(x)
        errors.append((float(numpy.max(numpy.abs(ratio[:view.size] - 1.0))),
                       float(numpy.max(numpy.abs(ratio[view.size:] - 1.0)))))
    weights = numpy.array(weights).T
    used = numpy.max(weights, axis=1) > 1e-4
    weights = weights[used] / numpy.sum(weights[used], axis=0)
    return FOG_LOBES[used], weights, errors


def fog_domain(scene, bottom, top, half_width):
    """A box mesh from `bottom` to `top` (Blender's z) over +-half_width, linked into `scene`."""
    w = half_width
    vertices = [(x, y, z) for z in (bottom, top) for y in (-w, w) for x in (-w, w)]
    faces = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    mesh = bpy.data.meshes.new("Fog domain")
    mesh.from_pydata(vertices, [], faces)
    mesh.update()
    domain = bpy.data.objects.new("Fog domain", mesh)
    scene.collection.objects.link(domain)
    return domain


def height_fog(scene, fog, view_cosines=(-1.0, 1.0), mixed=True):
    """Our renderer's height fog as a medium: extinction DENSITY exp(-FALLOFF (height - GROUND))
    per metre (grey, as our fog's opacity is), of which the air molecules scatter the share MR, MG,
    MB and the haze HR, HG, HB (the rest the haze absorbs). With VIEW_WEIGHT (and `mixed`: EEVEE
    takes one lobe) it scatters through a mix of lobes fitted to each channel's phase, Rayleigh's
    and the haze's Cornette and Shanks' of anisotropy HAZE_G, the view's cosines to the sun
    `view_cosines` weighing VIEW_WEIGHT times the rest (fog_phase_lobes); else through one lobe
    closest to their phases over the view's cosines (fog_anisotropy). Heights are the glTF file's y
    (Blender's z). The domain holds the house, the camera and the ground; the medium is lit by the
    sun lamp and the world as any surface is."""
    density, falloff, ground = fog[0], fog[1], fog[2]
    molecules, haze, haze_g = fog[3:6], fog[6:9], fog[9]
    material = bpy.data.materials.new("Height fog")
    material.use_nodes = True
    tree = material.node_tree
    nodes = tree.nodes
    for node in list(nodes):
        if node.bl_idname != "ShaderNodeOutputMaterial":
            nodes.remove(node)
    output = nodes["Material Output"]

    def op(operation, first, second):
        node = nodes.new("ShaderNodeMath")
        node.operation = operation
        for socket, value in zip(node.inputs, (first, second)):
            if isinstance(value, (int, float)):
                socket.default_value = value
            else:
                tree.links.new(value, socket)
        return node.outputs[0]

    def scatter(colour, anisotropy):
        node = nodes.new("ShaderNodeVolumeScatter")
        node.inputs["Color"].default_value = tuple(float(c) for c in colour) + (1.0,)
        node.inputs["Anisotropy"].default_value = float(anisotropy)
        tree.links.new(extinction, node.inputs["Density"])
        return node.outputs[0]

    position = nodes.new("ShaderNodeNewGeometry").outputs["Position"]
    xyz = nodes.new("ShaderNodeSeparateXYZ")
    tree.links.new(position, xyz.inputs[0])
    above = op("SUBTRACT", xyz.outputs["Z"], ground)
    # The medium ends at the ground's height: beyond a model's own ground (a person's lawn) the rays
    # below the horizon end on the land there, not at the domain's bottom a metre lower, whose fog
    # would add a quarter to theirs seen from 5.5 m up (the density falls by e over 12 m).
    extinction = op("MULTIPLY", op("MULTIPLY", op("EXPONENT", op("MULTIPLY", above, -falloff), 0.0), density),
                    op("GREATER_THAN", above, 0.0))
    albedo = numpy.array(molecules) + numpy.array(haze)
    if len(fog) > 10 and mixed:
        lobes, weights, errors = fog_phase_lobes(molecules, haze, haze_g, fog[10], *view_cosines)
        print("fog: %d Henyey-Greenstein lobes (%s), each channel's phase within %s over the view's cosines %.3f "
              "to %.3f from the sun, %s over the sphere"
              % (len(lobes), ", ".join("%.2f" % g for g in lobes), ", ".join("%.1f %%" % (100 * e[0]) for e in errors),
                 view_cosines[0], view_cosines[1], ", ".join("%.1f %%" % (100 * e[1]) for e in errors)))
        # Each lobe's share of the points: its share of the scattered luminance times its phase's
        # root mean square over the view's angles, relative to the fog's (a lobe that lights those
        # angles little gets few points: about half the variance of shares by luminance alone); its
        # colour there scatters the channels' weights of it over that share.
        scattered = weights * albedo[None, :]
        view = numpy.linspace(view_cosines[0], view_cosines[1], 101)
        phases = numpy.array([[henyey_greenstein_phase(m, g) for g in lobes] for m in view])
        luminance = scattered @ numpy.array(LUMINANCE)
        relative = phases / (phases @ luminance)[:, None]
        shares = luminance * numpy.sqrt(numpy.mean(relative * relative, axis=0))
        shares /= numpy.sum(shares)
        print("fog: the lobes' shares of the points %s" % ", ".join("%.3f" % w for w in shares))
        noise = nodes.new("ShaderNodeTexWhiteNoise")
        noise.noise_dimensions = "3D"
        tree.links.new(position, noise.inputs["Vector"])
        # The last lobe where the noise passes every other lobe's bound, each lobe before it where
        # the noise falls below its bound.
        phase = scatter(scattered[-1] / shares[-1], lobes[-1])
        for k in range(len(lobes) - 2, -1, -1):
            pick = nodes.new("ShaderNodeMixShader")
            tree.links.new(op("GREATER_THAN", noise.outputs["Value"], float(numpy.sum(shares[:k + 1]))), pick.inputs[0])
            tree.links.new(scatter(scattered[k] / shares[k], lobes[k]), pick.inputs[1])
            tree.links.new(phase, pick.inputs[2])
            phase = pick.outputs[0]
    else:
        anisotropy, largest = fog_anisotropy(molecules, haze, haze_g, *view_cosines)
        print("fog: one Henyey-Greenstein lobe of anisotropy %.3f, within a factor %.2f of the fog's phase at "
              "cosines %.3f to %.3f from the sun" % (anisotropy, largest, view_cosines[0], view_cosines[1]))
        phase = scatter(albedo, anisotropy)
    # Volume Absorption takes the colour that passes: absorption (1 - colour) x density.
    absorption = nodes.new("ShaderNodeVolumeAbsorption")
    absorption.inputs["Color"].default_value = tuple(float(a) for a in albedo) + (1.0,)
    tree.links.new(extinction, absorption.inputs["Density"])
    total = nodes.new("ShaderNodeAddShader")
    tree.links.new(phase, total.inputs[0])
    tree.links.new(absorption.outputs[0], total.inputs[1])
    tree.links.new(total.outputs[0], output.inputs["Volume"])
    material.cycles.homogeneous_volume = False
    material.cycles.volume_interpolation = "LINEAR"
    bottom = ground - 1.0
    domain = fog_domain(scene, bottom, ground + FOG_TOP, FOG_HALF_WIDTH)
    domain.data.materials.append(material)
    # Cycles steps through a procedural volume at a tenth of its domain's mean size times the
    # material's step rate (and the scene's, left at 1).
    size = (4.0 * FOG_HALF_WIDTH + FOG_TOP + 1.0) / 3.0
    material.cycles.volume_step_rate = FOG_STEP / (0.1 * size)
    scene.cycles.volume_max_steps = FOG_MAX_STEPS
    return domain


def look_at(obj, eye, target):
    obj.location = eye
    direction = [t - e for t, e in zip(target, eye)]
    obj.rotation_mode = "QUATERNION"
    from mathutils import Vector
    obj.rotation_quaternion = Vector(direction).to_track_quat("-Z", "Y")


def cycles_settings(scene, samples, bounces):
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    scene.cycles.use_denoising = False
    scene.cycles.use_adaptive_sampling = False
    scene.cycles.max_bounces = bounces
    scene.cycles.diffuse_bounces = bounces
    scene.cycles.glossy_bounces = bounces
    # Light scattered by the fog after a bounce (the lawn's light on the air) is a volume bounce,
    # none by default.
    scene.cycles.volume_bounces = bounces


def render_to(scene, path):
    scene.render.image_settings.file_format = "OPEN_EXR"
    scene.render.image_settings.color_depth = "32"
    scene.render.filepath = path
    scene.render.film_transparent = False
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "None"
    scene.view_settings.exposure = 0.0
    bpy.ops.render.render(write_still=True, scene=scene.name)


def mean_colour(path):
    image = bpy.data.images.load(path)
    pixels = numpy.array(image.pixels[:]).reshape(-1, 4)
    bpy.data.images.remove(image)
    return pixels[:, :3].mean(axis=0)


def sun_irradiance(sun, output):
    """The physical sky's sun: the irradiance (per channel) of a plane facing it, from a white
    plane lit with and without the sky's sun disc."""
    scene = bpy.data.scenes.new("SunMeasure")
    cycles_settings(scene, 1024, 0)
    scene.render.resolution_x = 8
    scene.render.resolution_y = 8
    bpy.ops.mesh.primitive_plane_add(size=1.0)
    plane = bpy.context.object
    bpy.context.collection.objects.unlink(plane)
    scene.collection.objects.link(plane)
    look_at(plane, (0.0, 0.0, 0.0), [-c for c in sun])
    white = bpy.data.materials.new("White")
    white.use_nodes = True
    white.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (1, 1, 1, 1)
    white.node_tree.nodes["Principled BSDF"].inputs["Specular"].default_value = 0.0
    white.node_tree.nodes["Principled BSDF"].inputs["Roughness"].default_value = 1.0
    plane.data.materials.append(white)
    camera = bpy.data.objects.new("Measure", bpy.data.cameras.new("Measure"))
    camera.data.type = "ORTHO"
    camera.data.ortho_scale = 0.5
    scene.collection.objects.link(camera)
    look_at(camera, tuple(c * 2.0 for c in sun), (0.0, 0.0, 0.0))
    scene.camera = camera
    radiance = []
    for disc in (True, False):
        physical_sky(scene, sun, disc)
        path = output + (".sun.exr" if disc else ".sky.exr")
        render_to(scene, path)
        radiance.append(mean_colour(path))
        os.remove(path)
    irradiance = numpy.maximum((radiance[0] - radiance[1]) * math.pi, 0.0)
    bpy.data.scenes.remove(scene)
    return irradiance


def measuring_scene(name, samples, bounces):
    """A scene of 8 x 8 pixels that Cycles renders under a black world."""
    scene = bpy.data.scenes.new(name)
    cycles_settings(scene, samples, bounces)
    scene.render.resolution_x = 8
    scene.render.resolution_y = 8
    world = bpy.data.worlds.new("Black")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.0
    scene.world = world
    return scene


def point_intensity_per_watt():
    """The intensity (watts per steradian, in the sky's units) of a point light of one watt: the
    irradiance of a small white plane a metre from it, under a black sky."""
    scene = measuring_scene("LampMeasure", 256, 0)
    bpy.ops.mesh.primitive_plane_add(size=0.02)
    plane = bpy.context.object
    bpy.context.collection.objects.unlink(plane)
    scene.collection.objects.link(plane)
    white = bpy.data.materials.new("WhiteDiffuse")
    white.use_nodes = True
    tree = white.node_tree
    diffuse = tree.nodes.new("ShaderNodeBsdfDiffuse")
    diffuse.inputs["Color"].default_value = (1, 1, 1, 1)
    tree.links.new(diffuse.outputs["BSDF"], tree.nodes["Material Output"].inputs["Surface"])
    plane.data.materials.append(white)
    lamp = bpy.data.objects.new("Measured", bpy.data.lights.new("Measured", "POINT"))
    lamp.data.energy = 1.0
    lamp.data.shadow_soft_size = 0.0
    lamp.location = (0.0, 0.0, 1.0)
    scene.collection.objects.link(lamp)
    camera = bpy.data.objects.new("Measure", bpy.data.cameras.new("Measure"))
    camera.data.type = "ORTHO"
    camera.data.ortho_scale = 0.01
    camera.location = (0.0, 0.0, 2.0)
    scene.collection.objects.link(camera)
    scene.camera = camera
    path = os.path.join(bpy.app.tempdir, "lamp-measure.exr")
    render_to(scene, path)
    radiance = mean_colour(path)
    os.remove(path)
    bpy.data.scenes.remove(scene)
    return float(radiance.mean()) * math.pi


def lambertian_diffuse(material):
    """The material's diffuse part as the glTF file means it, Lambert's, in place of the Disney
    diffuse of Blender's Principled BSDF (whose retro-reflection, at the grazing views of the ground
    the report has, returns 1.2 to 1.4 times a Lambertian surface's sunlight): the Principled BSDF
    keeps its specular part over a black base, beside a Diffuse BSDF of the base colour. Materials
    that blend (the glass) stay as imported."""
    if not material.use_nodes:
        return
    tree = material.node_tree
    for principled in [n for n in tree.nodes if n.bl_idname == "ShaderNodeBsdfPrincipled"]:
        alpha = principled.inputs["Alpha"]
        if alpha.is_linked or alpha.default_value < 1.0:
            continue
        base = principled.inputs["Base Color"]
        diffuse = tree.nodes.new("ShaderNodeBsdfDiffuse")
        diffuse.inputs["Roughness"].default_value = 0.0
        diffuse.inputs["Color"].default_value = base.default_value
        for link in list(base.links):
            tree.links.new(link.from_socket, diffuse.inputs["Color"])
            tree.links.remove(link)
        base.default_value = (0.0, 0.0, 0.0, 1.0)
        if principled.inputs["Normal"].is_linked:
            tree.links.new(principled.inputs["Normal"].links[0].from_socket, diffuse.inputs["Normal"])
        add = tree.nodes.new("ShaderNodeAddShader")
        # A new link into a socket replaces the one there.
        for target in [link.to_socket for link in principled.outputs["BSDF"].links]:
            tree.links.new(add.outputs["Shader"], target)
        tree.links.new(principled.outputs["BSDF"], add.inputs[0])
        tree.links.new(diffuse.outputs["BSDF"], add.inputs[1])


def view_cosines(a, sun):
    """The least and greatest cosine between the view's rays (a grid over the picture) and the
    direction towards the sun."""
    eye, target = numpy.array(a["eye"]), numpy.array(a["target"])
    forward = (target - eye) / numpy.linalg.norm(target - eye)
    right = numpy.cross(forward, (0.0, 1.0, 0.0))
    right /= numpy.linalg.norm(right)
    up = numpy.cross(right, forward)
    half = math.tan(a["fov"] / 2.0)
    towards = numpy.array([sun[0], sun[2], -sun[1]])  # back to the glTF frame
    cosines = []
    for x in numpy.linspace(-1.0, 1.0, 9):
        for y in numpy.linspace(-1.0, 1.0, 9):
            ray = forward + x * half * right + y * half * a["height"] / a["width"] * up
            cosines.append(float(numpy.dot(ray / numpy.linalg.norm(ray), towards)))
    return min(cosines), max(cosines)


def main():
    a = arguments()
    sun = blender_frame(a["sun"])
    length = math.sqrt(sum(c * c for c in sun))
    sun = tuple(c / length for c in sun)
    scene = bpy.context.scene
    clear(scene)
    irradiance = sun_irradiance(sun, a["output"])
    strength = float(max(irradiance.max(), 1e-6))
    print("reference sun irradiance (sky units):", " ".join("%.4g" % c for c in irradiance))
    lamp_power = 0.0
    sun_luminance = float(numpy.dot(irradiance, [0.2126, 0.7152, 0.0722]))
    if a["lamp"]:
        lamp_power = a["lamp"][3] * sun_luminance / point_intensity_per_watt()
        print("lamp: %.4g W" % lamp_power)
    # Beside the picture, for the report's sky per unit of the sun at the ground.
    measured = {"sunIrradiance": [float(c) for c in irradiance], "skyStrength": a["sky_strength"],
                "lampPower": lamp_power}
    with open(a["output"] + ".sun.json", "w") as f:
        json.dump(measured, f)

    bpy.ops.import_scene.gltf(filepath=a["scene"])
    # A person's file brings its own sun and lamps: the reference's are given here.
    for imported in [o for o in scene.objects if o.type == "LIGHT"]:
        bpy.data.objects.remove(imported, do_unlink=True)
    for material in bpy.data.materials:
        lambertian_diffuse(material)
    if a["sky_table"]:
        table_sky(scene, sun, a["sky_table"], sun_luminance)
    else:
        physical_sky(scene, sun, False, a["sky_strength"])
    if a["lamp"]:
        point = bpy.data.objects.new("Lamp", bpy.data.lights.new("Lamp", "POINT"))
        point.data.energy = lamp_power
        point.data.shadow_soft_size = 0.0
        point.location = blender_frame(a["lamp"][:3])
        scene.collection.objects.link(point)
    if a["fog"]:
        height_fog(scene, a["fog"], view_cosines(a, sun), a["engine"] == "CYCLES")
    lamp = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
    lamp.data.energy = strength
    lamp.data.color = tuple(float(c) / strength for c in irradiance)
    lamp.data.angle = SUN_ANGLE
    scene.collection.objects.link(lamp)
    look_at(lamp, (0.0, 0.0, 0.0), [-c for c in sun])

    camera = bpy.data.objects.new("View", bpy.data.cameras.new("View"))
    camera.data.sensor_fit = "HORIZONTAL"
    camera.data.angle = a["fov"]
    camera.data.clip_start = 0.1
    camera.data.clip_end = 10000.0
    scene.collection.objects.link(camera)
    look_at(camera, blender_frame(a["eye"]), blender_frame(a["target"]))
    scene.camera = camera
    scene.render.resolution_x = a["width"]
    scene.render.resolution_y = a["height"]
    scene.render.resolution_percentage = 100

    if a["engine"] == "CYCLES":
        cycles_settings(scene, a["samples"], 8)
        scene.cycles.seed = a["seed"]
    else:
        scene.render.engine = "BLENDER_EEVEE"
        eevee = scene.eevee
        eevee.taa_render_samples = a["samples"]
        eevee.use_gtao = True
        eevee.use_soft_shadows = True
        eevee.shadow_cascade_size = "4096"
        eevee.shadow_cube_size = "1024"
        if a["fog"]:
            # Its volumes fill froxels from the camera out to the far end of the ground.
            eevee.volumetric_start = 0.1
            eevee.volumetric_end = FOG_HALF_WIDTH * 1.5
            eevee.use_volumetric_lights = True
            eevee.use_volumetric_shadows = True
        lamp.data.shadow_cascade_max_distance = 200.0
    moments = []
    bpy.app.handlers.render_pre.append(lambda *_: moments.append(time.perf_counter()))
    bpy.app.handlers.render_post.append(lambda *_: moments.append(time.perf_counter()))
    render_to(scene, a["output"])
    measured["renderSeconds"] = moments[-1] - moments[0] if len(moments) >= 2 else 0.0
    print("render call: %.3f s" % measured["renderSeconds"])
    with open(a["output"] + ".sun.json", "w") as f:
        json.dump(measured, f)


if __name__ == "__main__":
    main()
