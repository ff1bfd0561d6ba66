# The include check itself, on scratch trees made here in WORK_DIR: each
# case's file includes a floor above its own and must be found, by name;
# includes within the floors must not be.
include(${CMAKE_CURRENT_LIST_DIR}/layer_includes.cmake)

# Each case: the scratch file, then the include it holds.
set(breaking_cases
  "scenario/borrow.cpp|board/line_decoder.h"
  "scenario/pause.cpp|link/wait.h"
  "scenario/run.h|session/show_session.h"
  "link/port.cpp|scenario/show.h"
  "board/run.cpp|session/show_session.h"
  "session/view.cpp|ui/main_frame.h"
  "session/remote.cpp|remote/commands.h"
  "remote/window.cpp|app/lumidrop_app.h"
  "ui/settings.cpp|app/lumidrop_app.h"
  "ui/tool.cpp|cli/run_command.h"
  "cli/window.cpp|ui/main_frame.h"
  "cli/entry.cpp|app/lumidrop_app.h")
set(failures "")
foreach(entry ${breaking_cases})
  string(REPLACE "|" ";" case_files "${entry}")
  list(GET case_files 0 scratch)
  list(GET case_files 1 included)
  set(tree ${WORK_DIR}/case)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${scratch} "#include \"scenario/scenario_model.h\"\n#include \"${included}\"\n")
  find_layer_breaches(${tree} breaches count)
  if(NOT breaches MATCHES "${scratch}: #include \"${included}\"")
    string(APPEND failures "  ${scratch} including ${included} was not found: '${breaches}'\n")
  endif()
endforeach()

# A tree whose folders include only their own floor and those below.
set(tree ${WORK_DIR}/clean)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/link/a.cpp "#include \"link/link.h\"\n#include <wx/string.h>\n")
file(WRITE ${tree}/scenario/a.cpp "#include \"scenario/show.h\"\n#include \"lumidrop_version.h\"\n")
file(WRITE ${tree}/board/a.cpp "#include \"scenario/show.h\"\n#include \"link/link.h\"\n")
file(WRITE ${tree}/session/a.cpp "#include \"board/player.h\"\n")
file(WRITE ${tree}/remote/a.cpp "#include \"session/show_session.h\"\n")
file(WRITE ${tree}/ui/a.cpp "#include \"session/show_session.h\"\n#include \"res/images.h\"\n")
file(WRITE ${tree}/app/a.cpp "#include \"ui/main_frame.h\"\n")
file(WRITE ${tree}/cli/a.cpp "#include \"session/show_session.h\"\n")
find_layer_breaches(${tree} breaches count)
if(breaches)
  string(APPEND failures "  includes within the floors were taken for breaches:\n${breaches}")
endif()
if(NOT count EQUAL 8)
  string(APPEND failures "  ${count} files of the clean tree were looked at, not 8\n")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
  message(FATAL_ERROR "The include check missed:\n${failures}")
endif()
list(LENGTH breaking_cases cases)
message(STATUS "The include check finds each of ${cases} includes of a floor above")
