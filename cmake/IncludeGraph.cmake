# What the checks of the tree's includes share (included by CheckLayers.cmake and
# CheckTestOnlyFiles.cmake): where our headers are found, which files are ours, and which of our
# files an #include line names.

# Folders under which our headers are found, as the targets' include roots make them.
set(include_roots
  renderer renderer/api/public core coreservices CommunicationLayer/Sources
  CommunicationLayer/Sources/Include application application/app application/panels application/webservices mainjob plugin plugin/sketchup plugin/export plugin/observers
  plugin/tools plugin/materials plugin/UserStory testsupport commandline filewriting)

# Every C++ file of the tree below ROOT (relative to it): all top folders but the build folders,
# hidden ones and cmake/ (which holds the checks' fixtures).
function(vistrel_cpp_sources root out)
  file(GLOB top_folders RELATIVE ${root} LIST_DIRECTORIES true ${root}/*)
  set(patterns)
  foreach(folder IN LISTS top_folders)
    if(IS_DIRECTORY ${root}/${folder} AND NOT folder MATCHES "^(build|\\.|cmake$)")
      foreach(extension h hpp cpp inc)
        list(APPEND patterns ${root}/${folder}/*.${extension})
      endforeach()
    endif()
  endforeach()
  file(GLOB_RECURSE sources RELATIVE ${root} ${patterns})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The files of ours (relative to ROOT, as written under the include roots) that the include of
# HEADER in a file of SOURCE_DIR may mean: beside the file for a quoted name, then under every
# include root. Empty for a header outside our tree.
function(vistrel_include_candidates root source_dir quote header out)
  set(candidates)
  if(quote STREQUAL "\"" AND EXISTS ${root}/${source_dir}/${header})
    list(APPEND candidates ${source_dir}/${header})
  endif()
  # Where a name is found under the include roots is looked up once per name: most includes
  # name the same few hundred headers, and each look asks the file system once per root.
  get_property(looked_up GLOBAL PROPERTY "rooted:${header}" SET)
  if(NOT looked_up)
    set(rooted)
    foreach(include_root IN LISTS include_roots)
      if(EXISTS ${root}/${include_root}/${header} AND NOT IS_DIRECTORY ${root}/${include_root}/${header})
        list(APPEND rooted ${include_root}/${header})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY "rooted:${header}" "${rooted}")
  endif()
  get_property(rooted GLOBAL PROPERTY "rooted:${header}")
  list(APPEND candidates ${rooted})
  set(${out} ${candidates} PARENT_SCOPE)
endfunction()
