# pq_add_library(<target> [SHARED] [QT <Qt components>] [DEPS <targets>] [LIBS <libraries>]
#                [SOURCES <files>] [EXCLUDE <files>])
# Builds the sources of the calling folder into one library. Public headers sit
# beside the sources and are included as "<folder>/<header>.h" from the top.
# SOURCES builds only the named files of the folder; EXCLUDE leaves the named
# files out. A folder whose widget files form a second target names them once
# in a list and passes it as SOURCES to the one target and EXCLUDE to the other,
# so its headers stay where they are and no include line depends on the split.
# A library is static unless SHARED is given. A shared library keeps the
# static libraries it links to itself (their symbols are not exported), so a
# process that links the same static library beside it never has one of its
# symbols resolved into the other copy.
function(pq_add_library target)
  cmake_parse_arguments(ARG "SHARED" "" "QT;DEPS;LIBS;SOURCES;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    set(sources)
    foreach(file IN LISTS ARG_SOURCES)
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        message(FATAL_ERROR "${target}: no file ${file} in ${CMAKE_CURRENT_SOURCE_DIR}")
      endif()
      list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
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

# pq_check_link_closure(<target> FORBID <targets>)
# Fails the configure when <target> reaches one of the forbidden targets
# through the link libraries of the project's own targets. The walk stops at
# imported targets: a Qt module's own dependencies (PrintSupport's on Widgets)
# are Qt's, not a link the project declares.
function(pq_check_link_closure target)
  cmake_parse_arguments(ARG "" "" "FORBID" ${ARGN})
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current IN_LIST ARG_FORBID)
      message(FATAL_ERROR "${target} links ${current} (link closure: ${seen})")
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(direct ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS direct interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib AND NOT lib MATCHES "-NOTFOUND$" AND NOT lib MATCHES "^\\$<")
        list(APPEND pending ${lib})
      endif()
    endforeach()
  endwhile()
endfunction()
