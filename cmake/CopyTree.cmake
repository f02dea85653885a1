# cmake -DSOURCE=<dir> -DDESTINATION=<dir> -P CopyTree.cmake
# Copies a data folder into the installation layout, leaving out its build description and the
# files of console commands, which lie in the installation's root (data/CMakeLists.txt). A file
# is copied when its content differs from the copy's: a file edited back within the second of
# the copy before (a checkout right after an edit) has the same time stamp but not the same text.
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  if(name STREQUAL "CMakeLists.txt" OR name MATCHES "\\.cfg$")
    continue()
  endif()
  get_filename_component(folder ${DESTINATION}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${SOURCE}/${file} ${DESTINATION}/${file} ONLY_IF_DIFFERENT)
endforeach()
