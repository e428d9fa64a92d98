# pq_add_library(<target> [SHARED] [QT <Qt components>] [DEPS <targets>] [LIBS <libraries>])
# Builds the sources of the calling folder into one library. Public headers sit
# beside the sources and are included as "<folder>/<header>.h" from the top.
# A library is static unless SHARED is given. A shared library keeps the
# static libraries it links to itself (their symbols are not exported), so a
# process that links the same static library beside it never has one of its
# symbols resolved into the other copy.
function(pq_add_library target)
  cmake_parse_arguments(ARG "SHARED" "" "QT;DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources MATCHES "\\.cpp")
    return() # a folder that holds no code yet
  endif()
  if(ARG_SHARED)
    add_library(${target} SHARED ${sources})
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(component IN LISTS ARG_QT)
    target_link_libraries(${target} PUBLIC Qt6::${component})
  endforeach()
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
endfunction()

# pq_add_test_suite(<folder name> DEPS <targets>)
# One test program per folder under tests/, run by CTest as one test.
function(pq_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} pq_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    PQ_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 600)
endfunction()
