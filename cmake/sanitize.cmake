# Checked builds, each in its own build folder:
#   GEMFALL_SANITIZE  AddressSanitizer + UndefinedBehaviorSanitizer over the game and its tests
#                     (scripts/test-sanitize); any undefined behaviour stops the program.
#   GEMFALL_FUZZ      libFuzzer targets of tests/fuzz (clang only). The game's libraries get
#                     coverage marks, the targets the fuzzer's main. Together with
#                     GEMFALL_SANITIZE one build serves both: scripts/test-sanitize runs its tests
#                     and scripts/fuzz its targets, so the checked game is compiled once.
#   GEMFALL_WEBKIT    the browser-engine module. The checked build leaves it out: WebKitGTK's own
#                     libraries are not checked, and its tests run in the ordinary pass.
option(GEMFALL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(GEMFALL_FUZZ "Build the libFuzzer targets (clang)" OFF)
option(GEMFALL_WEBKIT "Build the WebKitGTK web-view module" ON)

if(GEMFALL_SANITIZE OR GEMFALL_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(GEMFALL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GEMFALL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
