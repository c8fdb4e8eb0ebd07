include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# vb_library(NAME DIR [DEPS ...]): a static library from every source file in DIR (not its
# subfolders). A folder with no sources yet becomes an interface library, so the tree builds
# while subsystems are still empty.
function(vb_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vb_subsystem(LAYER): the library of src/LAYER, linked to the layers it stands on (Layers.cmake).
function(vb_subsystem layer)
  vb_library(${layer} src/${layer} DEPS ${vb_on_${layer}})
endfunction()

# vb_test(NAME DIR DEPS ...): one GoogleTest executable from every .cpp in DIR, registered with CTest.
# It links without the whole-program optimisation the programs get (CMakeLists.txt). Outside
# Debug builds its objects carry line tables only, not the full debug information (-g1): a
# failure's stack still names each function, file and line, and generating the rest took a
# third of the time the tests' objects took to build.
function(vb_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_main test_support GTest::gmock)
  target_compile_options(${name} PRIVATE -Wall -Wextra $<$<NOT:$<CONFIG:Debug>>:-g1>)
  if(VOXBRIDGE_IPO)
    # Its own objects need no intermediate code; it links the machine code of the fat ones.
    target_compile_options(${name} PRIVATE -fno-lto)
    target_link_options(${name} PRIVATE -fno-lto)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VOXBRIDGE_FIXTURES=${VOXBRIDGE_FIXTURES_DIR};VOXBRIDGE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
