# Shared settings and helper functions for every target of the project.

include("${CMAKE_CURRENT_LIST_DIR}/VelmoraLogic.cmake")

# Every target links this: Qt Core and Concurrent, QCoro, the warning flags and the include roots.
# Qt Gui and Widgets are not in it: a target that draws or shows something links them (or a
# library that does), and the build then gives it the widgets precompiled header (see
# velmora_finish_targets below). Nor is Qt Network: only the network backend library and the tests
# that serve over sockets link it, so the program does not load it at start.
add_library(velmora_base INTERFACE)
target_link_libraries(velmora_base INTERFACE
  Qt6::Core Qt6::Concurrent
  QCoro6::Core)
target_compile_options(velmora_base INTERFACE
  -Wall -Wextra -Wpedantic -Winvalid-pch
  $<$<BOOL:${VELMORA_WERROR}>:-Werror>)
target_compile_definitions(velmora_base INTERFACE
  QT_NO_KEYWORDS
  QT_NO_URL_CAST_FROM_STRING
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)
target_include_directories(velmora_base INTERFACE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")

# Qt Test defines the absolute source and build folders of every test. With absolute folders a
# test compiles differently in every checkout and ccache cannot reuse it from another one, so they
# are removed; velmora_add_test defines QT_TESTCASE_SOURCEDIR again as the test's source folder
# relative to the folder CTest runs it in (its build folder), the same in every checkout.
get_target_property(_velmora_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _velmora_test_defs EXCLUDE REGEX "^QT_TESTCASE_(SOURCE|BUILD)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_velmora_test_defs}")

# velmora_use_pch(<target>): the target gets one of the two shared precompiled headers when
# configuring ends (velmora_finish_targets). Every target of the project calls it (the helpers
# below do).
function(velmora_use_pch target)
  set_property(GLOBAL APPEND PROPERTY VELMORA_PCH_TARGETS ${target})
endfunction()

# Unity builds (VELMORA_UNITY_BUILD, on in CI): the sources of a target are compiled a batch at a
# time. A file that clashes with its neighbours (two helpers of one name in anonymous namespaces,
# a `using namespace` that makes a name ambiguous, macros) is listed after UNITY_EXCLUDE and
# compiled on its own.
function(_velmora_unity target)
  if(NOT VELMORA_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH_SIZE})
  if(ARGN)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# velmora_library_name(<out> [<part>]): the name of the library of the current folder, made from
# its path: "velmora_" and the folders below src/ joined with "_", without the "features" folder
# (src/kit/widgets: velmora_kit_widgets; src/features/bookings/domain: velmora_bookings_domain;
# demo_backend: velmora_demo_backend). A folder that holds more than one library adds a <part> to
# the names of the others (src/documents: velmora_documents, velmora_documents_bidi). So a DEPENDS
# line is written from the path of what it needs. scripts/check_library_names.py checks the tree.
function(velmora_library_name out)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "^src/" "" folder "${folder}")
  string(REGEX REPLACE "^features/" "" folder "${folder}")
  string(REPLACE "/" "_" name "velmora_${folder}")
  # ARGC, not ARGV1 alone: an ARGV<n> past the arguments given is inherited from the calling
  # function's scope (velmora_add_library's own arguments).
  if(ARGC GREATER 1 AND NOT "${ARGV1}" STREQUAL "")
    string(APPEND name "_${ARGV1}")
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# velmora_add_library([<name> | PART <part>] [LOGIC] SOURCES ... [DEPENDS ...] [UNITY_EXCLUDE ...])
# One static library per area of the program; every area ends up inside the `app` module. Its name
# comes from its folder (velmora_library_name), with PART for a further library of the folder. A
# name written out must be that name too (scripts/check_library_names.py, run by check-code.sh).
# LOGIC marks a library of plain logic: configuring fails if it links Qt Gui or Widgets, even
# through another library (cmake/VelmoraLogic.cmake). Every feature's domain, data and providers
# library must carry it.
function(velmora_add_library)
  cmake_parse_arguments(ARG "LOGIC" "PART" "SOURCES;DEPENDS;UNITY_EXCLUDE" ${ARGN})
  velmora_library_name(name ${ARG_PART})
  if(ARG_UNPARSED_ARGUMENTS)
    list(POP_FRONT ARG_UNPARSED_ARGUMENTS name)
    if(ARG_UNPARSED_ARGUMENTS OR ARG_PART)
      message(FATAL_ERROR "velmora_add_library(${name} ...): give a name or PART, and nothing else "
                          "before the keywords (${ARG_UNPARSED_ARGUMENTS}).")
    endif()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC velmora_base ${ARG_DEPENDS})
  velmora_use_pch(${name})
  _velmora_unity(${name} ${ARG_UNITY_EXCLUDE})
  # A feature's model (its domain, data and providers folders) is logic by rule, so a new feature
  # cannot forget to say so.
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(folder MATCHES "^src/features/[^/]+/(domain|data|providers)$" AND NOT ARG_LOGIC)
    message(FATAL_ERROR "${name} (${folder}) is a feature's model: mark it LOGIC; it links no "
                        "widget module.")
  endif()
  if(ARG_LOGIC)
    velmora_mark_logic(${name})
  endif()
