# Shared settings for the project's targets.

# qel_warnings(target): the warning level every target builds with.
function(qel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(QEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qel_library(name SOURCES ... [LIBS ...] [PRIVATE_LIBS ...]): a layer library; headers are
# included as "layer/file.hpp". Each library sees only its own folder as an include root (through a
# link in the build folder) plus the roots of the libraries it links, so a layer that includes a
# layer it does not link fails to compile. LIBS are public (their headers appear in this layer's
# headers), PRIVATE_LIBS are used by the sources only and stay hidden from the layers above.
function(qel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  qel_warnings(${name})
endfunction()

# qel_program_version(target): the program's --version text comes from the project version.
function(qel_program_version target)
  target_compile_definitions(${target} PRIVATE QEL_VERSION="${PROJECT_VERSION}")
endfunction()

# qel_test(name SOURCES ... [LIBS ...]): a GoogleTest program whose tests CTest lists one by one.
# Tests run in the build folder's bin/ neighbourhood; fixtures are found through QEL_TEST_FIXTURES
# and the shared reference data (optional) through QEL_REFERENCE_DIR.
function(qel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QEL_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    QEL_REFERENCE_DIR="${PROJECT_SOURCE_DIR}/../shared/reference"
    QEL_INSTALL_DIR="${QEL_INSTALL_DIR}")
  qel_warnings(${name})
  # NO_PRETTY_VALUES keeps parameter bytes (which hold addresses) out of the test names.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qel_bench(name SOURCES ... [LIBS ...]): a Google Benchmark program (not run by the tests).
function(qel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  qel_warnings(${name})
endfunction()

# qel_install_data(target folder FILES ...): copies data files of this source folder into
# ${QEL_INSTALL_DIR}/<folder>/ at build time (names may contain blanks), and installs them into
# ${QEL_DATA_INSTALL_DIR}/<folder>/.
function(qel_install_data target folder)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(outputs)
  foreach(name IN LISTS ARG_FILES)
    set(src "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
    set(dst "${QEL_INSTALL_DIR}/${folder}/${name}")
    add_custom_command(
      OUTPUT "${dst}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${QEL_INSTALL_DIR}/${folder}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${dst}"
      DEPENDS "${src}"
      COMMENT "${folder}/${name}"
      VERBATIM)
    list(APPEND outputs "${dst}")
    install(FILES "${src}" DESTINATION "${QEL_DATA_INSTALL_DIR}/${folder}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
