# Common helpers: one library per folder, its sources found by glob so that
# adding a unit needs no edit here.

set(VERIMO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(VERIMO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Reproducible build date: SOURCE_DATE_EPOCH wins when set.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VERIMO_BUILD_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  string(TIMESTAMP VERIMO_BUILD_EPOCH "%s" UTC)
endif()

# verimo_library(<name> [DEPS <targets...>] [PCH <headers...>] [RECURSE])
# Builds every .cpp/.h of the current folder into a static library.
function(verimo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH;EXTRA" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs} ${ARG_EXTRA})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${VERIMO_WARNINGS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  else()
    target_precompile_headers(${name} PRIVATE <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray>
                              <QtCore/QList> <functional> <memory> <vector>)
  endif()
endfunction()

# verimo_test(<name> DEPS <targets...>): one test executable for a test folder,
# from every .cpp below it, run through ctest with the folder as label.
function(verimo_test name)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE verimo_test_main ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${VERIMO_WARNINGS})
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QtCore/QObject> <QtCore/QString>)
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1;VERIMO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;VERIMO_SHARED_DATA=${PROJECT_SOURCE_DIR}/resources/data")
endfunction()
