# Adds a subdirectory only when it holds a CMakeLists.txt, so subsystems can
# arrive one at a time.
function(orvane_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# orvane_add_test(name [PEER] SOURCES a.cpp ... LIBS lib ...)
# A Qt Test executable, run headless by CTest. Test binaries stay out of the
# program folder. PEER marks a test that starts LibreOffice or Gnumeric to
# compare with: it carries the CTest label "peer", so `./test.sh -LE peer`
# runs the fast set without them.
function(orvane_add_test name)
  cmake_parse_arguments(T "PEER" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ORVANE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    ORVANE_BIN_DIR="${ORVANE_BIN_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_PEER)
    set_tests_properties(${name} PROPERTIES LABELS peer)
  endif()
endfunction()
