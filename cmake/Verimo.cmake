# Common helpers: one library per folder, its sources found by glob so that
# adding a unit needs no edit here.

set(VERIMO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(VERIMO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The standard library's own checks as well: an empty optional read or an index past
  # a container's end aborts even where it stays inside memory ASan considers valid.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

# Build cost. Every compile maps its precompiled header, so there is one for the
# libraries and one for all tests, not one per target: a header of all of Qt Widgets
# cost more to build and to map in every unit than the widget headers a unit includes
# cost to parse. The chart library's header is the exception: it pulls in the whole of
# Qt Core and Qt Gui, ten seconds of parsing, so the libraries that link the chart share
# a second precompiled header that holds it. Both builds compile in unity chunks (a
# new user's first ./run.sh is a cold Release build), a library's moc output in its
# last chunk; the test build keeps only line tables for sanitizer reports.
set(CMAKE_UNITY_BUILD ON)
# Mapping a precompiled header costs seconds of its own in every unit: the program's
# build puts a library's sources in one chunk (up to VERIMO_PROGRAM_UNITY_BATCH), its
# sixty-odd libraries still keep two cores busy.
set(VERIMO_PROGRAM_UNITY_BATCH 48 CACHE STRING "Sources per unity chunk in the program's build")
if(VERIMO_SANITIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VERIMO_UNITY_BATCH})
else()
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VERIMO_PROGRAM_UNITY_BATCH})
endif()
# Unity chunks put test fixtures from anonymous namespaces next to each other;
# GCC then warns about every TEST_F, which buries the warnings that matter.
list(APPEND VERIMO_WARNINGS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
if(VERIMO_SANITIZE)
  string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
endif()
find_program(VERIMO_MOLD mold)
if(VERIMO_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
add_compile_options(-Winvalid-pch)
# A second clone at another path compiles from the cache only when its compile lines and
# preprocessed units carry no folder of its own: __FILE__ (in every test assertion, Qt's
# Q_ASSERT and the Debug build's log context) names a source relative to the checkout,
# ccache's base folder makes the include and source paths relative, and no definition
# may carry a path (the layout check refuses one; see verimo_path_definitions).
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
# The debug information's compile folder is the build folder ("."), where a debugger
# finds the sources by their relative paths, not the folder of the clone that filled
# the cache.
add_compile_options(-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)
# Qt Test's interface defines QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR, the
# target's folders, in every unit of a test program, for QFINDTESTDATA and QTEST_MAIN,
# which the tests do not use: its usage keeps the library's other requirements only.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
# An archive's symbol index is written as it is created, not by a second ranlib pass.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcs <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qs <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

set(VERIMO_PCH_HEADERS <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray> <QtCore/QList>
    <QtCore/QVariant> <functional> <memory> <vector>)
add_library(verimo_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(verimo_pch PUBLIC Qt6::Core)
target_precompile_headers(verimo_pch PRIVATE ${VERIMO_PCH_HEADERS})
add_library(verimo_chart_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(verimo_chart_pch PUBLIC Qt6::Widgets QCustomPlotQt6::QCustomPlotQt6)
target_precompile_headers(verimo_chart_pch PRIVATE ${VERIMO_PCH_HEADERS} <qcustomplot.h>)
# The header libraries have nothing to moc: no moc unit of their own.
set_target_properties(verimo_pch verimo_chart_pch PROPERTIES AUTOMOC OFF)

# verimo_build_targets(<var>): every target the build's folders define, folder by folder.
function(verimo_build_targets var)
  set(all)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# verimo_moc_project_headers(): every target of the build runs moc through a wrapper that
# hides the system include folders from it (see moc-project.sh.in). Called once, after
# every folder has been added.
function(verimo_moc_project_headers)
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  set(VERIMO_MOC "${moc}")
  set(VERIMO_SOURCE_DIR "${CMAKE_SOURCE_DIR}")
  set(VERIMO_BINARY_DIR "${CMAKE_BINARY_DIR}")
  set(wrapper ${CMAKE_BINARY_DIR}/moc-project.sh)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc-project.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  verimo_build_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
endfunction()

# verimo_relative_unity(): every target of the build compiles its C++ sources in unity
# chunks that include them by a path relative to the chunk, not CMake's own chunks, which
# name each source by the clone's absolute path: a chunk's text is then the same in every
# clone (the compiler cache finds it without preprocessing it first), and the debug
# information names sources relative to the build folder, not to the clone that filled
# the cache. The chunks hold the sources CMake's would, in the same order and batches.
# Called once, after every folder has been added.
function(verimo_relative_unity)
  set(chunk_dir ${CMAKE_BINARY_DIR}/unity)
  file(RELATIVE_PATH up ${chunk_dir} ${PROJECT_SOURCE_DIR})
  string(REGEX REPLACE "/$" "" up "${up}")
  set(unity_targets)
  verimo_build_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(chunked)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      get_source_file_property(language ${path} TARGET_DIRECTORY ${target} LANGUAGE)
      if(NOT language AND path MATCHES "\\.(cpp|cxx|cc|c\\+\\+)$")
        set(language CXX)
      endif()
      if(NOT language STREQUAL "CXX")
        continue()
      endif()
      set(apart FALSE)
      foreach(property HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS
                       COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(apart TRUE)
        endif()
      endforeach()
      if(NOT apart)
        list(APPEND chunked ${path})
      endif()
    endforeach()
    set(chunks)
    set(text)
    set(count 0)
    list(LENGTH chunked left)
    foreach(path IN LISTS chunked)
      file(RELATIVE_PATH relative ${chunk_dir} ${path})
      string(APPEND text "#include \"${relative}\"\n")
      math(EXPR count "${count} + 1")
      math(EXPR left "${left} - 1")
      if((batch AND count EQUAL batch) OR left EQUAL 0)
        list(LENGTH chunks index)
        set(chunk ${chunk_dir}/${target}_${index}.cpp)
        file(CONFIGURE OUTPUT ${chunk} CONTENT "${text}")
        list(APPEND chunks ${chunk})
        set(text)
        set(count 0)
      endif()
    endforeach()
    list(APPEND unity_targets ${target})
    set(chunked_${target} ${chunked})
    set(chunks_${target} ${chunks})
  endforeach()
  # Only once every target has its chunks: targets of one folder may share a source.
  foreach(target IN LISTS unity_targets)
    if(chunks_${target})
      set_source_files_properties(${chunked_${target}} TARGET_DIRECTORY ${target}
                                  PROPERTIES HEADER_FILE_ONLY ON)
      target_sources(${target} PRIVATE ${chunks_${target}})
      # __FILE__ names a chunk's sources relative to the checkout, as it names the others.
      target_compile_options(${target} PRIVATE -fmacro-prefix-map=unity/${up}/=
                             -fmacro-prefix-map=${chunk_dir}/${up}/=)
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  endforeach()
endfunction()

# Reproducible build date: SOURCE_DATE_EPOCH wins when set.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VERIMO_BUILD_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  string(TIMESTAMP VERIMO_BUILD_EPOCH "%s" UTC)
endif()

# The test build links some sixty test and fuzz programs against the same
# libraries; as static libraries every program carried its own sanitized copy (a
# build folder of over 6 GB), as shared ones each is built once.
if(VERIMO_SANITIZE)
  set(VERIMO_LIBRARY_KIND SHARED)
else()
  set(VERIMO_LIBRARY_KIND STATIC)
endif()

# verimo_library(<name> [DEPS <targets...>] [EXTRA <sources...>])
# Builds every .cpp/.h of the current folder into a library: static in the
# program's build, shared in the test build.
function(verimo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA;PCH" ${ARGN})
  if(ARG_PCH OR ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "verimo_library(${name}): takes DEPS and EXTRA only; the libraries share the precompiled headers")
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} ${VERIMO_LIBRARY_KIND} ${srcs} ${ARG_EXTRA})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${VERIMO_WARNINGS})
  # The moc unit parsed the library's headers once more, outside the precompiled ones: its
  # output joins the last unity chunk instead.
  set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp)
  set(mocs_unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_mocs.cpp)
  file(CONFIGURE OUTPUT ${mocs_unit} CONTENT "#include \"${name}_autogen/mocs_compilation.cpp\"\n")
  set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${name} PRIVATE ${mocs_unit})
  # A library that includes the chart's headers lists platform_chart among its DEPS.
  if(name STREQUAL "platform_chart" OR "platform_chart" IN_LIST ARG_DEPS)
    target_precompile_headers(${name} REUSE_FROM verimo_chart_pch)
  else()
    target_precompile_headers(${name} REUSE_FROM verimo_pch)
  endif()
endfunction()

# verimo_resources(<target> <resource file>...): compiles each .qrc into the target with
# the target form of qt_add_resources, named after the file (Q_INIT_RESOURCE(<name>)).
# In the program's static build Qt links such resources into every program that links
# the library; the variable form leaves them in the archive, where the linker drops
# any that no code names. The layout check refuses the variable form.
function(verimo_resources target)
  string(ASCII 2 open)
  string(ASCII 3 close)
  foreach(qrc IN LISTS ARGN)
    get_filename_component(qrc ${qrc} ABSOLUTE)
    get_filename_component(name ${qrc} NAME_WE)
    get_filename_component(folder ${qrc} DIRECTORY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qrc})
    file(READ ${qrc} text)
    string(REPLACE "<!--" "${open}" text "${text}")
    string(REPLACE "-->" "${close}" text "${text}")
    string(REGEX REPLACE "${open}[^${close}]*${close}" "" text "${text}")
    string(REPLACE ";" "" text "${text}")
    string(REGEX MATCHALL "<qresource[^>]*>" blocks "${text}")
    list(LENGTH blocks block_count)
    if(NOT block_count EQUAL 1)
      message(FATAL_ERROR "${qrc}: verimo_resources takes one <qresource> block per file")
    endif()
    set(prefix "/")
    if(blocks MATCHES "prefix=\"([^\"]*)\"")
      set(prefix "${CMAKE_MATCH_1}")
    endif()
    string(REGEX MATCHALL "<file[^>]*>[^<]*</file>" entries "${text}")
    set(files)
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE "^<file[^>]*>[ \t\r\n]*([^< \t\r\n]*)[ \t\r\n]*</file>$" "\\1" path "${entry}")
      set(alias "${path}")
      if(entry MATCHES "alias=\"([^\"]*)\"")
        set(alias "${CMAKE_MATCH_1}")
      endif()
      if(NOT IS_ABSOLUTE "${path}")
        set(path "${folder}/${path}")
      endif()
      set_source_files_properties(${path} PROPERTIES QT_RESOURCE_ALIAS "${alias}")
      list(APPEND files ${path})
    endforeach()
    qt_add_resources(${target} ${name} PREFIX "${prefix}" FILES ${files} OUTPUT_TARGETS objects)
    # The resource's object library has nothing to moc.
    if(objects)
      set_target_properties(${objects} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# verimo_path_definitions(<target> <NAME> <path> [<NAME> <path>...]): defines each NAME
# as a string literal naming the file or folder <path>, relative to the target's program
# folder: a test program runs there (ctest starts it there, and its main moves there), a
# benchmark resolves it against its program's folder. A path relative to the source
# root names a file of the checkout; an absolute one or $<TARGET_FILE:...> a file of the
# build. Relative, the definition is the same in every clone, so a second clone takes
# the target's units from the compiler cache instead of compiling them again.
function(verimo_path_definitions target)
  set(definitions)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    if(NOT path MATCHES "^\\$<" AND NOT IS_ABSOLUTE "${path}")
      set(path "${PROJECT_SOURCE_DIR}/${path}")
    endif()
    list(APPEND definitions "${name}=\"$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>\"")
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# verimo_test(<name> DEPS <targets...> [SHARDS n]): one test executable for a test folder,
# from every .cpp below it, run through ctest with the folder as label. SHARDS splits a
# long-running executable into n ctest tests (gtest sharding) that ctest runs side by side.
function(verimo_test name)
  cmake_parse_arguments(ARG "" "LABEL;SHARDS" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE verimo_test_main ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${VERIMO_WARNINGS})
  target_precompile_headers(${name} REUSE_FROM verimo_test_pch)
  # Test files keep same-named fixtures in anonymous namespaces; the program's larger
  # chunks would put two of them in one unit, so a Release-configured test build groups
  # test sources as the test build does.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VERIMO_UNITY_BATCH})
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1;VERIMO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;VERIMO_SHARED_DATA=${PROJECT_SOURCE_DIR}/resources/data")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${env}")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_${shard} PROPERTIES LABELS ${ARG_LABEL}
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
