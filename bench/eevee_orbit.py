# EEVEE's frame on the turning camera of bench_main_job, and Cycles' and EEVEE's converged stills
# (Blender, a measuring peer, run as a black box):
#   blender -b -t THREADS --python eevee_orbit.py -- SCENE.gltf OUT_FOLDER SHORT LONG
#   blender -b -t THREADS --python eevee_orbit.py -- SCENE.gltf OUT_FOLDER still SAMPLES
# The scene (the benchmark's sphere of triangles, glTF, y up) is seen from its centre at 1280 x 720
# with a horizontal field of view of 90 degrees, lit by a sun with soft shadows, ambient occlusion
# and bloom on, one sample a frame, the camera turning on the spot by 0.25 radians a frame, as ours
# turns. Rendered as animations of SHORT and of LONG frames, each twice, the shorter run counting
# (after one frame that compiles the shaders, not timed), once with screen-space reflections and
# once without. Prints one line a run:
#   vistrel-eevee reflections=0|1 frames=N seconds=S
# and, per setting, the frame's time from the two lengths:
#   vistrel-eevee-frame reflections=0|1 seconds=S
# With "still": one 1920 x 1080 picture of the same scene from the first frame's camera by Cycles
# (on the processor, without denoising: this Blender is built without its denoiser) and by EEVEE (reflections on), SAMPLES samples a
# pixel, the time of the render that writes the file after one that compiles the shaders (not
# timed). Prints one line an engine:
#   vistrel-still engine=cycles|eevee samples=N seconds=S
import math
import os
import sys
import time

import bpy
import numpy

# The glTF importer still asks numpy for its removed alias.
numpy.bool = bool

TURN_PER_FRAME = 0.25


def arguments():
    values = sys.argv[sys.argv.index("--") + 1:]
    if len(values) != 4:
        sys.exit("eevee_orbit.py: expected 4 arguments after --, got %d" % len(values))
    if values[2] == "still":
        return {"scene": values[0], "output": values[1], "still": int(values[3])}
    return {"scene": values[0], "output": values[1], "short": int(values[2]), "long": int(values[3])}


def setting_up(scene, last_frame):
    for obj in list(scene.objects):
        bpy.data.objects.remove(obj, do_unlink=True)
    scene.render.engine = "BLENDER_EEVEE"
    scene.render.resolution_x = 1280
    scene.render.resolution_y = 720
    scene.render.resolution_percentage = 100
    scene.render.image_settings.file_format = "PNG"
    eevee = scene.eevee
    eevee.taa_render_samples = 1
    eevee.use_soft_shadows = True
    eevee.use_gtao = True
    eevee.use_bloom = True
    eevee.use_motion_blur = False

    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
    sun.data.energy = 3.0
    sun.data.use_shadow = True
    sun.rotation_euler = (math.radians(40.0), 0.0, math.radians(30.0))
    scene.collection.objects.link(sun)

    camera = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    camera.data.sensor_fit = "HORIZONTAL"
    camera.data.angle = math.radians(90.0)
    camera.data.clip_start = 0.1
    camera.data.clip_end = 200.0
    scene.collection.objects.link(camera)
    scene.camera = camera
    camera.location = (0.0, 0.0, 0.0)
    # Level, turning about the vertical axis: a new direction every frame.
    for frame in range(1, last_frame + 1):
        camera.rotation_euler = (math.pi / 2, 0.0, TURN_PER_FRAME * frame)
        camera.keyframe_insert(data_path="rotation_euler", frame=frame)


def animation_seconds(scene, frames, output):
    scene.frame_start = 1
    scene.frame_end = frames
    scene.render.filepath = os.path.join(output, "frame_")
    started = time.perf_counter()
    bpy.ops.render.render(animation=True, scene=scene.name)
    return time.perf_counter() - started


def still_seconds(scene, engine, samples, output):
    scene.render.engine = engine
    scene.render.resolution_x = 1920
    scene.render.resolution_y = 1080
    scene.frame_set(1)
    scene.render.filepath = os.path.join(output, "still_%s.png" % engine.lower())
    timed = None
    for count in (1, samples):
        if engine == "CYCLES":
            scene.cycles.device = "CPU"
            scene.cycles.samples = count
            scene.cycles.use_denoising = False
        else:
            scene.eevee.taa_render_samples = count
            scene.eevee.use_ssr = True
        started = time.perf_counter()
        bpy.ops.render.render(write_still=True, scene=scene.name)
        timed = time.perf_counter() - started
    return timed


def stills(scene, samples, output):
    for engine, name in (("CYCLES", "cycles"), ("BLENDER_EEVEE", "eevee")):
        seconds = still_seconds(scene, engine, samples, output)
        print("vistrel-still engine=%s samples=%d seconds=%.3f" % (name, samples, seconds), flush=True)


def main():
    a = arguments()
    scene = bpy.context.scene
    setting_up(scene, a.get("long", 1))
    bpy.ops.import_scene.gltf(filepath=a["scene"])
    if "still" in a:
        stills(scene, a["still"], a["output"])
        return
    for reflections in (1, 0):
        scene.eevee.use_ssr = bool(reflections)
        animation_seconds(scene, 1, a["output"])
        times = {}
        for frames in (a["short"], a["long"]):
            # The shorter of two runs: a busy machine slows one now and then.
            times[frames] = min(animation_seconds(scene, frames, a["output"]) for _ in range(2))
            print("vistrel-eevee reflections=%d frames=%d seconds=%.4f" % (reflections, frames, times[frames]),
                  flush=True)
        per_frame = (times[a["long"]] - times[a["short"]]) / max(1, a["long"] - a["short"])
        print("vistrel-eevee-frame reflections=%d seconds=%.4f" % (reflections, per_frame), flush=True)


main()
