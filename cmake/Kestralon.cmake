# kestralon_library(NAME folder DEPS ...): one library per folder, built from every .cpp below it.
# A folder that holds no source yet becomes an interface library so the layers above still link.
function(kestralon_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kestralon_tests(folder LIBS ... [LABELS ...]): one test program per tests/<folder>/*_test.cpp,
# each registered with CTest test by test. Files in tests/support are shared helpers.
function(kestralon_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  foreach(src ${test_sources})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_definitions(${target} PRIVATE
      KESTRALON_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      KESTRALON_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/${folder}/data")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES LABELS "${folder};${ARG_LABELS}"
      DISCOVERY_TIMEOUT 60)
    list(APPEND targets ${target})
  endforeach()
  set(${folder}_test_targets ${targets} PARENT_SCOPE)
endfunction()
