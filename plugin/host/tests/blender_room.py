# Makes an outside-made model for the host's document tests with Blender (run headless:
# blender -b --python blender_room.py -- OUTPUT.gltf|OUTPUT.glb): an Archimesh room with stairs,
# a window with its glass, a door and a lamp; an oak parquet of an image texture, a glass pane of
# transmission, a blended pane, an emissive bulb, a metal handle; a point light, a spot light and
# a sun. Written by Blender's own glTF exporter, as a person would export their building.
#
#   blender -b --python blender_room.py -- room.gltf        (.gltf with its .bin and images beside it)
#   blender -b --python blender_room.py -- --import saved.gltf report.json
#     imports a file back and writes its materials, lights and vertex counts as JSON.

import json
import math
import os
import sys
import zlib
import struct

import addon_utils
import bpy


def png(path, width, height, pixel):
    rows = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    with open(path, 'wb') as file:
        file.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                   + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def principled(material):
    return next(n for n in material.node_tree.nodes if n.type == 'BSDF_PRINCIPLED')


# Warm planks: light and dark boards of brown (sRGB bytes), as an oak parquet's photograph is.
OAK_BOARDS = ((150, 100, 55), (120, 78, 40))


def oak(folder):
    path = os.path.join(folder, 'oak_parquet.png')
    png(path, 16, 16, lambda x, y: OAK_BOARDS[0] if (x // 4 + y // 8) % 2 else OAK_BOARDS[1])
    material = bpy.data.materials.new('Oak parquet')
    material.use_nodes = True
    node = material.node_tree.nodes.new('ShaderNodeTexImage')
    node.image = bpy.data.images.load(path)
    material.node_tree.links.new(node.outputs['Color'], principled(material).inputs['Base Color'])
    principled(material).inputs['Roughness'].default_value = 0.6
    return material


def material(name, color, roughness=0.5, metallic=0.0, alpha=1.0, transmission=0.0, ior=1.45, emission=None):
    made = bpy.data.materials.new(name)
    made.use_nodes = True
    bsdf = principled(made)
    bsdf.inputs['Base Color'].default_value = color + (1.0,)
    bsdf.inputs['Roughness'].default_value = roughness
    bsdf.inputs['Metallic'].default_value = metallic
    bsdf.inputs['Alpha'].default_value = alpha
    bsdf.inputs['Transmission'].default_value = transmission
    bsdf.inputs['IOR'].default_value = ior
    if alpha < 1.0:
        made.blend_method = 'BLEND'
    if emission:
        bsdf.inputs['Emission'].default_value = emission[0] + (1.0,)
        bsdf.inputs['Emission Strength'].default_value = emission[1]
    return made


def plane(name, size, location, rotation, material):
    bpy.ops.mesh.primitive_plane_add(size=size, location=location, rotation=rotation)
    made = bpy.context.active_object
    made.name = name
    made.data.materials.append(material)
    return made


def build(folder):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    addon_utils.enable('archimesh', default_set=True)
    bpy.ops.mesh.archimesh_room()
    bpy.ops.mesh.archimesh_stairs()
    stairs = bpy.context.active_object
    stairs.location = (1.0, 1.0, 0.0)
    bpy.ops.mesh.archimesh_window()
    bpy.ops.mesh.archimesh_door()
    # The stairs' treads are brown wood, as Blender draws them.
    stairs.data.materials[0] = material('Stair wood', (0.35, 0.18, 0.07), roughness=0.7)
    floor = plane('Floor', 4.0, (2.0, 2.0, 0.01), (0, 0, 0), oak(folder))
    floor.data.uv_layers.active.data.foreach_set('uv', [c * 4 for uv in floor.data.uv_layers.active.data for c in uv.uv])
    plane('Glass pane', 1.0, (0.5, -0.5, 1.0), (math.pi / 2, 0, 0),
          material('Clear glass', (0.9, 0.95, 1.0), roughness=0.02, transmission=1.0, ior=1.5))
    plane('Blended pane', 1.0, (2.0, -0.5, 1.0), (math.pi / 2, 0, 0),
          material('Blended glass', (0.8, 0.9, 1.0), roughness=0.05, alpha=0.2))
    plane('Metal plate', 0.3, (3.0, -0.4, 1.0), (math.pi / 2, 0, 0),
          material('Brushed steel', (0.7, 0.7, 0.72), roughness=0.3, metallic=1.0))
    bpy.ops.mesh.primitive_uv_sphere_add(radius=0.08, location=(2.0, 2.0, 2.3), segments=12, ring_count=6)
    bulb = bpy.context.active_object
    bulb.name = 'Bulb'
    bulb.data.materials.append(material('Bulb glow', (1.0, 0.9, 0.7), emission=((1.0, 0.85, 0.6), 5.0)))
    for kind, name, location, energy in (('POINT', 'Ceiling light', (2.0, 2.0, 2.2), 100.0),
                                         ('SPOT', 'Reading spot', (1.0, 3.0, 2.4), 200.0),
                                         ('SUN', 'Sun', (0.0, 0.0, 5.0), 3.0)):
        data = bpy.data.lights.new(name, kind)
        data.energy = energy
        data.color = (1.0, 0.9, 0.8) if kind != 'SUN' else (1.0, 1.0, 1.0)
        if kind == 'SPOT':
            data.spot_size = math.radians(60)
            data.spot_blend = 0.2
        light = bpy.data.objects.new(name, data)
        light.location = location
        light.rotation_euler = (math.radians(40), 0.0, math.radians(30)) if kind == 'SUN' else (0.0, 0.0, 0.0)
        bpy.context.scene.collection.objects.link(light)


def export(path):
    kind = 'GLB' if path.lower().endswith('.glb') else 'GLTF_SEPARATE'
    bpy.ops.export_scene.gltf(filepath=path, export_format=kind, export_lights=True, export_cameras=True,
                              export_apply=True)


def report(path, output):
    import numpy
    numpy.bool = bool  # Blender 3.4's importer needs it with Debian's numpy
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=path)
    materials = {}
    for made in bpy.data.materials:
        if not made.use_nodes:
            continue
        bsdf = next((n for n in made.node_tree.nodes if n.type == 'BSDF_PRINCIPLED'), None)
        if bsdf is None:
            continue
        value = lambda name: bsdf.inputs[name].default_value
        materials[made.name] = {
            'baseColor': list(value('Base Color'))[:3], 'metallic': value('Metallic'), 'roughness': value('Roughness'),
            'transmission': value('Transmission'), 'ior': value('IOR'), 'alpha': value('Alpha'),
            'emission': list(value('Emission'))[:3], 'emissionStrength': value('Emission Strength'),
            'textured': bsdf.inputs['Base Color'].is_linked}
    # A light shines along its -z.
    lights = {o.name: {'type': o.data.type, 'energy': o.data.energy, 'color': list(o.data.color),
                       'location': list(o.matrix_world.translation),
                       'direction': list(-o.matrix_world.col[2].xyz.normalized())}
              for o in bpy.data.objects if o.type == 'LIGHT'}
    vertices = sum(len(o.data.vertices) for o in bpy.data.objects if o.type == 'MESH')
    with open(output, 'w') as file:
        json.dump({'materials': materials, 'lights': lights, 'vertices': vertices}, file, indent=1)


if __name__ == '__main__':
    arguments = sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []
    if arguments and arguments[0] == '--import':
        report(arguments[1], arguments[2])
    elif arguments:
        build(os.path.dirname(os.path.abspath(arguments[0])))
        export(arguments[0])
    else:
        sys.exit('blender -b --python blender_room.py -- OUTPUT.gltf|OUTPUT.glb, or -- --import FILE REPORT.json')
