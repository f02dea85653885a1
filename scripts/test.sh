#!/usr/bin/env bash
# Installs what is missing, checks the style, builds everything and runs every test; prints how
# long each phase took and the slowest tests, and names the tests that took longer than 30 s (150 s
# under the sanitizers): on a loaded machine a test's time follows the load, so that is a warning
# to look at, not a failure; speed goals live in the benchmarks. A test that hangs is ended at the
# build's VISTREL_TEST_TIMEOUT (120 s; 300 s under the sanitizers).
# VISTREL_SANITIZE=1 builds and tests with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: test.sh
Installs the Debian packages that are missing, checks the style of the C++ files, builds the
development build into build/ (libraries at -O1 with assertions) and runs every test through
ctest under Xvfb with openbox; prints each phase's time and the slowest tests. This is what CI
runs (.ci/run).

Options:
  -h, --help  show this text and end
  --version   show the version and end
Environment:
  VISTREL_SANITIZE=1  build and test with the sanitizers in build-sanitize/
TEXT
}
source "$(dirname "$0")/options.sh"
vistrel_options test.sh 0 "$@"
source "$(dirname "$0")/env.sh"

run_start=$(date +%s)
"$VISTREL_ROOT/scripts/setup-packages.sh"
setup_end=$(date +%s)

build_dir="$VISTREL_ROOT/build"
cmake_args=()
slow_limit=30
if [ "${VISTREL_SANITIZE:-0}" = "1" ]; then
  build_dir="$VISTREL_ROOT/build-sanitize"
  slow_limit=150
  cmake_args+=(-DVISTREL_SANITIZE=ON)
  # quarantine_size_mb: the quarantine of freed blocks counts the bytes asked for, not the memory a
  # block takes. The software device's draw threads allocate and free many blocks of 192 bytes
  # aligned to 4096, each of which takes more than a page: the default quarantine of 256 MiB of
  # them grew a renderer past 7 GiB within its first frames of traced light, still rising, where
  # the plain build stays under 1.1 GiB through a still; with 16 MiB the still peaks at 2.2 GiB.
  # intercept_tls_get_addr=0: the run-time guesses the extent of a thread's block of a loaded
  # library's thread-local storage from two words before it that glibc no longer writes; a block 16
  # bytes into a page hands the leak check at exit a range of garbage, and its tracer dies on it
  # ("Tracer caught signal 11") after the test has passed (testsupport/SanitizerDefaults.cpp).
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:intercept_tls_get_addr=0}"
  # print_suppressions=0: the programs the tests start would end their standard error with the list
  # of suppressions used, which the tests read as the program's own output.
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$VISTREL_ROOT/testsupport/lsan.supp:print_suppressions=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi

# How many jobs the machine's memory bears at $1 MiB each, at most one a core: under the sanitizers
# a compilation or a test takes several times its plain memory, and the machine may be shared.
# A sanitized compilation took up to 2.5 GiB. With a test a core, the sanitized tests took 22 GiB
# side by side where the window tests start the studio with its host (a studio up to 1.5 GiB), and
# the machine's available memory fell to 0.2 GiB.
jobs_for_memory() {
  local available
  available=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
  local jobs=$((available / $1))
  jobs=$((jobs < 1 ? 1 : jobs))
  echo $((jobs < $(nproc) ? jobs : $(nproc)))
}

format_status=0
"$VISTREL_ROOT/scripts/check-format.sh" || format_status=$?
style_end=$(date +%s)

if [ "${VISTREL_SANITIZE:-0}" = "1" ]; then
  vistrel_configure "$build_dir" "${cmake_args[@]}"
  cmake --build "$build_dir" -- -j "$(jobs_for_memory 3072)"
else
  vistrel_build "$build_dir" "${cmake_args[@]}"
fi
build_end=$(date +%s)

