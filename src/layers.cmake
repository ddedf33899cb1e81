# A layer may include only its own headers and those of the targets it links.
# plumvane_check_layers(targets...) makes each target's build run that check
# over its sources first, so an include of an upper layer fails the build.

set(PLUMVANE_LAYER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/checklayers.cmake CACHE INTERNAL "")
set(PLUMVANE_LAYER_ROOT ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")

# Includes that cross a layer and are about to go, as "source|header".
set(PLUMVANE_LAYER_PENDING
  # The link still writes its own message-log lines.
  "link/kavix.cpp|app/logmessage.h"
  CACHE INTERNAL "")

function(plumvane_layer_sources target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(result)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    list(APPEND result ${path})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The targets that `target` links, directly or through others.
function(plumvane_layer_closure target out)
  set(seen ${target})
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(public ${current} INTERFACE_LINK_LIBRARIES)
    if(public)
      list(APPEND links ${public})
    endif()
    foreach(link IN LISTS links)
      if(link MATCHES "::|\\$<" OR NOT TARGET ${link} OR link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      list(APPEND todo ${link})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(plumvane_check_layers)
  # Who owns which header (path below src/) and which generated form.
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      continue()
    endif()
    plumvane_layer_sources(${target} sources)
    foreach(path IN LISTS sources)
      file(RELATIVE_PATH relative ${PLUMVANE_LAYER_ROOT} ${path})
      if(path MATCHES "\\.h$")
        set_property(GLOBAL APPEND PROPERTY PLUMVANE_HEADER_OWNERS "${relative}|${target}")
      elseif(path MATCHES "([^/]+)\\.ui$")
        set_property(GLOBAL APPEND PROPERTY PLUMVANE_HEADER_OWNERS
          "ui_${CMAKE_MATCH_1}.h|${target}")
      endif()
    endforeach()
  endforeach()
  foreach(target IN LISTS ARGN)
    plumvane_layer_sources(${target} sources)
    list(FILTER sources INCLUDE REGEX "\\.(h|cpp)$")
    plumvane_layer_closure(${target} allowed)
    set(input ${CMAKE_CURRENT_BINARY_DIR}/${target}.layers.cmake)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layers.stamp)
    file(CONFIGURE OUTPUT ${input} CONTENT [[
set(target "@target@")
set(root "@PLUMVANE_LAYER_ROOT@")
set(sources "@sources@")
set(allowed "@allowed@")
set(pending "@PLUMVANE_LAYER_PENDING@")
set(stamp "@stamp@")
]] @ONLY)
    get_property(owners GLOBAL PROPERTY PLUMVANE_HEADER_OWNERS)
    file(APPEND ${input} "set(owners \"${owners}\")\n")
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -P ${PLUMVANE_LAYER_SCRIPT}
      DEPENDS ${sources} ${input} ${PLUMVANE_LAYER_SCRIPT}
      COMMENT "Checking the includes of ${target} against its layer"
      VERBATIM)
    add_custom_target(${target}-layers DEPENDS ${stamp})
    add_dependencies(${target} ${target}-layers)
  endforeach()
endfunction()
