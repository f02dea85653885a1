# The reference's height fog measured (a measuring peer's render, run as a black box):
#   blender -b --python fog_transmittance.py -- OUT.json SAMPLES FOG PATH...
# FOG is render_reference.py's fog=... value (without the key); each PATH is
# FROM_X,FROM_Y,FROM_Z,TO_X,TO_Y,TO_Z in the glTF file's frame (metres, y up). For each path a
# small white emitter (radiance 1) at TO faces an orthographic camera at FROM, through the fog of
# render_reference.py in its own domain, under a black world without a sun: the picture's mean is
# the fog's transmittance along the path (what the fog scatters towards the camera from so small a
# source is below a thousandth). Writes {"transmittance": [[red, green, blue], ...]} to OUT.json.
import json
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_reference as reference  # noqa: E402


def emitter(scene, at, facing):
    size = 1.0
    mesh = bpy.data.meshes.new("Emitter")
    h = size / 2.0
    mesh.from_pydata([(-h, -h, 0.0), (h, -h, 0.0), (h, h, 0.0), (-h, h, 0.0)], [], [(0, 1, 2, 3)])
    mesh.update()
    plane = bpy.data.objects.new("Emitter", mesh)
    scene.collection.objects.link(plane)
    reference.look_at(plane, at, [2.0 * a - f for a, f in zip(at, facing)])
    material = bpy.data.materials.new("Emission")
    material.use_nodes = True
    tree = material.node_tree
    for node in list(tree.nodes):
        if node.bl_idname != "ShaderNodeOutputMaterial":
            tree.nodes.remove(node)
    emission = tree.nodes.new("ShaderNodeEmission")
    emission.inputs["Strength"].default_value = 1.0
    tree.links.new(emission.outputs[0], tree.nodes["Material Output"].inputs["Surface"])
    plane.data.materials.append(material)
    return plane


def measure(path, samples, fog, output):
    scene = reference.measuring_scene("FogMeasure", samples, 8)
    start = reference.blender_frame(path[0:3])
    end = reference.blender_frame(path[3:6])
    emitter(scene, end, start)
    reference.height_fog(scene, fog)
    camera = bpy.data.objects.new("Measure", bpy.data.cameras.new("Measure"))
    camera.data.type = "ORTHO"
    camera.data.ortho_scale = 0.2
    camera.data.clip_start = 0.01
    camera.data.clip_end = 10000.0
    scene.collection.objects.link(camera)
    reference.look_at(camera, start, end)
    scene.camera = camera
    picture = output + ".path.exr"
    reference.render_to(scene, picture)
    colour = reference.mean_colour(picture)
    os.remove(picture)
    bpy.data.scenes.remove(scene)
    return [float(c) for c in colour]


def main():
    values = sys.argv[sys.argv.index("--") + 1:]
    if len(values) < 4:
        sys.exit("fog_transmittance.py: expected OUT.json SAMPLES FOG PATH...")
    output, samples = values[0], int(values[1])
    fog = [float(v) for v in values[2].split(",")]
    paths = [[float(v) for v in p.split(",")] for p in values[3:]]
    if len(fog) not in (10, 11) or any(len(p) != 6 for p in paths):
        sys.exit("fog_transmittance.py: FOG takes 10 or 11 numbers, each PATH 6")
    result = [measure(p, samples, fog, output) for p in paths]
    with open(output, "w") as f:
        json.dump({"transmittance": result}, f)
    print("fog transmittance:", result, "over", [math.dist(p[0:3], p[3:6]) for p in paths])


if __name__ == "__main__":
    main()
