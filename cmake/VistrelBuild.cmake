# Build settings shared by every target of the project.

option(VISTREL_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VISTREL_WERROR "Treat compiler warnings in our own code as errors" ON)
option(VISTREL_UNITY "Unity builds (fewer, larger translation units)" ON)
option(VISTREL_BUILD_TESTS "Build the tests" ON)
option(VISTREL_BUILD_BENCHMARKS "Build the benchmarks" ON)
option(VISTREL_FUZZ "Build the fuzz targets with clang's libFuzzer (configure with clang-14)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()
# Assertions stay on in the development build; -O1 -g1 keeps compile times short. The libraries
# at -O0 compiled a tenth faster, 3 % of the whole build's compilations, but the tests took 13 %
# more time, and those that run the renderer's processor work (the camera paths' sampling, the
# capture's hierarchy) up to 25 times as long.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1")

# ccache unless the configuration names a launcher of its own (-DCMAKE_CXX_COMPILER_LAUNCHER=...).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra)
if(VISTREL_WERROR)
  add_compile_options(-Werror)
endif()

if(VISTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The instrumentation makes g++ 12 see uninitialised values and out-of-bounds accesses inside
  # the standard library (regex, string) that are not there.
  add_compile_options(-Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow)
endif()

# Undefined behaviour ends the fuzz target like a crash, so that libFuzzer keeps the input and the
# run counts it as a finding (recovered, it would only be printed). Pointer overflow alone stays
# recoverable, so that the run-time's suppressions (testsupport/ubsan.supp) can pass over the one
# Debian's RapidJSON 1.1 makes in every writer's first push (its empty stack's null plus an offset);
# scripts/fuzz.sh runs with halt_on_error, so any other report still ends the target.
if(VISTREL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -fsanitize-recover=pointer-overflow)
  add_link_options(-fsanitize=address,undefined)
endif()

# A shared library names every library it uses: undefined symbols are refused when it links.
# Not in the fuzz build: clang links no sanitizer run-time into shared libraries, and their
# instrumentation is resolved by the fuzz target that loads them.
function(vistrel_refuse_undefined_symbols target)
  if(NOT VISTREL_FUZZ)
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
endfunction()

# Unity builds: a target's sources are compiled in batches, so that the headers and the template
# code they share (Vulkan-Hpp, the standard library, GoogleTest) are parsed, instantiated and
# compiled once per batch. A target's UNITY_BUILD_BATCH_SIZE is the most sources of one batch: 96
# for libraries and programs, 48 for test programs (compiled without optimisation, their cost
# mostly the templates every batch instantiates again). On two cores the build is bound by the
# processor time of all its batches, not by the longest one: two batches of a library merged into
# one took a fifth less time than the two apart, two of a test program a quarter less (three,
# 30 %); the whole build's compilations took a tenth less than with 16 and 24. With 96 rather than
# 48 the seven libraries and programs of more than 48 sources (the rendering library in three
# batches instead of six) compiled in 373 s instead of 430 s of processor time, the rest of the
# same build within the machine's noise; their largest batch holds 2.2 GB at its peak. The
# largest test program in two batches of 64 rather than three took 147 s instead of 134 s. The
# batches of a target are made equal in size (vistrel_balance_unity_batches, at the end
# of the configuration), so that no batch of one or two sources pays the shared headers for little.
# A source that cannot share a translation unit with the others sets SKIP_UNITY_BUILD_INCLUSION;
# sources that can share one only among themselves name a set of their own in VISTREL_UNITY_SET
# and are batched apart from the rest of their target.
# Smaller batches rebuild less after a change to one source: configure with smaller sizes for that.
set(VISTREL_UNITY_BATCH_SIZE 96 CACHE STRING "Most sources of one unity batch of a library or program")
set(VISTREL_TEST_UNITY_BATCH_SIZE 48 CACHE STRING "Most sources of one unity batch of a test program")
# g++ collects its garbage first when its heap reaches 1 GiB rather than 128 MiB: a unity batch
# allocates 1.5 to 3 GB over its compilation, and its collections took 6 to 9 % of its time. The
# largest batches of a test program compiled in 8 to 11 % less processor time, those of libraries
# 0 to 10 % less; at their peak they hold 2.3 GB (a test program's, 1.7 GB before) and 1.5 GB (a
# library's, 1.3 GB before).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-heapsize=1048576)
endif()
# Compilations run side by side only as far as the memory free at configure time holds their
# largest batches (2.5 GiB each, a little more than the largest takes): a machine of many cores and
# little memory, or one shared by several builds at once, would otherwise start more of them than
# it can hold. What the kernel counts as available (free memory and the caches it can drop) is read
# where it is given; elsewhere CMake's own count of available memory.
set(vistrel_memory_mib "")
if(EXISTS /proc/meminfo)
  file(STRINGS /proc/meminfo vistrel_available_line REGEX "^MemAvailable:")
  if(vistrel_available_line MATCHES "^MemAvailable: +([0-9]+) kB")
    math(EXPR vistrel_memory_mib "${CMAKE_MATCH_1} / 1024")
  endif()
endif()
if(vistrel_memory_mib STREQUAL "")
  cmake_host_system_information(RESULT vistrel_memory_mib QUERY AVAILABLE_PHYSICAL_MEMORY)
endif()
math(EXPR vistrel_compile_jobs "${vistrel_memory_mib} / 2560")
if(vistrel_compile_jobs LESS 1)
  set(vistrel_compile_jobs 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS vistrel_compile=${vistrel_compile_jobs})
set(CMAKE_JOB_POOL_COMPILE vistrel_compile)
if(VISTREL_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VISTREL_UNITY_BATCH_SIZE})
endif()

# Every build-system target of the folder and the folders below it, into the variable `out`.
function(vistrel_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vistrel_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives the sources after `prefix` the unity groups prefix0, prefix1, ...: the fewest batches of at
# most `size` sources, equal in size to one source, in their order.
function(vistrel_group_unity_batches target size prefix)
  list(LENGTH ARGN count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR batches "(${count} + ${size} - 1) / ${size}")
  set(index 0)
  foreach(source IN LISTS ARGN)
    math(EXPR batch "${index} * ${batches} / ${count}")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${prefix}${batch})
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# Splits the unity sources of every target into the fewest batches of at most its
# UNITY_BUILD_BATCH_SIZE sources, equal in size to one source, in the order of its sources
# (CMake's own batching fills each batch and leaves the rest to the last). Runs once every folder
# has added its targets and sources; a target that groups its sources itself (UNITY_BUILD_MODE
# GROUP) keeps its groups.
function(vistrel_balance_unity_batches)
  vistrel_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(type ${target} TYPE)
    if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(mode ${target} UNITY_BUILD_MODE)
    if(mode STREQUAL "GROUP")
      continue()
    endif()
    get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
    if(NOT size OR size LESS 1)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    # The target's sources, and those of each set apart (named by VISTREL_UNITY_SET).
    set(unity_sets)
    set(unity_sources)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cxx|cc)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(skip)
        continue()
      endif()
      get_source_file_property(unity_set ${source} TARGET_DIRECTORY ${target} VISTREL_UNITY_SET)
      if(unity_set)
        if(NOT unity_set IN_LIST unity_sets)
          list(APPEND unity_sets ${unity_set})
          set(unity_sources_${unity_set})
        endif()
        list(APPEND unity_sources_${unity_set} ${source})
      else()
        list(APPEND unity_sources ${source})
      endif()
    endforeach()
    if(NOT unity_sources AND NOT unity_sets)
      continue()
    endif()
    vistrel_group_unity_batches(${target} ${size} "" ${unity_sources})
    foreach(unity_set IN LISTS unity_sets)
      vistrel_group_unity_batches(${target} ${size} "${unity_set}_" ${unity_sources_${unity_set}})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  endforeach()
