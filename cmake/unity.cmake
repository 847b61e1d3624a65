# Unity builds (-DCMAKE_UNITY_BUILD=ON, what scripts/test and scripts/checked-build configure):
# each target compiles its files in batches of sixteen, one compiler run per batch, so the large
# headers every file includes (the test framework, JSON, HTTP) are read and their templates
# compiled once per batch instead of once per file. An ordinary configure builds file by file.
#
# A file whose file-local names (anonymous namespace, static) repeat a neighbour's compiles on its
# own; when a batch stops compiling over such a clash, add the later file here. So does a file
# that two libraries both compile (the sandbox's copy of the configuration reader): batched, each
# library's batch would bring its own definitions into one program.
set(GEMFALL_UNITY_ALONE
  src/engine/render/painter.cpp
  src/frontend/settings_panel.cpp
  src/frontend/sponsor_break.cpp
  src/level/menu_boosters.cpp
  src/level/result_panels.cpp
  src/paycentre/service_config.cpp
  src/platform/video/sdl/sdl_web_view_layer.cpp
  tests/board/hint_timer_test.cpp
  tests/crash/killed_program_test.cpp
  tests/crash/launch_kill_test.cpp
  tests/engine/frame_loop_test.cpp
  tests/integration_net/deposit_program_test.cpp
  tests/integration_net/game_server_test.cpp
  tests/integration_net/pay_centre_test.cpp)

if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()

if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every file is an included one, and GCC then takes a coroutine frame holding a
  # file-local type for a header's type without linkage.
  add_compile_options(-Wno-subobject-linkage)
endif()

# Marks the files above in every folder that builds targets; called once all folders are added.
function(gemfall_unity_alone)
  set(dirs "${CMAKE_SOURCE_DIR}")
  set(todo "${CMAKE_SOURCE_DIR}")
  while(todo)
    list(POP_FRONT todo d)
    get_property(subs DIRECTORY "${d}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
    list(APPEND todo ${subs})
  endwhile()
  set(files ${GEMFALL_UNITY_ALONE})
  list(TRANSFORM files PREPEND "${CMAKE_SOURCE_DIR}/")
  set_source_files_properties(${files} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
