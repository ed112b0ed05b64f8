# k3_library(<target> [DEPS <targets>...])
# One static library per source folder, made of every .cpp/.c below it, so a
# new class is added by adding its files. A folder without sources yet gives an
# interface library, so dependants can already name it. A "main.cpp" is a
# program entry and never part of a library.
function(k3_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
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
