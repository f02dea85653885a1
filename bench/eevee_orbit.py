# EEVEE's frame on the turning camera of bench_main_job, and Cycles' and EEVEE's converged stills
# (Blender, a measuring peer, run as a black box):
#   blender -b -t THREADS --python eevee_orbit.py -- SCENE.gltf OUT_FOLDER SHORT LONG
#   blender -b -t THREADS --python eevee_orbit.py -- SCENE.gltf OUT_FOLDER still|still-cycles|still-eevee SAMPLES
# The scene (the benchmark's sphere of triangles, glTF, y up) is seen from its centre at 1280 x 720
# with a horizontal field of view of 90 degrees, lit by a sun with soft shadows, ambient occlusion
# and bloom on, one sample a frame, the camera turning on the spot by 0.25 radians a frame, as ours
# turns. Rendered as animations of SHORT and of LONG frames, each twice, the shorter run counting
# (after one frame that compiles the shaders, not timed), once with screen-space reflections and
# once without. Prints one line a run:
#   vistrel-eevee reflections=0|1 frames=N seconds=S own=O
# (O: the mean of the run's frames after its first as Blender times each, from its render's start
# to its end, without writing the frame's file) and, per setting, the frame's time from the two
# lengths (each frame's file written, as the animation writes it) and Blender's own time of a
# frame of the longer run:
#   vistrel-eevee-frame reflections=0|1 seconds=S own=O
# With "still": one 1920 x 1080 picture of the same scene from the first frame's camera by Cycles
# (on the processor, without denoising: this Blender is built without its denoiser) and by EEVEE
# (reflections on), SAMPLES samples a pixel; "still-cycles" and "still-eevee" one engine only, so
# that its first render is the process's first. Prints one line an engine:
#   vistrel-still engine=cycles|eevee samples=N seconds=S first=F own=O process=P
# F: the engine's first render call in this process, to its file written (Cycles loads its kernels
# and builds its hierarchy in it, EEVEE compiles its shaders); O: Blender's own time of that render
# (its start to its end, as it prints "Time:", without the file); P: from the process's start
# (Blender's own start and the scene's import included) to the end of that first call; S: a second
# render call of the same picture after it for EEVEE (what a person waits for once the engine has
# rendered once in the session), F again for Cycles, which keeps nothing from one call to the next.
import math
import os
import sys
import time

import bpy
import numpy

# The glTF importer still asks numpy for its removed alias.
numpy.bool = bool

TURN_PER_FRAME = 0.25

# Blender's own time of each render (its render_pre to its render_post), in seconds.
RENDERS = []
_started = []


def _render_started(*_):
    _started.append(time.perf_counter())


def _render_ended(*_):
    if _started:
        RENDERS.append(time.perf_counter() - _started.pop())


bpy.app.handlers.render_pre.append(_render_started)
bpy.app.handlers.render_post.append(_render_ended)


def process_seconds():
    """Seconds since this process started (its start time in /proc, against the boot clock)."""
    with open("/proc/self/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    started = int(fields[19]) / os.sysconf("SC_CLK_TCK")
    return time.clock_gettime(time.CLOCK_BOOTTIME) - started


def arguments():
    values = sys.argv[sys.argv.index("--") + 1:]
    if len(values) != 4:
        sys.exit("eevee_orbit.py: expected 4 arguments after --, got %d" % len(values))
    engines = {"still": ("CYCLES", "BLENDER_EEVEE"), "still-cycles": ("CYCLES",), "still-eevee": ("BLENDER_EEVEE",)}
    if values[2] in engines:
        return {"scene": values[0], "output": values[1], "still": int(values[3]), "engines": engines[values[2]]}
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
    """The animation's seconds and the mean of Blender's own time of its frames after the first
    (the first frame of each render call sets the engine up: twice a later one's time)."""
    scene.frame_start = 1
    scene.frame_end = frames
    scene.render.filepath = os.path.join(output, "frame_")
    del RENDERS[:]
    started = time.perf_counter()
    bpy.ops.render.render(animation=True, scene=scene.name)
    seconds = time.perf_counter() - started
    frames = RENDERS[1:] if len(RENDERS) > 1 else RENDERS
    return seconds, sum(frames) / max(1, len(frames))


def render_call(scene, samples):
    """One render call of the still to its file: its seconds and Blender's own time of it."""
    if scene.render.engine == "CYCLES":
        scene.cycles.device = "CPU"
        scene.cycles.samples = samples
        scene.cycles.use_denoising = False
    else:
        scene.eevee.taa_render_samples = samples
        scene.eevee.use_ssr = True
    del RENDERS[:]
    started = time.perf_counter()
    bpy.ops.render.render(write_still=True, scene=scene.name)
    return time.perf_counter() - started, sum(RENDERS)


def stills(scene, samples, engines, output):
    scene.render.resolution_x = 1920
    scene.render.resolution_y = 1080
    scene.frame_set(1)
    for engine in engines:
        scene.render.engine = engine
        scene.render.filepath = os.path.join(output, "still_%s.png" % engine.lower())
        first, own = render_call(scene, samples)
        process = process_seconds()
        # Cycles keeps nothing from one call to the next (its kernels stay loaded, a tenth of a
        # second; its hierarchy is built again): its second call is its first.
        later = render_call(scene, samples)[0] if engine != "CYCLES" else first
        name = "cycles" if engine == "CYCLES" else "eevee"
        print("vistrel-still engine=%s samples=%d seconds=%.3f first=%.3f own=%.3f process=%.3f"
              % (name, samples, later, first, own, process), flush=True)


def main():
    a = arguments()
    scene = bpy.context.scene
    setting_up(scene, a.get("long", 1))
    bpy.ops.import_scene.gltf(filepath=a["scene"])
    if "still" in a:
        stills(scene, a["still"], a["engines"], a["output"])
        return
    for reflections in (1, 0):
        scene.eevee.use_ssr = bool(reflections)
        animation_seconds(scene, 1, a["output"])
        times = {}
        for frames in (a["short"], a["long"]):
            # The shorter of two runs: a busy machine slows one now and then.
            times[frames] = min(animation_seconds(scene, frames, a["output"]) for _ in range(2))
            print("vistrel-eevee reflections=%d frames=%d seconds=%.4f own=%.4f"
                  % (reflections, frames, times[frames][0], times[frames][1]), flush=True)
        per_frame = (times[a["long"]][0] - times[a["short"]][0]) / max(1, a["long"] - a["short"])
        print("vistrel-eevee-frame reflections=%d seconds=%.4f own=%.4f" % (reflections, per_frame, times[a["long"]][1]),
              flush=True)


main()
