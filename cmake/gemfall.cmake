# gemfall_library(NAME "dir1;dir2" deps...): a static library of every .cpp below the folders.
function(gemfall_library name dirs)
  set(srcs)
  foreach(d IN LISTS dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${d}/*.cpp")
    # A folder with its own CMakeLists.txt (a loadable module) builds itself.
    foreach(f IN LISTS found)
      get_filename_component(fdir "${f}" DIRECTORY)
      if(NOT EXISTS "${fdir}/CMakeLists.txt")
        list(APPEND srcs "${f}")
      endif()
    endforeach()
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src" "${GEMFALL_GEN_DIR}")
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_definitions(${name} PUBLIC
      GEMFALL_ASSETS_DIR="${GEMFALL_ASSETS_DIR}" GEMFALL_VERSION="${PROJECT_VERSION}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src" "${GEMFALL_GEN_DIR}")
    target_link_libraries(${name} INTERFACE ${ARGN})
    target_compile_definitions(${name} INTERFACE
      GEMFALL_ASSETS_DIR="${GEMFALL_ASSETS_DIR}" GEMFALL_VERSION="${PROJECT_VERSION}")
  endif()
endfunction()

# gemfall_test(NAME dir deps...): one GoogleTest program of every .cpp in tests/<dir>; its tests
# get the ctest properties in GEMFALL_TEST_PROPERTIES_<NAME> as well, when that is set.
function(gemfall_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} gemfall_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # Helpers shared by several test programs live in tests/support.
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    GEMFALL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${dir}"
    GEMFALL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${GEMFALL_TEST_PROPERTIES_${name}})
endfunction()
