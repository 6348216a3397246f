# Shared settings and helper functions for every target of the project.

# Every target links this: the common Qt modules, QCoro and the warning flags. Keeping the set the
# same everywhere lets all targets reuse one precompiled header.
add_library(velmora_base INTERFACE)
target_link_libraries(velmora_base INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Concurrent
  QCoro6::Core QCoro6::Network)
target_compile_options(velmora_base INTERFACE
  -Wall -Wextra -Wpedantic -Winvalid-pch
  $<$<BOOL:${VELMORA_WERROR}>:-Werror>)
target_compile_definitions(velmora_base INTERFACE
  QT_NO_KEYWORDS
  QT_NO_URL_CAST_FROM_STRING
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)
target_include_directories(velmora_base INTERFACE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")

function(_velmora_use_pch target)
  target_precompile_headers(${target} REUSE_FROM velmora_pch)
endfunction()

# velmora_add_library(<name> SOURCES ... [DEPENDS ...])
# One static library per area of the program; every area ends up inside the `app` module.
function(velmora_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC velmora_base ${ARG_DEPENDS})
  _velmora_use_pch(${name})
endfunction()

# velmora_add_test(<area> SOURCES ... [DEPENDS ...] [LAUNCHER script])
# One Qt Test executable per area, registered with CTest under the name `<area>`. Every test class
# in it registers itself with VELMORA_TEST_CLASS and runs from the shared main. A LAUNCHER runs
# the executable (given as its arguments) inside the environment the tests need.
function(velmora_add_test area)
  cmake_parse_arguments(ARG "" "TIMEOUT;LAUNCHER" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  set(exe test_${area})
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE velmora_test_support ${ARG_DEPENDS})
  _velmora_use_pch(${exe})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_LAUNCHER)
    add_test(NAME ${area} COMMAND bash ${ARG_LAUNCHER} $<TARGET_FILE:${exe}>)
  else()
    add_test(NAME ${area} COMMAND ${exe})
  endif()
  set_tests_properties(${area} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;LC_ALL=C.UTF-8;TZ=UTC;VELMORA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;${ARG_ENVIRONMENT}")
endfunction()

# velmora_add_benchmark(<name> SOURCES ... [DEPENDS ...]): a Google Benchmark program.
function(velmora_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE velmora_base benchmark::benchmark ${ARG_DEPENDS})
  _velmora_use_pch(bench_${name})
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
