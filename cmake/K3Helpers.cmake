# k3_unity(<target>)
# Most of a source file's compile time goes to the headers it parses and the
# code they instantiate: compiled in batches of eight files, that is done once
# per batch. Names at file scope (anonymous namespaces included) must then be
# unique within a target. A file that cannot share its batch (a library
# header with global macros or typedefs, a using-directive for the platform
# layer) is kept apart with k3_compile_alone.
function(k3_unity name)
  if(K3_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# k3_compile_alone(<file>... ): compiled on their own in a batched build.
function(k3_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# k3_library(<target> [DEPS <targets>...] [EXCLUDE <subfolder>])
# One static library per source folder, made of every .cpp/.c below it, so a
# new class is added by adding its files. A folder without sources yet gives an
# interface library, so dependants can already name it. A "main.cpp" is a
# program entry and never part of a library; an excluded subfolder is a
# library of its own.
function(k3_library name)
  cmake_parse_arguments(A "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${A_EXCLUDE}/")
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    k3_unity(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# The folders under tests/ whose names are the area labels: every test
# carries its area's label beside its topics, so that "ctest -L <area>" runs
# the whole area. CTest reads -L as a pattern, so a topic containing an area's
# name would be selected with it; such topics are refused.
set(K3_TEST_AREAS platform engine framework ui toolkit game tools)

function(k3_area_labels out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" area "${folder}")
  if(NOT area IN_LIST K3_TEST_AREAS)
    message(FATAL_ERROR "tests/${folder}: a test folder belongs under one of tests/{${K3_TEST_AREAS}}")
  endif()
  set(labels ${ARGN})
  foreach(label IN LISTS labels)
    foreach(other IN LISTS K3_TEST_AREAS)
      if(NOT other STREQUAL area AND label MATCHES "${other}")
        message(FATAL_ERROR "tests/${folder}: the label \"${label}\" contains the area name "
                            "\"${other}\", so \"ctest -L ${other}\" would run it too; choose another")
      endif()
    endforeach()
  endforeach()
  list(PREPEND labels ${area})
  list(REMOVE_DUPLICATES labels)
  set(${out} ${labels} PARENT_SCOPE)
endfunction()

# k3_test_groups(<target> PREFIXES <prefix>... ENVIRONMENTS <var=value|->...
#                [LOCK <resource>] [TIMEOUT <seconds>])
# Once the program is linked, lists its cases and registers one CTest test
# per GoogleTest suite and prefix (K3TestGroups.cmake). Suites named in the
# target's K3_EACH_CASE property (k3_test_each_case) get a test per case.
function(k3_test_groups target)
  cmake_parse_arguments(A "" "LOCK;TIMEOUT" "PREFIXES;ENVIRONMENTS" ${ARGN})
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
  set(each_case "$<TARGET_PROPERTY:${target},K3_EACH_CASE>")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND}
      -D EXECUTABLE=$<TARGET_FILE:${target}>
      -D CTEST_FILE=${ctest_file}
      -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
      "-D PREFIXES=${A_PREFIXES}"
      "-D ENVIRONMENTS=${A_ENVIRONMENTS}"
      "-D LOCK=${A_LOCK}"
      "-D TIMEOUT=${A_TIMEOUT}"
      "-D EACH_CASE=${each_case}"
      -D DISCOVERY_TIMEOUT=60
      -P ${PROJECT_SOURCE_DIR}/cmake/K3TestGroups.cmake
    VERBATIM)
  # Until the program is built, CTest lists one test named <target>_NOT_BUILT
  # that fails, so a program left unbuilt can never pass as green.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# k3_test_each_case(<target> <suite regex>...)
# Suites whose cases each need a process of their own: they change state the
# whole process shares, or one case alone fills most of a group's time.
function(k3_test_each_case target)
  set_property(TARGET ${target} APPEND PROPERTY K3_EACH_CASE ${ARGN})
endfunction()

# k3_test_area(<name> LABELS <label>... [TIMEOUT <seconds>] [DEPS <targets>...])
# One test program per test folder, made of every .cpp in it, each
# GoogleTest suite registered with CTest (k3_test_groups) under the area's
# label and the given ones (and time limit).
function(k3_test_area name)
  cmake_parse_arguments(A "" "TIMEOUT" "LABELS;DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE k3_test_support ${A_DEPS})
  target_precompile_headers(${name} REUSE_FROM k3_test_headers)
  k3_unity(${name})
  # A position-dependent program starts without relocating its million
  # pointers first, in half the time; a test program starts several hundred
  # times in a run.
  target_link_options(${name} PRIVATE -no-pie)
  # Labels go on the folder: CTest gives them to every test found in it.
  k3_area_labels(labels ${A_LABELS})
  set_property(DIRECTORY APPEND PROPERTY LABELS ${labels})
  # Tests labelled xvfb share one X server, its focus and its pointer: they
  # run one at a time.
  set(lock "")
  if("xvfb" IN_LIST A_LABELS)
    set(lock x_server)
  endif()
  # Suites that draw on the software device run a second time with its
  # frames rasterized on one thread (the first run takes one per core):
  # both must give the same pixels.
  set(prefixes "${name}.")
  set(environments "-")
  set(device_suites device d3d9 d3d8 pictures text)
  foreach(label IN LISTS A_LABELS)
    if(label IN_LIST device_suites)
      list(APPEND prefixes "${name}.threads1.")
      list(APPEND environments K3_DEVICE_THREADS=1)
      break()
    endif()
  endforeach()
  k3_test_groups(${name} PREFIXES ${prefixes} ENVIRONMENTS ${environments}
                 LOCK "${lock}" TIMEOUT "${A_TIMEOUT}")
endfunction()
