# Makes outside-made models for the host's picture test with Blender, each seen head-on by the
# file's camera under a sun behind it (run headless:
# blender -b --python blender_pictures.py -- glass|parquet OUTPUT.gltf|OUTPUT.glb), written by
# Blender's own glTF exporter, as a person would export their building:
# - glass: three openings side by side in front of an orange wall whose top is the sky's edge. The
#   left holds a blended pane (alpha 0.2), the middle a pane of transmission, the right nothing; a
#   pane's shadow, if it casts one, falls on the wall behind it.
# - parquet: the oak parquet of blender_room.py (its image texture, tiled) beside a plain patch of
#   the image's mean colour.
#
# Where things are in the camera's picture (fractions of its width from the left and of its height
# from the top; the camera's picture is 4:3): for the glass, each opening's column, the rows of the
# sky and of the wall seen through it, and those of the wall's foot below the panes; for the
# parquet, each patch's column and their rows. The host's window test reads them from here.
#
#   blender -b --python blender_pictures.py -- --layout    prints them as JSON

import json
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from blender_room import OAK_BOARDS, export, material, oak, plane  # noqa: E402

CAMERA = (0.0, -6.0, 1.5)
LENS = 50.0  # mm on Blender's 36 mm sensor: 39.6 degrees across
WIDTH, HEIGHT = 160, 120
# Each opening: its name, the pane's material (None: left open) and its centre across.
OPENINGS = (('blended', 'Blended glass', -1.15), ('transmission', 'Clear glass', 0.0), ('open', None, 1.15))
PANE = (1.0, 2.0, 1.5)  # width, height, centre's height
# The wall's foot, below the panes, lies in their shadow: seen there directly, not through them.
WALL = (3.6, 0.05, 1.5, 0.5)  # width, bottom, top, distance behind the panes
# Each patch: its name and its centre across; their size, their centre's height and distance.
PATCHES = (('parquet', -0.9), ('plain', 0.9))
PATCH = (1.5, 1.5, 0.5)
TILES = 4  # the parquet's image repeats so often across its patch


def picture_point(x, y, z):
    """Where a point shows in the camera's picture, as fractions (across, down)."""
    depth = y - CAMERA[1]
    half_width = depth * 18.0 / LENS
    half_height = half_width * HEIGHT / WIDTH
    return (0.5 + (x - CAMERA[0]) / (2 * half_width), 0.5 - (z - CAMERA[2]) / (2 * half_height))


def columns(items, width, distance):
    return {name: [picture_point(x - width / 2, distance, 0.0)[0], picture_point(x + width / 2, distance, 0.0)[0]]
            for name, *_, x in items}


def layout():
    width, height, centre = PANE
    bottom, top, behind = WALL[1], WALL[2], WALL[3]
    pane_top = picture_point(0.0, 0.0, centre + height / 2)[1]
    pane_bottom = picture_point(0.0, 0.0, centre - height / 2)[1]
    wall_top = picture_point(0.0, behind, top)[1]
    wall_bottom = picture_point(0.0, behind, bottom)[1]
    glass = {'columns': columns(OPENINGS, width, 0.0), 'sky': [pane_top, wall_top], 'wall': [wall_top, pane_bottom],
             'below': [pane_bottom, wall_bottom]}
    size, centre, distance = PATCH
    rows = [picture_point(0.0, distance, centre + size / 2)[1], picture_point(0.0, distance, centre - size / 2)[1]]
    return {'glass': glass, 'parquet': {'columns': columns(PATCHES, size, distance), 'rows': rows}}


def glass():
    panes = {'Blended glass': material('Blended glass', (0.8, 0.9, 1.0), roughness=0.05, alpha=0.2),
             'Clear glass': material('Clear glass', (0.9, 0.95, 1.0), roughness=0.02, transmission=1.0, ior=1.5)}
    width, height, centre = PANE
    for name, kind, x in OPENINGS:
        if kind:
            pane = plane(name.capitalize() + ' pane', 1.0, (x, 0.0, centre), (math.pi / 2, 0, 0), panes[kind])
            pane.scale = (width, height, 1.0)
    wall_width, bottom, top, behind = WALL
    wall = plane('Orange wall', 1.0, (0.0, behind, (bottom + top) / 2), (math.pi / 2, 0, 0),
                 material('Orange paint', (1.0, 0.3, 0.02), roughness=0.8))
    wall.scale = (wall_width, top - bottom, 1.0)


def parquet(folder):
    size, centre, distance = PATCH
    (_, left), (_, right) = PATCHES
    floor = plane('Parquet', size, (left, distance, centre), (math.pi / 2, 0, 0), oak(folder))
    floor.data.uv_layers.active.data.foreach_set('uv', [c * TILES for uv in floor.data.uv_layers.active.data
                                                        for c in uv.uv])
    # The image's mean colour in linear light: its light and dark boards cover half of it each.
    linear = [((c / 255 + 0.055) / 1.055) ** 2.4 for board in OAK_BOARDS for c in board]
    mean = tuple((linear[i] + linear[i + 3]) / 2 for i in range(3))
    plane('Plain', size, (right, distance, centre), (math.pi / 2, 0, 0), material('Oak colour', mean, roughness=0.6))


def build(scene_name, folder):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.resolution_x, scene.render.resolution_y = WIDTH, HEIGHT
    glass() if scene_name == 'glass' else parquet(folder)

    data = bpy.data.cameras.new('View')
    data.lens = LENS
    camera = bpy.data.objects.new('View', data)
    camera.location = CAMERA
    camera.rotation_euler = (math.pi / 2, 0.0, 0.0)  # along +y, up +z
    scene.collection.objects.link(camera)
    scene.camera = camera

    # Behind the camera, 45 degrees high: it shines along +y and down.
    sun = bpy.data.objects.new('Sun', bpy.data.lights.new('Sun', 'SUN'))
    sun.data.energy = 3.0
    sun.rotation_euler = (math.radians(45), 0.0, 0.0)
    scene.collection.objects.link(sun)


if __name__ == '__main__':
    arguments = sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []
    if arguments == ['--layout']:
        print('LAYOUT ' + json.dumps(layout()))
    elif len(arguments) == 2 and arguments[0] in ('glass', 'parquet'):
        build(arguments[0], os.path.dirname(os.path.abspath(arguments[1])))
        export(arguments[1])
    else:
        sys.exit('blender -b --python blender_pictures.py -- glass|parquet OUTPUT.gltf|OUTPUT.glb, or -- --layout')