endfunction()

# A program that links a backend library (a test) never calls it: the loader finds its entry in the
# process by name. The linker's --as-needed (GCC's default on Debian and Ubuntu, left out only when
# sanitizing) would drop such a library, and the program would look for it beside itself and fail;
# it is therefore linked with --no-as-needed, through this link feature (velmora_backend_link).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CMAKE_LINK_LIBRARY_USING_VELMORA_BACKEND
    "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
  set(CMAKE_LINK_LIBRARY_USING_VELMORA_BACKEND_SUPPORTED TRUE)
endif()

# velmora_backend_link(<out> <items>...): <items> with each backend library among them wrapped so
# that it is linked whether or not the program calls it (above). Every link of a backend library
# goes through it: CMake refuses one library linked with two features in one program.
function(velmora_backend_link out)
  get_property(backends GLOBAL PROPERTY VELMORA_BACKEND_LIBRARIES)
  set(items "")
  foreach(item IN LISTS ARGN)
    if(item IN_LIST backends AND CMAKE_LINK_LIBRARY_USING_VELMORA_BACKEND_SUPPORTED)
      list(APPEND items "$<LINK_LIBRARY:VELMORA_BACKEND,${item}>")
    else()
      list(APPEND items "${item}")
    endif()
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

# velmora_add_backend_library(<name> FOR <library> SOURCES ... DEPENDS ...)
# A backend library (platform/backends/backend_library.h): a shared library holding what needs a
# heavy Qt module, with one exported entry function named like the library, loaded by <library>
# the first time it is needed. It is named as the loader looks for it on every system
# (<name>.so / .dll, without a "lib" prefix); Windows builds link it to <library> directly.
function(velmora_add_backend_library name)
  cmake_parse_arguments(ARG "" "FOR" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_base ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  velmora_use_pch(${name})
  set_property(GLOBAL APPEND PROPERTY VELMORA_BACKEND_LIBRARIES ${name})
  if(WIN32)
    target_link_libraries(${ARG_FOR} PUBLIC ${name})
  endif()
endfunction()

# velmora_add_test(<area> SOURCES ... [DEPENDS ...] [UNITY_EXCLUDE ...] [LAUNCHER script]
#                  [ENVIRONMENT ...] [TIMEOUT seconds] [COST seconds])
# One Qt Test executable per area, registered with CTest under the name `<area>`. Every test class
# in it registers itself with VELMORA_TEST_CLASS and runs from the shared main (a QCoreApplication,
# or a QApplication when the test links Qt Gui or Widgets). A LAUNCHER runs the executable (given
# as its arguments) inside the environment the tests need.
function(velmora_add_test area)
  cmake_parse_arguments(ARG "" "TIMEOUT;LAUNCHER;COST" "SOURCES;DEPENDS;ENVIRONMENT;UNITY_EXCLUDE" ${ARGN})
  set(exe test_${area})
  add_executable(${exe} ${ARG_SOURCES})
  velmora_backend_link(depends ${ARG_DEPENDS})
  target_link_libraries(${exe} PRIVATE velmora_test_base ${depends})
  set_property(TARGET ${exe} PROPERTY VELMORA_TEST ON)
  velmora_use_pch(${exe})
  _velmora_unity(${exe} ${ARG_UNITY_EXCLUDE})
  file(RELATIVE_PATH source_dir "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_definitions(${exe} PRIVATE "QT_TESTCASE_SOURCEDIR=\"${source_dir}\"")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Instrumented programs run several times slower, most of all on a small, shared machine: CTest's
  # time-out and the tests' own waits (velmora::test::patience) grow alike.
  set(time_scale 1)
  if(VELMORA_SANITIZE)
    set(time_scale 3)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${time_scale}")
  # Qt Test stops any one test function after five minutes whatever the run; the program's own
  # time-out above is the limit, so one slow function of a long program (an instrumented demo on a
  # loaded machine) is not cut short while the program is still within it.
  math(EXPR function_timeout_ms "${ARG_TIMEOUT} * 1000")
  if(ARG_LAUNCHER)
    add_test(NAME ${area} COMMAND bash ${ARG_LAUNCHER} $<TARGET_FILE:${exe}>)
  else()
    add_test(NAME ${area} COMMAND ${exe})
  endif()
  set_tests_properties(${area} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;LC_ALL=C.UTF-8;TZ=Pacific/Chatham;VELMORA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;VELMORA_TEST_TIME_SCALE=${time_scale};QTEST_FUNCTION_TIMEOUT=${function_timeout_ms};${VELMORA_SANITIZER_ENVIRONMENT};${ARG_ENVIRONMENT}")
  # COST: about how many seconds the area runs in the `ci` build, given for the few long ones.
  # CTest starts the costliest first; without it a fresh build (no timings recorded yet) starts
  # them in folder order, and one started last runs on alone at the end of the run.
  if(ARG_COST)
    set_tests_properties(${area} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()

# velmora_add_benchmark(<name> SOURCES ... [DEPENDS ...]): a Google Benchmark program.
function(velmora_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE velmora_base benchmark::benchmark ${ARG_DEPENDS})
  velmora_use_pch(bench_${name})
endfunction()

# Adds every child folder of <dir> that has a CMakeLists.txt; folders without one are searched
# one level further, so a new area only needs its own CMakeLists.txt.
function(velmora_add_child_directories dir)
  get_filename_component(abs "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${abs}")
    return()
  endif()
  if(EXISTS "${abs}/CMakeLists.txt" AND NOT "${abs}" STREQUAL "${CMAKE_CURRENT_SOURCE_DIR}")
    add_subdirectory("${abs}")
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${abs}" "${abs}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${abs}/${child}")
      if(EXISTS "${abs}/${child}/CMakeLists.txt")
        add_subdirectory("${abs}/${child}")
      else()
        velmora_add_child_directories("${abs}/${child}")
      endif()
    endif()
  endforeach()
endfunction()

# A target whose headers declare no Qt meta-object gets an empty moc file from AUTOMOC (its own
# sources include what moc makes of them). Compiled with the precompiled header, that empty file
# still costs a second or more, for about four targets in five; it is compiled without one. A
# header missed here would only make its moc file compile more slowly, never wrongly.
# With VELMORA_MOC_WHERE_NEEDED (the CI presets, built from scratch) a target none of whose files
# is for moc at all has AUTOMOC switched off.
function(_velmora_plain_moc_file target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(source_meta FALSE)
  set(scanned "")
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    get_filename_component(ext "${path}" LAST_EXT)
    if(ext STREQUAL ".cpp")
      if(NOT EXISTS "${path}")
        # Made at build time: whether it needs moc is not known yet.
        return()
      endif()
      file(STRINGS "${path}" meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#[ \t]*include[ \t]*[\"<][^\">]*(moc_[^\">]*|\\.moc)[\">]"
        LIMIT_COUNT 1)
      if(meta)
        set(source_meta TRUE)
      endif()
      list(APPEND scanned "${path}")
      string(REGEX REPLACE "\\.cpp$" ".h" path "${path}")
    endif()
    if(EXISTS "${path}" AND path MATCHES "\\.h$")
      file(STRINGS "${path}" meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(meta)
        return()
      endif()
      list(APPEND scanned "${path}")
    endif()
  endforeach()
  if(NOT source_meta AND VELMORA_MOC_WHERE_NEEDED)
    # Nothing of this target is for moc: without AUTOMOC it has no moc step and no moc file at all
    # (a second or two of every clean build, for about half the targets). The files read here make
    # the build configure again when one of them changes, so a class that gains Q_OBJECT is seen.
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scanned})
    return()
  endif()
  set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp"
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# AUTOMOC runs moc through cmake/moc/moc.sh.in, which leaves out the compiler's own header folders
# (the C++ standard library): moc output is the same, at about a third of the time.
function(_velmora_moc_without_compiler_headers)
  if(NOT TARGET Qt6::moc)
    return()
  endif()
  get_target_property(real Qt6::moc LOCATION)
  set(skipped "")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND skipped " \"${dir}\"")
  endforeach()
  set(VELMORA_MOC_REAL "${real}")
  set(VELMORA_MOC_SKIPPED "${skipped}")
  set(wrapper "${PROJECT_BINARY_DIR}/cmake/moc/moc.sh")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/moc/moc.sh.in" "${wrapper}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  _velmora_targets_below("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
    endif()
  endforeach()
endfunction()

# Sets <out> to every target defined in <dir> and the folders below it.
function(_velmora_targets_below dir out)
  get_property(found DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _velmora_targets_below("${child}" below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt, when every target exists. A target that
# links Qt Gui or Widgets (directly or through a library) gets the widgets precompiled header,
# every other one the lighter logic header; a test gets the matching main. A LOGIC library that
# links Qt Gui or Widgets stops the configuration.
function(velmora_finish_targets)
  velmora_check_logic_targets()
  _velmora_moc_without_compiler_headers()
  get_property(targets GLOBAL PROPERTY VELMORA_PCH_TARGETS)
  foreach(target IN LISTS targets)
    _velmora_gui_dependency(${target} gui)
    _velmora_plain_moc_file(${target})
    get_target_property(is_test ${target} VELMORA_TEST)
    if(gui)
      target_link_libraries(${target} PRIVATE Qt6::Widgets)
      target_precompile_headers(${target} REUSE_FROM velmora_pch_widgets)
      if(is_test)
        target_link_libraries(${target} PRIVATE velmora_test_main_widgets)
      endif()
    else()
      target_precompile_headers(${target} REUSE_FROM velmora_pch)
      if(is_test)
        target_link_libraries(${target} PRIVATE velmora_test_main)
      endif()
    endif()
  endforeach()
endfunction()
