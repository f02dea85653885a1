# Blender's physical sky (Nishita) measured for the picture quality report's sky figures, run as a
# black box:
#   blender -b --python sky_figures.py -- OUT.json ELEVATION_DEGREES...
# For each sun elevation: the sun's irradiance at normal incidence through the air (from a white
# plane facing it, lit with and without the sky's sun disc), and the sky without its disc as an
# equirectangular panorama, from which the sky's irradiance on level ground, its radiance at the
# zenith, its mean radiance along the horizon, from 1 to 15 degrees up (the sky a view of a house
# shows) and at 30 degrees up opposite the sun are taken.
# Luminance (Rec. 709) in the sky's own units; written as JSON.
import json
import math
import os
import sys

import bpy
import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_reference  # noqa: E402

WIDTH, HEIGHT = 512, 256
LUMA = numpy.array([0.2126, 0.7152, 0.0722])


def panorama(sun, path):
    scene = bpy.data.scenes.new("Panorama")
    render_reference.cycles_settings(scene, 16, 0)
    scene.render.resolution_x = WIDTH
    scene.render.resolution_y = HEIGHT
    scene.render.resolution_percentage = 100
    render_reference.physical_sky(scene, sun, False)
    camera = bpy.data.objects.new("Pano", bpy.data.cameras.new("Pano"))
    camera.data.type = "PANO"
    camera.data.cycles.panorama_type = "EQUIRECTANGULAR"
    scene.collection.objects.link(camera)
    # Looking along +x with z up: the panorama's middle column is +x, its rows run from the zenith
    # (top) to the nadir.
    camera.rotation_mode = "XYZ"
    camera.rotation_euler = (math.pi / 2, 0.0, -math.pi / 2)
    scene.camera = camera
    render_reference.render_to(scene, path)
    image = bpy.data.images.load(path)
    pixels = numpy.array(image.pixels[:]).reshape(HEIGHT, WIDTH, 4)[::-1, :, :3]
    bpy.data.images.remove(image)
    os.remove(path)
    bpy.data.scenes.remove(scene)
    return pixels


def figures(elevation, output):
    e = math.radians(elevation)
    # The sun towards +x in the panorama's frame (z up).
    sun = (math.cos(e), 0.0, math.sin(e))
    sun_rgb = render_reference.sun_irradiance(sun, output)
    pixels = panorama(sun, output + ".pano.exr")
    luminance = pixels @ LUMA
    rows = (numpy.arange(HEIGHT) + 0.5) / HEIGHT
    altitude = math.pi / 2 - rows * math.pi  # of each row's centre
    solid_angle = (2 * math.pi / WIDTH) * (math.pi / HEIGHT) * numpy.cos(altitude)
    upper = altitude > 0
    irradiance = float((luminance[upper] * (solid_angle[upper] * numpy.sin(altitude[upper]))[:, None]).sum())
    band = (altitude > math.radians(1.0)) & (altitude < math.radians(15.0))
    low_sky = float((luminance[band] * solid_angle[band][:, None]).sum() / (solid_angle[band].sum() * WIDTH))
    horizon_row = int(HEIGHT / 2) - 1
    row_30 = int((math.pi / 2 - math.radians(30)) / math.pi * HEIGHT)
    # Columns: the middle one looks towards the sun (+x); the one half a turn away, away from it.
    away = 0
    return {
        "elevation": elevation,
        "sunNormalIrradiance": float(numpy.dot(sun_rgb, LUMA)),
        "skyIrradianceLevel": irradiance,
        "zenithRadiance": float(luminance[0].mean()),
        "horizonRadiance": float(luminance[horizon_row].mean()),
        "lowSkyRadiance": low_sky,
        "awayFromSun30Radiance": float(luminance[row_30, away]),
    }


def main():
    values = sys.argv[sys.argv.index("--") + 1:]
    output = values[0]
    result = [figures(float(v), output) for v in values[1:]]
    with open(output, "w") as f:
        json.dump(result, f, indent=1)
    print(json.dumps(result, indent=1))


main()