endfunction()
if(VISTREL_UNITY)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vistrel_balance_unity_batches)
endif()

# Every source of a class with Q_OBJECT includes its moc file, which then compiles in that source's
# batch: what AUTOMOC gathers in a target's own moc unit is nothing, or a header's class without a
# source. That unit compiles without the precompiled header, whose loading was nearly all its
# cost: the eight moc units took 3.4 to 3.7 s of processor time with it, 0.8 s without.
function(vistrel_skip_pch_of_moc_units)
  vistrel_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vistrel_skip_pch_of_moc_units)

# The build's graph of our targets, for the check of the links against the layer table
# (CheckLinks.cmake): one line a target, "TARGET|FOLDER|TARGETS IT LINKS", its folder relative to
# the checkout and the targets of ours that it links or takes the objects of, as its properties
# name them (generator expressions included).
function(vistrel_write_link_graph)
  vistrel_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(graph "")
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    set(named)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES SOURCES)
      get_target_property(values ${target} ${property})
      if(values)
        list(APPEND named ${values})
      endif()
    endforeach()
    set(linked)
    foreach(value IN LISTS named)
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+" words "${value}")
      foreach(word IN LISTS words)
        if(NOT word STREQUAL target AND word IN_LIST targets)
          list(APPEND linked ${word})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES linked)
    string(APPEND graph "${target}|${folder}|${linked}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/link-graph.txt "${graph}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vistrel_write_link_graph)

