# Shared build settings and small helpers for the Vumba targets.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra)
if(VUMBA_WERROR)
  add_compile_options(-Werror)
endif()
if(VUMBA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Sources include each other from the repository root: "events/EventManager.h".
include_directories(${PROJECT_SOURCE_DIR})

# vumba_library(<name> SOURCES ... [DEPS ...])
# Declares the library target vumba_<name> for one source folder.
function(vumba_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(vumba_${name} STATIC ${ARG_SOURCES})
  target_link_libraries(vumba_${name} PUBLIC ${ARG_DEPS})
endfunction()

# What every test process sees: user settings inside the build tree, no
# display or sound device needed, and every datagram kept on loopback on a port
# the system picks. Tests start through env(1) with it, which works for every
# discovered test whatever runs ctest.
set(VUMBA_TEST_ENVIRONMENT
    "XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-home"
    "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy" "ALSOFT_DRIVERS=null"
    "VUMBA_BROADCAST_ADDRESS=127.0.0.1" "VUMBA_NET_PORT=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# vumba_gtest(<name> SOURCES ... [LIBS ...])
# A GoogleTest executable, run from the repository root so that it finds the
# shipped data, with the user's settings kept inside the build tree.
function(vumba_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vumba_test_main GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "/usr/bin/env;${VUMBA_TEST_ENVIRONMENT}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 120)
endfunction()

# vumba_benchmark(<name> SOURCES ... [LIBS ...])
function(vumba_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# vumba_folder_library(<name> [DEPS ...] [EXCLUDE <regex>])
# One library from every .cpp file of the calling folder (not its subfolders),
# so a new file joins the build without an edit here. A folder that has only
# headers so far becomes an interface target.
function(vumba_folder_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(vumba_${name} STATIC ${sources})
    target_link_libraries(vumba_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(vumba_${name} INTERFACE)
    target_link_libraries(vumba_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vumba_folder_tests(<name> [LIBS ...])
# One test executable, test_<name>, from every .cpp file of the calling folder.
function(vumba_folder_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    vumba_gtest(test_${name} SOURCES ${sources} LIBS ${ARG_LIBS})
  endif()
endfunction()
