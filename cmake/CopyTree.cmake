# cmake -DSOURCE=<dir> -DDESTINATION=<dir> -P CopyTree.cmake
# Copies a data folder into the installation layout, leaving out its build description and the
# files of console commands, which lie in the installation's root (data/CMakeLists.txt).
file(COPY ${SOURCE}/ DESTINATION ${DESTINATION} PATTERN CMakeLists.txt EXCLUDE PATTERN *.cfg EXCLUDE)
