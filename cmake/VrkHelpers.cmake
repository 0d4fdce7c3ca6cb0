# vrk_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
#   A static library whose headers are found from the repository root.
function(vrk_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${VRK_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} Threads::Threads PRIVATE ${A_DEPS})
endfunction()

# vrk_program(<name> <source>...)
#   A program for users. Each takes the standard descriptors it was started without before
#   anything else runs (platform/base/standard_descriptors.cpp): no file of its own gets their
#   numbers.
function(vrk_program name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${VRK_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE platform_program)
endfunction()

# The whole-program runs (vrk_gtest WHOLE) and their shuffle seed (another seed, another order).
# They check what does not change under a sanitizer, each of their tests runs alone there as well,
# and they would take the sanitizer stages several times their plain time: the sanitizer builds
# leave them out unless asked for.
if(VRK_SANITIZE)
  set(_vrk_whole_default OFF)
else()
  set(_vrk_whole_default ON)
endif()
option(VRK_WHOLE_RUNS "Add the whole-program runs of the test programs that ask for them" ${_vrk_whole_default})
set(VRK_WHOLE_SEED 1 CACHE STRING "Shuffle seed of the whole-program test runs")

# vrk_gtest(<name> SOURCES ... LIBS ... LABELS ... [WHOLE])
#   One GoogleTest program; each test case becomes one CTest test carrying the labels.
#   Tests run with the working directory set to a private temporary folder of the build tree.
#   WHOLE adds the test <name>.whole: the whole program in one process, its tests shuffled with a
#   fixed seed, which fails when a test depends on what ran before it in the process. It carries
#   the labels and "whole" (-L whole runs them alone, -LE whole leaves them out).
function(vrk_gtest name)
  cmake_parse_arguments(A "WHOLE" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${VRK_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE ${A_LIBS} vrk_testsupport GTest::gtest_main GTest::gmock Threads::Threads)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # The sanitizer builds run several times slower; the time-out only guards against a hang.
  if(VRK_SANITIZE)
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 4")
  endif()
  set(workdir ${CMAKE_BINARY_DIR}/testwork/${name})
  file(MAKE_DIRECTORY ${workdir})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${workdir}
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT ${A_TIMEOUT})
  # List-valued properties (several labels, several variables) do not survive the discovery's
  # argument passing, so they are set afterwards on the discovered tests.
  set(env "VRK_TEST_SOURCE_ROOT=${VRK_SOURCE_ROOT};VRK_TEST_BINARY_ROOT=${CMAKE_BINARY_DIR}")
  list(APPEND env ${A_ENV})
  set(props ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  string(CONCAT text
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${A_LABELS}\" ENVIRONMENT \"${env}\")\n")
  # The program's tests that VRK_TSAN_TESTS (tests/CMakeLists.txt) names carry the label "tsan" too.
  set(labels ${A_LABELS})
  list(FIND VRK_TSAN_TESTS ${name} at)
  if(at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET VRK_TSAN_TESTS ${at} picked)
    string(REPLACE "\\" "\\\\" picked "${picked}")
    string(REPLACE "\"" "\\\"" picked "${picked}")
    list(APPEND labels tsan)
    # A pattern that no test matches (a renamed test) is a failing test of its own, in every tree.
    set(none ${name}_VRK_TSAN_TESTS_pattern_matches_no_test)
    string(APPEND text
      "  set(matched FALSE)\n"
      "  foreach(t IN LISTS ${name}_TESTS)\n"
      "    if(t MATCHES \"${picked}\")\n"
      "      set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels}\")\n"
      "      set(matched TRUE)\n"
      "    endif()\n"
      "  endforeach()\n"
      "  if(NOT matched)\n"
      "    add_test(${none} \"${CMAKE_COMMAND}\" -E false)\n"
      "    set_tests_properties(${none} PROPERTIES LABELS \"${labels}\")\n"
      "  endif()\n")
  endif()
  string(APPEND text "endif()\n")
  file(WRITE ${props} "${text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
  if(A_WHOLE AND VRK_WHOLE_RUNS)
    set(wholedir ${CMAKE_BINARY_DIR}/testwork/${name}.whole)
    file(MAKE_DIRECTORY ${wholedir})
    add_test(NAME ${name}.whole COMMAND ${name} --gtest_shuffle --gtest_random_seed=${VRK_WHOLE_SEED} --gtest_brief=1
             WORKING_DIRECTORY ${wholedir})
    # Minutes for the biggest programs: started first, it runs beside the single tests.
    math(EXPR whole_timeout "${A_TIMEOUT} * 4")
    set(whole_labels ${A_LABELS} whole)
    set_tests_properties(${name}.whole PROPERTIES LABELS "${whole_labels}" ENVIRONMENT "${env}"
                         TIMEOUT ${whole_timeout} COST 10000)
  endif()
  # Which program carries which labels, for builds of the programs of some labels only
  # (scripts/check tsan): one line "name label;label".
  file(APPEND ${CMAKE_BINARY_DIR}/test-programs.txt "${name} ${labels}\n")
endfunction()

# vrk_require_targets(<folder> <target>...)
#   Stops the configure when a target that the folder's tests build on does not exist (renamed, or
#   its folder not added before this one), rather than leaving those tests out unnoticed.
function(vrk_require_targets where)
  foreach(t IN LISTS ARGN)
    if(NOT TARGET ${t})
      message(FATAL_ERROR "${where}: the target ${t} that its tests build on does not exist")
    endif()
  endforeach()
endfunction()

# vrk_check_test_folders()
#   Stops the configure when a folder below the current one holds a CMakeLists.txt that no
#   add_subdirectory reached: its tests would never be built, and nothing else would say so.
function(vrk_check_test_folders)
  set(reached "")
  set(todo ${CMAKE_CURRENT_SOURCE_DIR})
  while(todo)
    list(POP_FRONT todo d)
    list(APPEND reached ${d})
    get_property(subs DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND todo ${subs})
  endwhile()
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(f IN LISTS lists)
    get_filename_component(d ${f} DIRECTORY)
    if(NOT d IN_LIST reached)
      file(RELATIVE_PATH rel ${VRK_SOURCE_ROOT} ${d})
      message(FATAL_ERROR "${rel}/CMakeLists.txt is never added: its tests would not be built")
    endif()
  endforeach()
endfunction()
