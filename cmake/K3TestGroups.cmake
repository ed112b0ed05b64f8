# cmake -P K3TestGroups.cmake, run after a test program is linked:
#   -D EXECUTABLE=<program> -D CTEST_FILE=<file to write> -D WORKING_DIR=<dir>
#   -D PREFIXES=<prefix>[;<prefix>...]   one set of CTest tests per prefix
#   -D ENVIRONMENTS=<var=value|->[;...]  the environment of each set ("-": none)
#   -D LOCK=<resource lock or empty> -D TIMEOUT=<seconds or empty>
#   -D EACH_CASE=<suite regex>[;...]     suites whose cases run one per process
#   -D DISCOVERY_TIMEOUT=<seconds>
# Writes one CTest test per GoogleTest suite, "<prefix><Suite>", running
# every case of the suite in one process, so that start-up, content loading
# and the leak scan at exit are paid once per suite instead of once per
# case. gtest's own output in the test's log names any failed case.
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# Parameter values after '#' may hold any character (';' and brackets
# included); names never do. Drop the comments before splitting into lines.
string(REGEX REPLACE " *#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

# suites: the suites in listed order; cases_<i>: the cases of suite <i>.
set(suites "")
set(index -1)
foreach(line IN LISTS lines)
  if(line MATCHES "^  +([^ ]+)$")
    list(APPEND cases_${index} "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ]+)\\.$")
    math(EXPR index "${index} + 1")
    list(APPEND suites "${CMAKE_MATCH_1}")
    set(cases_${index} "")
  endif()
endforeach()

function(runs_alone suite out)
  foreach(pattern IN LISTS EACH_CASE)
    if(suite MATCHES "^(${pattern})$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Names are written between long brackets: parameterised suites carry '/'.
set(properties "WORKING_DIRECTORY [==[${WORKING_DIR}]==]")
# No skip pattern: CTest would report a group as skipped even when one of
# its cases failed. A group of skipped cases passes; its log says so.
if(LOCK)
  string(APPEND properties " RESOURCE_LOCK ${LOCK}")
endif()
if(TIMEOUT)
  string(APPEND properties " TIMEOUT ${TIMEOUT}")
endif()

function(add_group name filter environment)
  set(text "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES ${properties}")
  if(NOT environment STREQUAL "-")
    string(APPEND text " ENVIRONMENT [==[${environment}]==]")
  endif()
  string(APPEND text ")\n")
  set(script "${script}${text}" PARENT_SCOPE)
endfunction()

set(script "")
foreach(prefix environment IN ZIP_LISTS PREFIXES ENVIRONMENTS)
  set(index 0)
  foreach(suite IN LISTS suites)
    set(cases ${cases_${index}})
    math(EXPR index "${index} + 1")
    # GoogleTest itself passes over disabled cases and suites: a group of
    # nothing but those would be a process that runs no test.
    list(FILTER cases EXCLUDE REGEX "^DISABLED_")
    if(suite MATCHES "^DISABLED_|/DISABLED_" OR NOT cases)
      continue()
    endif()
    runs_alone("${suite}" alone)
    if(alone)
      foreach(case IN LISTS cases)
        add_group("${prefix}${suite}.${case}" "${suite}.${case}" "${environment}")
      endforeach()
    else()
      add_group("${prefix}${suite}" "${suite}.*" "${environment}")
    endif()
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
