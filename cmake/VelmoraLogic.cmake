# Logic libraries: plain logic that links no widget module (Qt Gui or Widgets), directly or through
# any library it links. Every feature's domain, data and providers are such libraries, and so are
# core, network and the state container: the rule keeps models usable without a screen, and keeps
# storage and encryption code from ever pulling a widget into them.
#
# velmora_add_library(<name> LOGIC ...) marks one (velmora_mark_logic); velmora_finish_targets()
# checks every mark once all targets exist, and configuring stops at a logic library that links
# one. tests/tools/logic_fixture configures a small project with this file alone to show it.

# velmora_mark_logic(<target>): <target> must link no widget module.
function(velmora_mark_logic target)
  set_property(GLOBAL APPEND PROPERTY VELMORA_LOGIC_TARGETS ${target})
endfunction()

# Sets <out> to the first of Qt6::Gui and Qt6::Widgets that <target> links, directly or through
# other targets, or to "" when it links neither.
function(_velmora_gui_dependency target out)
  set(queue ${target})
  set(seen "")
  set(path_${target} "${target}")
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Gui" OR current STREQUAL "Qt6::Widgets")
      set(${out} "${current}" PARENT_SCOPE)
      return()
    endif()
    set(links "")
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(item IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(item MATCHES "^::@" OR item MATCHES "\\$<" OR NOT TARGET "${item}")
        continue()
      endif()
      list(APPEND queue "${item}")
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Stops configuring: <target> is a logic library that links <gui>.
function(_velmora_refuse_logic target gui)
  message(FATAL_ERROR "${target} is a logic library (LOGIC) but links ${gui}, directly or "
                      "through one of its dependencies. Move the code that needs it into a "
                      "library of the user interface.")
endfunction()

# velmora_check_logic_targets(): configuring stops at the first marked library that links Qt Gui
# or Widgets. velmora_finish_targets() does the same while it visits every target.
function(velmora_check_logic_targets)
  get_property(logic GLOBAL PROPERTY VELMORA_LOGIC_TARGETS)
  foreach(target IN LISTS logic)
    _velmora_gui_dependency(${target} gui)
    if(gui)
      _velmora_refuse_logic(${target} ${gui})
    endif()
  endforeach()
endfunction()
