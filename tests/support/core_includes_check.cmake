# Fails when a file of the core (scenario/, link/, board/) or of the
# command-line tool (cli/) includes window code from ui/ or app/: both must
# build and run without a window.
file(GLOB_RECURSE core_files
  ${SOURCE_DIR}/scenario/*.cpp ${SOURCE_DIR}/scenario/*.h
  ${SOURCE_DIR}/link/*.cpp ${SOURCE_DIR}/link/*.h
  ${SOURCE_DIR}/board/*.cpp ${SOURCE_DIR}/board/*.h
  ${SOURCE_DIR}/cli/*.cpp ${SOURCE_DIR}/cli/*.h)
set(offending "")
foreach(file ${core_files})
  file(STRINGS ${file} window_includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(ui|app)/")
  foreach(line ${window_includes})
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    string(APPEND offending "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(offending)
  message(FATAL_ERROR "The core includes window code:\n${offending}")
endif()
list(LENGTH core_files count)
message(STATUS "The core includes no window code (${count} files checked)")