set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Code whose speed neither a test nor a figure depends on is compiled for a quick build in the
# development build: the test programs (most of their cost is GoogleTest's templates), and the
# benchmarks' and fuzz targets' own sources. The benchmarks are measured in an optimised build of
# their own (README), where these options compile nothing differently; here they are built to
# show that they still build, in two thirds of the time. A fuzz target's replay passes its few
# seeds through the reader it links. The code under test, in the libraries, stays optimised.
set(VISTREL_QUICK_COMPILE_OPTIONS -fPIC "$<$<CONFIG:RelWithDebInfo>:-O0;-g0>")
set(VISTREL_TEST_COMPILE_OPTIONS ${VISTREL_QUICK_COMPILE_OPTIONS})
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(vistrel_quick_build ON)
else()
  set(vistrel_quick_build OFF)
endif()

# Precompiled headers, each built once and shared by every target of its kind (GCC takes one only
# into translation units compiled with the same options, which the targets of a kind share):
#   (none)        the standard headers nearly every translation unit pulls in;
#   VULKAN        those and Vulkan-Hpp, for the Vulkan back end and the programs that drive it;
#   QUICK         the standard headers, for the benchmarks and fuzz targets, compiled with the
#                 quick options above (in other builds, the same as the plain kind);
#   QUICK VULKAN  those and Vulkan-Hpp;
#   TEST          the standard headers, GoogleTest and GoogleMock, for test programs;
#   TEST VULKAN   those and Vulkan-Hpp.
# The targets that own them are OBJECT libraries with one empty source.
set(VISTREL_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <filesystem> <functional>
  <map> <memory> <mutex> <optional> <string> <string_view> <unordered_map> <utility> <vector>)
set(VISTREL_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
set(VISTREL_VULKAN_PCH_HEADERS <vulkan/vulkan.hpp>)
# The portability-subset records are declared among Vulkan's provisional extensions; every target
# sees them the same way, so that one precompiled Vulkan-Hpp serves all.
add_compile_definitions(VK_ENABLE_BETA_EXTENSIONS)

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/pch/Empty.cpp CONTENT "")
function(vistrel_add_pch_owner name)
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/pch/Empty.cpp)
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

vistrel_add_pch_owner(vistrel_pch ${VISTREL_PCH_HEADERS})
vistrel_add_pch_owner(vistrel_pch_vulkan ${VISTREL_PCH_HEADERS} ${VISTREL_VULKAN_PCH_HEADERS})
if(vistrel_quick_build AND (VISTREL_BUILD_TESTS OR VISTREL_BUILD_BENCHMARKS))
  vistrel_add_pch_owner(vistrel_pch_quick ${VISTREL_PCH_HEADERS})
  vistrel_add_pch_owner(vistrel_pch_quick_vulkan ${VISTREL_PCH_HEADERS} ${VISTREL_VULKAN_PCH_HEADERS})
  foreach(owner vistrel_pch_quick vistrel_pch_quick_vulkan)
    target_compile_options(${owner} PRIVATE ${VISTREL_QUICK_COMPILE_OPTIONS})
  endforeach()
