# Shared compile settings for every orvel target.
add_library(orvel_options INTERFACE)
target_compile_options(orvel_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
target_include_directories(orvel_options INTERFACE ${PROJECT_SOURCE_DIR})
if(ORVEL_SANITIZE)
  target_compile_options(orvel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(orvel_options INTERFACE -fsanitize=address,undefined)
endif()

# orvel_library(name SOURCES ... DEPS ...)
function(orvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC orvel_options ${ARG_DEPS})
endfunction()

# orvel_test(name SOURCES ... DEPS ... [LABELS ...]): a GoogleTest executable registered with ctest.
function(orvel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE orvel_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  set(labels ${ARG_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "ORVEL_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp" LABELS "${labels}")
  if(TARGET core_engine)
    add_dependencies(${name} core_engine)
  endif()
endfunction()