limit=$(sed -n 's/^VISTREL_TEST_TIMEOUT:STRING=//p' "$build_dir/CMakeCache.txt")
ctest_log="$build_dir/Testing/ctest-output.txt"
warm_log="$build_dir/Testing/ctest-shader-cache.txt"
again_log="$build_dir/Testing/ctest-again.txt"
mkdir -p "$(dirname "$ctest_log")"
rm -f "$again_log"
test_status=0
# ctest's result lines: "  12/345 Test  #67: Suite.Case ......   Passed    1.23 sec"; printed as
# "67 1.23 Suite.Case Passed" (the number, the seconds, the name, the result's first word).
results() {
  sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#([0-9]+): ([^ ]+) .*[ *]([A-Za-z]+)[^*]* +([0-9]+\.[0-9]+) sec$/\1 \4 \2 \3/p' "$@"
}
# The software device compiles the renderer's pipelines on the processor (the tracing ones some
# seconds each) into the tests' shared Mesa shader cache. Run side by side from an empty cache,
# every test that traces compiled them at once and took several times as long; so the tests that
# bring most of the pipelines run first, two at a time (the detail level case brings the Medium
# and Low levels' pipelines, and the glass at the Medium level its transparent surfaces' there; the
# masked board's cases the masked materials' and both tracers' mask tests; the white styles' cases
# their tracer's and probe grid's variants; the grid that follows the viewer its moving grid's,
# the roof lit by the grid alone the grid's shading of the view; the path-space filtering case its
# filter's; a world arriving in an empty one its frames lit by the sky alone; the variance-guided
# filter's case and a capture frame the capture filter's passes; the lights' second top level its
# light pass; the second bounce's case the paths that go on, the swaying view's the reflections'
# temporal pass; the wind's cases the swaying vegetation's raster variants with either texture
# table and its compute pass; the horizon plate's case the pipelines of a device that does not
# ray-trace, with the sky's; the loading screen over a textured model's arrival the pipelines of
# such a scene without tracing, and of the frames under the screen). The window tests, which start
# side by side, share one set of shaders and the SPIR-V folder they compile into: a few of them
# fill both first, and the glass seen through the exported interface the pipelines of its scenes;
# the studio's textured material and the main job's house those of textured scenes, whose traced
# hits read their texels; the studio's placed light those of a spot light at night. A compilation
# keeps one core busy: two of these tests side by side filled the cache in 323 s on two cores
# where one after the other took 448 s. Of a fixture whose cases run the same pipelines only one case
# is here: the textured wall's two software cases side by side compiled the same tracer twice.
# Then the rest run on every core (under the sanitizers as many as the memory bears). Each test
# runs once; the first ones' times include the compilations, so those that took longer than the
# limit or ran out of time there run once more after the rest, and that run counts for them.
warm_jobs=$(($(nproc) < 2 ? $(nproc) : 2))
warm_tests='^(AlphaOcclusionTest\.TheDebugView.*|Tracers/AlphaReflectionTest\..*(WithWall|MediumLevel.*)|'
warm_tests+='Tracers/ProbeGridRoomTracerTest\.(TheProbesInTheRoom|InTheWhiteStyles|TheGridFollowsTheViewer|TheRoofLit).*|'
warm_tests+='Tracers/GlobalIlluminationLightmapTracerTest\.|'
warm_tests+='GlobalIlluminationTest\.(TheDetailLevels|BelowTheHighestMode|WithPathSpaceFiltering).*|'
warm_tests+='RendererTest\.TheHorizonPlate.*|RendererOverlaysTest\.TheLoadingScreenStays.*|SceneLighting\.GlassOfABlending.*|AreaSelection\.TwoClicks.*|'
warm_tests+='Boards/GlobalIlluminationMaskTest\..*/(Hardware|Software|SoftwareBindless) |'
warm_tests+='Boards/TransparentGeometryGiTest\..*/HardwareTransparentBoard(LeftOut)? |'
warm_tests+='Tracers/ProbeGridSplitTextureWallTracerTest\..*/Hardware|Tracers/GlobalIlluminationTexelTest\..*/HardwareWholeModels|'
warm_tests+='Tracers/GlobalIlluminationTracerTest\.InTheWhiteStyles.*|Tracers/WorldArrivalGiTest\.TheArrivingWorld.*|'
warm_tests+='GiVarianceFilterTest\..*|GlobalIlluminationTest\.ACaptureFrame.*|Tracers/ProbeGridTexturedWallTracerTest\.AWhiteWall.*/Software|'
warm_tests+='SunShadowCullingTest\.TheModelsInALightsReach.*|Tracers/GlobalIlluminationBounceTest\..*|'
warm_tests+='Tracers/GlobalIlluminationRoughMetalTracerTest\.WhileTheViewSwaysTheAccumulated.*|'
warm_tests+='TextureKinds/RendererWindTest\..*|RayTracedLightsTest\.TheWindSways.*|'
warm_tests+='EditingGizmo\.DraggingTheCentre.*|AuxRenderableBounds\..*|AnnotationPicking\.AClick.*|'
warm_tests+='StudioLibrariesInHost\.AnImageChosen.*|StudioPanelsInHost\.ALightPlaced.*|MainJob\.RunsEndToEnd.*)'
# -noreset: the X server must not reset when its last client leaves, or a test connecting at that
# moment is refused. openbox manages the display as a person's desktop would. --timeout covers the
# tests that set no TIMEOUT of their own.
run_ctest() {
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$VISTREL_ROOT/scripts/with-window-manager.sh" \
    ctest --test-dir "$build_dir" --output-on-failure --timeout "$limit" "$@" 2>&1
}
warm_status=0
run_ctest -R "$warm_tests" -j "$warm_jobs" | tee "$warm_log" || warm_status=$?
warm_end=$(date +%s)
test_jobs=$(nproc)
if [ "${VISTREL_SANITIZE:-0}" = "1" ]; then
  test_jobs=$(jobs_for_memory 2048)