endif()
# clang refuses a precompiled header made with another default symbol visibility (g++ takes it):
# the plug-in's libraries, which hide their symbols, then share one of their own.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  vistrel_add_pch_owner(vistrel_pch_hidden ${VISTREL_PCH_HEADERS})
  set_target_properties(vistrel_pch_hidden PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endif()

# The precompiled header of the target's kind: vistrel_use_pch(target [TEST|QUICK] [VULKAN]), called
# after the target's CXX_VISIBILITY_PRESET is set; a QUICK target is compiled with the quick
# options. Executables outside the tests that take one are compiled as position-independent code
# like the libraries.
function(vistrel_use_pch target)
  cmake_parse_arguments(P "TEST;QUICK;VULKAN" "" "" ${ARGN})
  set(owner vistrel_pch)
  if(P_TEST)
    set(owner ${owner}_test)
  elseif(P_QUICK)
    target_compile_options(${target} PRIVATE ${VISTREL_QUICK_COMPILE_OPTIONS})
    if(TARGET vistrel_pch_quick)
      set(owner ${owner}_quick)
    endif()
  endif()
  if(P_VULKAN)
    set(owner ${owner}_vulkan)
  endif()
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  if(visibility STREQUAL "hidden" AND TARGET vistrel_pch_hidden)
    if(NOT owner STREQUAL "vistrel_pch")
      message(FATAL_ERROR "${target}: no shared precompiled header for hidden symbols of this kind")
    endif()
    set(owner vistrel_pch_hidden)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND NOT P_TEST)
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
endfunction()

# Adds a subsystem folder when it exists, so that folders can appear one by one.
function(vistrel_add_subdirectory_if_present dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# Static parts of the renderer library: each subsystem registers its library here and
# libVistrelGfx takes all of them whole.
function(vistrel_renderer_module target)
  set_property(GLOBAL APPEND PROPERTY VISTREL_RENDERER_MODULES ${target})
endfunction()

find_package(GTest QUIET)
include(GoogleTest)

if(VISTREL_BUILD_TESTS)
  vistrel_add_pch_owner(vistrel_pch_test ${VISTREL_PCH_HEADERS} ${VISTREL_TEST_PCH_HEADERS})
  vistrel_add_pch_owner(vistrel_pch_test_vulkan
    ${VISTREL_PCH_HEADERS} ${VISTREL_TEST_PCH_HEADERS} ${VISTREL_VULKAN_PCH_HEADERS})
  foreach(owner vistrel_pch_test vistrel_pch_test_vulkan)
    target_compile_options(${owner} PRIVATE ${VISTREL_TEST_COMPILE_OPTIONS})
    target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock)
  endforeach()
endif()

set(VISTREL_TEST_ROOT ${PROJECT_BINARY_DIR}/test-run)
# lavapipe's compiled shaders, shared by every test program: the renderer's pipelines are the
# same in each, so that only the first programs to start a renderer compile them (Mesa's cache
# takes processes that use it at once).
set(VISTREL_TEST_SHADER_CACHE ${VISTREL_TEST_ROOT}/mesa-cache)
file(MAKE_DIRECTORY ${VISTREL_TEST_SHADER_CACHE})
# The renderer's SPIR-V, compiled from GLSL, shared the same way by every test program and by the
# studios and hosts they start: without it each program (and each studio test, whose home is its
# own) compiled every shader it uses again, seconds of a test's processor time.
set(VISTREL_TEST_SPIRV_CACHE ${VISTREL_TEST_ROOT}/spirv-cache)
# The software device in every test run. lavapipe's default of a rasterising thread per core and
# the meshlet split's OpenMP team of as many: the tests' views are a few thousand pixels, and side
# by side those threads' wake-ups cost more than their work; a process with fewer threads also lost
# its share of the processors to the ones with many. GALLIVM_PERF=nopt: lavapipe hands its shaders
# to LLVM without the optimisation passes. Compiling the pipelines was most of the tests' time from
# an empty shader cache (the tracing pipelines took less than half the processor time without the
# passes); the tests' views are small enough that the slower shaders cost little.
set(VISTREL_TEST_DEVICE_ENVIRONMENT LP_NUM_THREADS=2 OMP_NUM_THREADS=2 GALLIVM_PERF=nopt)

