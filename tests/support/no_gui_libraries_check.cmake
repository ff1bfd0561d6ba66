# Runs the core's link check program and fails when it, or any other program
# given, needs a shared library of the toolkit's GUI part or of the desktop
# (GTK, GDK, X11): those programs must run where there is no display.
# cmake -DREADELF=... -DPROGRAMS="a;b" -P no_gui_libraries_check.cmake
list(GET PROGRAMS 0 link_check)
execute_process(COMMAND ${link_check} RESULT_VARIABLE link_check_result)
if(NOT link_check_result EQUAL 0)
  message(FATAL_ERROR "${link_check} failed: ${link_check_result}")
endif()
set(offending "")
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic
    RESULT_VARIABLE readelf_result)
  if(NOT readelf_result EQUAL 0)
    message(FATAL_ERROR "${READELF} cannot read ${program}")
  endif()
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
  foreach(library ${needed})
    if(library MATCHES "wx_gtk|wx_x11|libgtk|libgdk|libX11|wx_.*_core")
      string(APPEND offending "  ${program}: ${library}\n")
    endif()
  endforeach()
endforeach()
if(offending)
  message(FATAL_ERROR "Programs of the core need GUI libraries:\n${offending}")
endif()
message(STATUS "No GUI library needed by: ${PROGRAMS}")
