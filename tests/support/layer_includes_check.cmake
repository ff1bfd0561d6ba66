# Fails when a file of the source tree includes a folder above its own
# floor (tests/support/layer_includes.cmake lists the floors).
include(${CMAKE_CURRENT_LIST_DIR}/layer_includes.cmake)
find_layer_breaches(${SOURCE_DIR} breaches count)
if(breaches)
  message(FATAL_ERROR "Includes of a floor above:\n${breaches}")
endif()
message(STATUS "Every include stays on its floor or below (${count} files checked)")