# No test may run longer than this (seconds): ctest ends it and fails it, and scripts/test.sh fails
# the run when one took longer. The sanitizers make everything slower.
if(VISTREL_SANITIZE)
  set(VISTREL_TEST_TIMEOUT 300 CACHE STRING "Longest time a test may take (seconds)")
else()
  set(VISTREL_TEST_TIMEOUT 120 CACHE STRING "Longest time a test may take (seconds)")
endif()

# Adds a GoogleTest program whose cases run through ctest.
# Every test runs in a private home and runtime folder, with the shared shader caches, in UTC,
# with C.UTF-8; its session bus address names a socket where no bus answers (a test that needs a
# bus starts its own): without one, libdbus forks to launch a bus, and under AddressSanitizer the
# forked child of a busy process can hang on the allocator's lock.
# testsupport/TestEnvironment.h tells it where its fixtures and the build tree are.
# TIMEOUT may only lower VISTREL_TEST_TIMEOUT.
# VULKAN: its sources use Vulkan-Hpp (precompiled with the rest).
# OWN_DISPLAY: asks the test main for an X server of the process's own (testsupport/OwnDisplay.h),
#   for tests that rest the pointer on their windows.
# ENVIRONMENT: more NAME=value settings for the program's runs (after the common ones).
#   vistrel_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT seconds] [NO_MAIN] [VULKAN]
#                    [OWN_DISPLAY] [ENVIRONMENT NAME=value ...])
function(vistrel_add_test)
  if(NOT VISTREL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "NO_MAIN;VULKAN;OWN_DISPLAY" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT T_SOURCES)
    message(STATUS "${T_NAME}: no test sources yet")
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${VISTREL_TEST_TIMEOUT})
  elseif(T_TIMEOUT GREATER VISTREL_TEST_TIMEOUT)
    message(FATAL_ERROR "${T_NAME}: TIMEOUT ${T_TIMEOUT} is above the longest time a test may take (${VISTREL_TEST_TIMEOUT} s)")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests
    UNITY_BUILD_BATCH_SIZE ${VISTREL_TEST_UNITY_BATCH_SIZE})
  if(T_NO_MAIN)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
  if(VISTREL_SANITIZE)
    target_sources(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport/KeepVulkanLibrariesLoaded.cpp
      ${PROJECT_SOURCE_DIR}/testsupport/SanitizerDefaults.cpp)
    target_link_libraries(${T_NAME} PRIVATE ${CMAKE_DL_LIBS})
  endif()
  target_compile_options(${T_NAME} PRIVATE ${VISTREL_TEST_COMPILE_OPTIONS})
  if(T_VULKAN)
    vistrel_use_pch(${T_NAME} TEST VULKAN)
  else()
    vistrel_use_pch(${T_NAME} TEST)
  endif()
  set(run_root ${VISTREL_TEST_ROOT}/${T_NAME})
  list(JOIN VISTREL_TEST_DEVICE_ENVIRONMENT ";" more_environment)
  string(PREPEND more_environment ";")
  if(T_OWN_DISPLAY)
    string(APPEND more_environment ";VISTREL_TEST_OWN_DISPLAY=1")
  endif()
  foreach(setting IN LISTS T_ENVIRONMENT)
    string(APPEND more_environment ";${setting}")
  endforeach()
  # The environment is set by running each test program through env(1), which also covers the
  # discovery run; ctest's ENVIRONMENT property does not survive gtest_discover_tests intact.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "env;TZ=UTC;LANG=C.UTF-8;LC_ALL=C.UTF-8;HOME=${run_root}/home;XDG_RUNTIME_DIR=${run_root}/xdg;MESA_SHADER_CACHE_DIR=${VISTREL_TEST_SHADER_CACHE};VISTREL_SPIRV_CACHE_DIR=${VISTREL_TEST_SPIRV_CACHE};DBUS_SESSION_BUS_ADDRESS=unix:path=${run_root}/no-session-bus;QT_QPA_PLATFORM=offscreen;VISTREL_TEST_RUN_ROOT=${run_root};VISTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR};VISTREL_BINARY_DIR=${PROJECT_BINARY_DIR};VISTREL_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}${more_environment}")
  set(label_property)
  if(T_LABELS)
    set(label_property LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ${label_property}
  )
  file(MAKE_DIRECTORY ${run_root}/home ${run_root}/xdg)
  file(CHMOD ${run_root}/xdg DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# Adds a Google Benchmark program to bench/; built by the build, never run by the tests.
# VULKAN: its sources use Vulkan-Hpp (precompiled with the standard headers).
#   vistrel_add_benchmark(NAME name SOURCES ... LIBS ... [VULKAN])
# Every benchmark links the shared helpers (bench/CMakeLists.txt); a VULKAN one also the renderer
# benchmarks' device.
function(vistrel_add_benchmark)
  cmake_parse_arguments(B "VULKAN" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} vistrel_bench_support benchmark::benchmark
    benchmark::benchmark_main)
  if(B_VULKAN)
    target_link_libraries(${B_NAME} PRIVATE vistrel_bench_device)
    vistrel_use_pch(${B_NAME} QUICK VULKAN)
  else()
    vistrel_use_pch(${B_NAME} QUICK)
  endif()