fi
echo "The other tests, $test_jobs at a time (the machine's load: $(cut -d' ' -f1-3 /proc/loadavg))"
run_ctest -E "$warm_tests" -j "$test_jobs" | tee "$ctest_log" || test_status=$?
# The first ones that failed other than by running out of time fail the run; the slow ones and
# those that ran out of time run again.
again=$(results "$warm_log" | awk -v limit="$slow_limit" '$4 == "Timeout" || ($4 == "Passed" && $2 + 0 > limit + 0) { print $1 }')
failed_first=$(results "$warm_log" | awk '$4 != "Passed" && $4 != "Timeout"' | wc -l)
if [ "$warm_status" -ne 0 ] && { [ "$failed_first" -ne 0 ] || [ -z "$again" ]; }; then
  test_status=$warm_status
fi
if [ -n "$again" ]; then
  echo
  echo "Again, with the pipelines compiled: $(results "$warm_log" | awk -v limit="$slow_limit" \
    '$4 == "Timeout" || ($4 == "Passed" && $2 + 0 > limit + 0) { printf "%s%s (%s s)", sep, $3, $2; sep = ", " }')"
  run_ctest -I "0,0,0,$(echo $again | tr ' ' ',')" -j "$warm_jobs" | tee "$again_log" || test_status=$?
fi
test_end=$(date +%s)

# Each test's time from its last run.
times=$( (
  [ ! -f "$again_log" ] || results "$again_log"
  results "$warm_log" "$ctest_log"
) | awk '!seen[$1]++ { print $2, $3 }' | sort -rn)
echo
echo "The 15 slowest tests (seconds):"
# awk reads all its input: head would close the pipe early, and pipefail would end the run.
awk 'NR <= 15 { printf "  %7.2f  %s\n", $1, $2 }' <<<"$times"
too_slow=$(echo "$times" | awk -v limit="$slow_limit" '$1 + 0 > limit + 0 { print "  " $2 " (" $1 " s)" }')

echo
echo "Package set-up $((setup_end - run_start)) s, style $((style_end - setup_end)) s," \
  "build $((build_end - style_end)) s, shader cache $((warm_end - build_end)) s, tests $((test_end - warm_end)) s;" \
  "whole run $((test_end - run_start)) s"
ccache --show-stats 2>/dev/null | grep -E "Hits|Misses" | head -3 || true
# The build's log: per output its latest job ("start end mtime output hash", milliseconds); the
# compilations' summed time and the costliest of them, where the build's time goes.
if [ -f "$build_dir/.ninja_log" ]; then
  awk -F'\t' '!/^#/ && $4 ~ /\.(o|gch)$/ { took[$4] = ($2 - $1) / 1000 }
    END { for (output in took) print took[output], output }' "$build_dir/.ninja_log" | sort -rn |
    awk '{ sum += $1; count++; if (NR <= 8) top = top sprintf("  %7.1f  %s\n", $1, $2) }
      END { printf "Compilations: %d, %.0f s summed; the costliest (seconds):\n%s", count, sum, top }'
fi

if [ -n "$too_slow" ]; then
  echo "warning: these tests took longer than $slow_limit s (the machine's load: $(cut -d' ' -f1-3 /proc/loadavg)):" >&2
  echo "$too_slow" >&2
fi
if [ "$test_status" -eq 0 ] && [ "$format_status" -ne 0 ]; then
  echo "the style check failed (see above)" >&2
  exit "$format_status"
fi
exit "$test_status"
