# The floors of the code and the folders each may include: a folder includes
# only folders on the floors below it (and itself). The front ends stand on
# the whole core; the window's ui/ is a view and never reaches the program's
# entry in app/.
set(LAYER_FOLDERS link scenario board session remote res ui app cli)
set(LAYER_ALLOWS_link link)
set(LAYER_ALLOWS_scenario scenario)
set(LAYER_ALLOWS_board board scenario link)
set(LAYER_ALLOWS_session session board scenario link)
set(LAYER_ALLOWS_remote remote session board scenario link)
set(LAYER_ALLOWS_res res)
set(LAYER_ALLOWS_ui ui res remote session board scenario link)
set(LAYER_ALLOWS_app app ui res remote session board scenario link)
set(LAYER_ALLOWS_cli cli remote session board scenario link)

# Sets `result` to one line per include of a folder that the including
# file's floor may not include, "folder/file: #include ...", and `count` to
# the number of files looked at.
function(find_layer_breaches source_dir result count)
  set(breaches "")
  set(checked 0)
  foreach(folder ${LAYER_FOLDERS})
    file(GLOB_RECURSE files ${source_dir}/${folder}/*.cpp ${source_dir}/${folder}/*.h)
    foreach(file ${files})
      math(EXPR checked "${checked} + 1")
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
      foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*" "\\1" target
          "${line}")
        list(FIND LAYER_FOLDERS ${target} known)
        list(FIND LAYER_ALLOWS_${folder} ${target} allowed)
        if(known GREATER -1 AND allowed EQUAL -1)
          file(RELATIVE_PATH name ${source_dir} ${file})
          string(APPEND breaches "  ${name}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${result} "${breaches}" PARENT_SCOPE)
  set(${count} ${checked} PARENT_SCOPE)
endfunction()
