# cmake -DSOURCE=<file> -DDESTINATION=<file> -P CopyIfMissing.cmake
# Copies the file only when the destination does not exist: the program's "Settings.xml" in
# its build folder is the user's to edit, and a later build (after a pull that changed the
# demo's settings) must not write over it. Deleting it brings the demo's back at the next build.
if(NOT SOURCE OR NOT DESTINATION)
    message(FATAL_ERROR "CopyIfMissing.cmake needs -DSOURCE=<file> and -DDESTINATION=<file>")
endif()
if(NOT EXISTS "${DESTINATION}")
    file(COPY_FILE "${SOURCE}" "${DESTINATION}")
    message(STATUS "Copied the demo's settings to ${DESTINATION}")
endif()
