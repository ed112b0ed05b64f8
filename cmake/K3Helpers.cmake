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

# k3_test_area(<name> LABELS <label>... [TIMEOUT <seconds>] [DEPS <targets>...])
# One test program per test folder, made of every .cpp in it, each GoogleTest
# case registered with CTest under the given labels (and time limit).
function(k3_test_area name)
  cmake_parse_arguments(A "" "TIMEOUT" "LABELS;DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE k3_test_support ${A_DEPS})
  k3_unity(${name})
  # Every test runs in a process of its own: a position-dependent program
  # starts without relocating its million pointers first, in half the time.
  target_link_options(${name} PRIVATE -no-pie)
  # Labels go on the folder: CTest gives them to every test found in it
  # (the discovery's own PROPERTIES cannot carry a list).
  set_property(DIRECTORY APPEND PROPERTY LABELS ${A_LABELS})
  # Tests labelled xvfb share one X server, its focus and its pointer: they
  # run one at a time.
  set(lock "")
  if("xvfb" IN_LIST A_LABELS)
    set(lock PROPERTIES RESOURCE_LOCK x_server)
  endif()
  if(A_TIMEOUT)
    if(NOT lock)
      set(lock PROPERTIES)
    endif()
    list(APPEND lock TIMEOUT ${A_TIMEOUT})
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    ${lock}
    DISCOVERY_TIMEOUT 60)
  # Suites that draw on the software device run a second time with its
  # frames rasterized on one thread (the first run takes one per core):
  # both must give the same pixels.
  set(device_suites device d3d9 d3d8 pictures text)
  foreach(label IN LISTS A_LABELS)
    if(label IN_LIST device_suites)
      if(NOT lock)
        set(lock PROPERTIES)
      endif()
      gtest_discover_tests(${name}
        TEST_PREFIX "${name}.threads1."
        ${lock} ENVIRONMENT K3_DEVICE_THREADS=1
        DISCOVERY_TIMEOUT 60)
      break()
    endif()
  endforeach()
endfunction()
