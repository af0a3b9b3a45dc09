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

# kestralon_tests(folder LIBS ... [LABELS ...] [EXCLUDE file.cpp ...]): one test program per
# tests/<folder>/*_test.cpp (but the EXCLUDE ones), each registered with CTest test by test.
# Files in tests/support are shared helpers.
function(kestralon_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS;EXCLUDE" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  foreach(src ${test_sources})
    get_filename_component(file ${src} NAME)
    if(file IN_LIST ARG_EXCLUDE)
      continue()
    endif()
    kestralon_test_program(${folder} ${src} LIBS ${ARG_LIBS} LABELS ${ARG_LABELS})
    list(APPEND targets ${test_target})
  endforeach()
  set(${folder}_test_targets ${targets} PARENT_SCOPE)
endfunction()

# kestralon_test_program(folder source LIBS ... [LABELS ...]): the test program of one test file,
# named <folder>_<file stem> (returned in test_target).
function(kestralon_test_program folder src)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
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
  set(test_target ${target} PARENT_SCOPE)
endfunction()

# kestralon_link_static_opencv(TARGET [LIBS ...] [ZLIB LIB]): links OpenCV core and imgproc into
# the program itself from Debian's static archives, with BLAS, LAPACK, GLX and TBB loaded on their
# first call (host/on_demand_libraries.cpp), so that the program starts without loading them. The
# program's own static libraries must be given as LIBS, ahead of OpenCV: linked as targets they
# would bring in the shared OpenCV. ZLIB is the zlib OpenCV is linked with (the shared library
# unless given). Without the archives the shared libraries are linked instead.
function(kestralon_link_static_opencv target)
  cmake_parse_arguments(ARG "" "ZLIB" "LIBS" ${ARGN})
  find_library(KESTRALON_OPENCV_CORE_ARCHIVE libopencv_core.a)
  find_library(KESTRALON_OPENCV_IMGPROC_ARCHIVE libopencv_imgproc.a)
  find_library(KESTRALON_TBB_LIBRARY tbb)
  find_package(ZLIB REQUIRED)
  if(NOT KESTRALON_OPENCV_CORE_ARCHIVE OR NOT KESTRALON_OPENCV_IMGPROC_ARCHIVE OR NOT KESTRALON_TBB_LIBRARY)
    message(STATUS "${target}: no static OpenCV archives, linking the shared libraries")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} opencv_imgproc opencv_core)
    return()
  endif()
  foreach(lib ${ARG_LIBS})
    target_link_libraries(${target} PRIVATE $<TARGET_FILE:${lib}>)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    add_dependencies(${target} ${lib})
  endforeach()
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/host/on_demand_libraries.cpp)
  target_include_directories(${target} SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
  if(NOT ARG_ZLIB)
    set(ARG_ZLIB ZLIB::ZLIB)
  endif()
  target_link_libraries(${target} PRIVATE ${KESTRALON_OPENCV_IMGPROC_ARCHIVE} ${KESTRALON_OPENCV_CORE_ARCHIVE}
    ${ARG_ZLIB} ${CMAKE_DL_LIBS} Threads::Threads)
  target_link_options(${target} PRIVATE -Wl,--as-needed -Wl,-O1)
endfunction()
