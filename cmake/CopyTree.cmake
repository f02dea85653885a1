# cmake -DSOURCE=<dir> -DDESTINATION=<dir> -P CopyTree.cmake
# Copies a data folder into the installation layout, leaving out its build description.
file(COPY ${SOURCE}/ DESTINATION ${DESTINATION} PATTERN CMakeLists.txt EXCLUDE)