endfunction()

# Adds a fuzz target for a reader of outside input: SOURCES define LLVMFuzzerTestOneInput.
# Its seed corpus (build/fuzz-corpus/NAME) is written by the cases of the test program
# SEEDS_FROM that match the GoogleTest filter SEED_FILTER.
# Ordinary builds link the target with a replay driver and run the corpus as a test; with
# VISTREL_FUZZ (scripts/fuzz.sh) it links libFuzzer and fuzzes from that corpus.
#   vistrel_add_fuzzer(NAME name SOURCES ... LIBS ... SEEDS_FROM test_target SEED_FILTER filter)
function(vistrel_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SEEDS_FROM;SEED_FILTER" "SOURCES;LIBS" ${ARGN})
  set(corpus ${PROJECT_BINARY_DIR}/fuzz-corpus/${F_NAME})
  if(VISTREL_FUZZ)
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    set_property(GLOBAL APPEND PROPERTY VISTREL_FUZZERS ${F_NAME})
    return()
  endif()
  if(NOT VISTREL_BUILD_TESTS)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/FuzzReplayMain.cpp)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  vistrel_use_pch(${F_NAME} QUICK)
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  set(run_root ${VISTREL_TEST_ROOT}/${F_NAME})
  file(MAKE_DIRECTORY ${run_root}/home ${run_root}/xdg)
  set(test_env env TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME=${run_root}/home
    XDG_RUNTIME_DIR=${run_root}/xdg VISTREL_TEST_RUN_ROOT=${run_root}
    VISTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR} VISTREL_BINARY_DIR=${PROJECT_BINARY_DIR}
    VISTREL_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR})
  # Cases that only write seeds are fixtures, not tests: they are disabled in their test program
  # and run here, before the replay that needs them.
  add_test(NAME FuzzSeeds.${F_NAME}
    COMMAND ${test_env} $<TARGET_FILE:${F_SEEDS_FROM}> --gtest_filter=${F_SEED_FILTER} --gtest_also_run_disabled_tests)
  set_tests_properties(FuzzSeeds.${F_NAME} PROPERTIES FIXTURES_SETUP fuzz_seeds_${F_NAME})
  add_test(NAME FuzzReplay.${F_NAME} COMMAND ${test_env} $<TARGET_FILE:${F_NAME}> ${corpus})
  set_tests_properties(FuzzReplay.${F_NAME} PROPERTIES FIXTURES_REQUIRED fuzz_seeds_${F_NAME}
    TIMEOUT ${VISTREL_TEST_TIMEOUT})
endfunction()
