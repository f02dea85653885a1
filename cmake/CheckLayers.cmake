# cmake -DROOT=<checkout> [-DTABLE=<layers.txt>] -P CheckLayers.cmake
# Checks every #include of our own headers against the layer table (cmake/layers.txt): a source
# file may include headers of its own folder and of the folders its row names, nothing else of
# ours. Headers outside our tree (system, Qt, Vulkan, ...) are not checked. Also checks that the
# table itself has no cycle. Exits with an error listing every offending line.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED TABLE)
  set(TABLE ${ROOT}/cmake/layers.txt)
endif()

# Folders under which our headers are found, as the targets' include roots make them.
set(include_roots
  renderer renderer/api/public core coreservices CommunicationLayer/Sources
  CommunicationLayer/Sources/Include application plugin testsupport commandline)

# --- the table --------------------------------------------------------------------------------
file(STRINGS ${TABLE} table_lines)
set(layers)
foreach(line IN LISTS table_lines)
  if(line MATCHES "^[ \t]*#" OR line MATCHES "^[ \t]*$")
    continue()
  endif()
  if(NOT line MATCHES "^([^: \t]+):(.*)$")
    message(FATAL_ERROR "layers table: cannot read the row '${line}'")
  endif()
  set(layer ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" uses)
  separate_arguments(uses UNIX_COMMAND "${uses}")
  list(APPEND layers ${layer})
  string(MAKE_C_IDENTIFIER "${layer}" id)
  set(uses_${id} ${uses})
endforeach()
# Longest folders first, so that renderer/api/public wins over renderer/api.
list(SORT layers COMPARE STRING ORDER DESCENDING)

# The layer a path (relative to ROOT) belongs to, or "" when it belongs to none.
function(layer_of path out)
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${layer}/")
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(errors)

# The table has no cycle: repeatedly drop the layers whose uses are all dropped already.
set(remaining ${layers})
set(done)
while(remaining)
  set(progress FALSE)
  foreach(layer IN LISTS remaining)
    string(MAKE_C_IDENTIFIER "${layer}" id)
    set(ready TRUE)
    foreach(used IN LISTS uses_${id})
      if(NOT used IN_LIST layers)
        list(APPEND errors "layers table: ${layer} names ${used}, which has no row")
      elseif(NOT used IN_LIST done)
        set(ready FALSE)
      endif()
    endforeach()
    if(ready)
      list(APPEND done ${layer})
      list(REMOVE_ITEM remaining ${layer})
      set(progress TRUE)
    endif()
  endforeach()
  if(NOT progress)
    list(JOIN remaining ", " cycle)
    list(APPEND errors "layers table: these rows reach each other in a cycle: ${cycle}")
    break()
  endif()
endwhile()

# --- the includes -----------------------------------------------------------------------------
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/renderer/*.h ${ROOT}/renderer/*.hpp ${ROOT}/renderer/*.cpp ${ROOT}/renderer/*.inc
  ${ROOT}/core/*.h ${ROOT}/core/*.cpp ${ROOT}/core/*.inc
  ${ROOT}/coreservices/*.h ${ROOT}/coreservices/*.cpp
  ${ROOT}/CommunicationLayer/*.h ${ROOT}/CommunicationLayer/*.cpp
  ${ROOT}/application/*.h ${ROOT}/application/*.cpp
  ${ROOT}/plugin/*.h ${ROOT}/plugin/*.cpp
  ${ROOT}/mainjob/*.h ${ROOT}/mainjob/*.cpp
  ${ROOT}/commandline/*.h ${ROOT}/commandline/*.cpp)

set(checked 0)
foreach(source IN LISTS sources)
  layer_of("${source}" own)
  if(own STREQUAL "")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${own}" id)
  set(allowed ${own} ${uses_${id}})
  get_filename_component(source_dir "${source}" DIRECTORY)
  if(source MATCHES "/tests/")
    list(APPEND allowed testsupport)
    string(REGEX REPLACE "/tests/.*$" "/tests" tests_dir "${source}")
    list(APPEND allowed ${tests_dir})
  endif()
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(include_line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*$" "\\1;\\2" parsed "${include_line}")
    list(GET parsed 0 quote)
    list(GET parsed 1 header)
    set(candidates)
    if(quote STREQUAL "\"" AND EXISTS ${ROOT}/${source_dir}/${header})
      list(APPEND candidates ${source_dir}/${header})
    endif()
    foreach(include_root IN LISTS include_roots)
      if(EXISTS ${ROOT}/${include_root}/${header} AND NOT IS_DIRECTORY ${ROOT}/${include_root}/${header})
        list(APPEND candidates ${include_root}/${header})
      endif()
    endforeach()
    if(NOT candidates)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    # Allowed when any header it may name is in an allowed folder (a name found in two roots is
    # taken the kind way).
    set(ok FALSE)
    set(found_layers)
    foreach(candidate IN LISTS candidates)
      file(REAL_PATH ${ROOT}/${candidate} real)
      file(RELATIVE_PATH candidate ${ROOT} ${real})
      if(candidate MATCHES "^testsupport/")
        set(target_layer testsupport)
      elseif(DEFINED tests_dir AND source MATCHES "/tests/" AND candidate MATCHES "^${tests_dir}/")
        set(target_layer ${tests_dir})
      else()
        layer_of("${candidate}" target_layer)
      endif()
      if(target_layer STREQUAL "" OR target_layer IN_LIST allowed)
        set(ok TRUE)
      endif()
      list(APPEND found_layers ${target_layer})
    endforeach()
    if(NOT ok)
      list(JOIN found_layers " or " found)
      list(APPEND errors "${source}: includes \"${header}\" of ${found}, which ${own} may not use")
    endif()
  endforeach()
  unset(tests_dir)
endforeach()

if(errors)
  list(LENGTH errors count)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "${count} include(s) against the layers (see cmake/layers.txt):\n  ${text}")
endif()
message(STATUS "layers: ${checked} includes of our own headers follow the table")
