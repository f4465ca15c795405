# The library layering, declared once by the order of the folders (VERIMO_FOLDERS in the
# top-level CMakeLists.txt) and held by the layout check (LayoutCheck.cmake, ctest -L layout).
#
# verimo_layout_order(<file> FOLDERS <folder...> WIDGETS_FROM <folder>
#                     NETWORK <library> NETWORK_WINDOWS <folder glob...>)
# Writes "@network|<library>", then the libraries of FOLDERS, bottom first, one a line:
# "<library>|<folder>|<rule>", where rule is "model" below WIDGETS_FROM, "widgets" from
# it on, "windows" for a widget library whose folder matches one of NETWORK_WINDOWS (a *
# stands for one folder name) and "tools" for the test peers and tools under tools/.
# The libraries of one folder follow the order of its add_subdirectory calls, its own
# libraries last. A library of a device family (verimo_device_families) carries its
# family as a fourth field, and each pair a family may link "@extends|<family>|<base>".
# Call it after the folders are added.
function(verimo_layout_order file)
  cmake_parse_arguments(ARG "" "WIDGETS_FROM;NETWORK" "FOLDERS;NETWORK_WINDOWS" ${ARGN})
  set(window_patterns)
  foreach(glob IN LISTS ARG_NETWORK_WINDOWS)
    string(REPLACE "*" "[^/]+" pattern "${glob}")
    list(APPEND window_patterns "^${pattern}$")
  endforeach()
  set(lines "@network|${ARG_NETWORK}")
  get_property(family_folder GLOBAL PROPERTY VERIMO_FAMILY_FOLDER)
  get_property(family_shared GLOBAL PROPERTY VERIMO_FAMILY_SHARED)
  get_property(family_extends GLOBAL PROPERTY VERIMO_FAMILY_EXTENDS)
  foreach(pair IN LISTS family_extends)
    string(REPLACE ":" "|" pair "${pair}")
    string(APPEND lines "\n@extends|${pair}")
  endforeach()
  set(widgets FALSE)
  foreach(folder IN LISTS ARG_FOLDERS)
    if(folder STREQUAL ARG_WIDGETS_FROM)
      set(widgets TRUE)
    endif()
    set(dir ${PROJECT_SOURCE_DIR}/${folder})
    if(NOT EXISTS ${dir}/CMakeLists.txt)
      continue()
    endif()
    _verimo_layout_libraries(${dir} libraries)
    foreach(library IN LISTS libraries)
      get_target_property(source_dir ${library} SOURCE_DIR)
      file(RELATIVE_PATH library_folder ${PROJECT_SOURCE_DIR} ${source_dir})
      set(rule model)
      if(library_folder MATCHES "^tools/")
        set(rule tools)
      elseif(widgets)
        set(rule widgets)
        foreach(pattern IN LISTS window_patterns)
          if(library_folder MATCHES "${pattern}")
            set(rule windows)
          endif()
        endforeach()
      endif()
      set(family "")
      if(family_folder AND library_folder MATCHES "^${family_folder}/([^/]+)")
        if(NOT CMAKE_MATCH_1 IN_LIST family_shared)
          set(family ${CMAKE_MATCH_1})
        endif()
      endif()
      string(APPEND lines "\n${library}|${library_folder}|${rule}|${family}")
    endforeach()
  endforeach()
  file(WRITE ${file} "${lines}\n")
endfunction()

# verimo_device_families(FOLDER <folder> SHARED <name...> EXTENDS <family>:<base>...)
# Declares the family rule the layout check holds: every library in <folder>/<name> and
# below it belongs to the family <name>, but for the SHARED folders (the layers the
# families build on). A family's library links another family's only where EXTENDS
# names the pair: the family derives from that family's model or windows.
function(verimo_device_families)
  cmake_parse_arguments(ARG "" "FOLDER" "SHARED;EXTENDS" ${ARGN})
  set_property(GLOBAL PROPERTY VERIMO_FAMILY_FOLDER ${ARG_FOLDER})
  set_property(GLOBAL PROPERTY VERIMO_FAMILY_SHARED ${ARG_SHARED})
  set_property(GLOBAL PROPERTY VERIMO_FAMILY_EXTENDS ${ARG_EXTENDS})
endfunction()

# The libraries made in dir and below it: sub-folders first, in the order they were added.
function(_verimo_layout_libraries dir out)
  set(result)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _verimo_layout_libraries(${sub} sub_libraries)
    list(APPEND result ${sub_libraries})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
      list(APPEND result ${target})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Asks CMake for the code model (the target link graph the layout check reads). CMake
# reads the query when it starts, so this serves the next run; test.sh asks before its
# first run.
function(verimo_layout_query)
  file(WRITE ${CMAKE_BINARY_DIR}/.cmake/api/v1/query/codemodel-v2 "")
endfunction()
