# Small helpers so each module folder owns its own CMakeLists.txt and nothing central needs editing
# when a module is added.

# fw_library(NAME SOURCES ... [DEPS ...]) : a static library of the project, registered in the
# FW_LIBRARIES global list so umbrella targets (fw_engine, fw_game) can link everything.
function(fw_library name)
  cmake_parse_arguments(ARG "" "KIND" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${FW_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE fw_warnings)
  set_property(TARGET ${name} PROPERTY POSITION_INDEPENDENT_CODE ON)
  if(NOT ARG_KIND)
    set(ARG_KIND engine)
  endif()
  set_property(GLOBAL APPEND PROPERTY FW_${ARG_KIND}_LIBRARIES ${name})
endfunction()

# fw_add_test(NAME SOURCES ... [LIBS ...]) : one GoogleTest executable per module, run by CTest.
function(fw_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} fw_testsupport GTest::gtest GTest::gmock GTest::gtest_main fw_warnings)
  fw_link_whole(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT}
                       WORKING_DIRECTORY ${FW_ROOT})
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
function(fw_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Links every project library whole into an executable: components register themselves by name
# from static initialisers, and a component only ever named in data would otherwise be dropped
# by the linker.
function(fw_link_whole target)
  get_property(engine_libs GLOBAL PROPERTY FW_engine_LIBRARIES)
  get_property(game_libs GLOBAL PROPERTY FW_game_LIBRARIES)
  set(files "")
  foreach(lib ${engine_libs} ${game_libs})
    list(APPEND files "$<TARGET_FILE:${lib}>")
  endforeach()
  target_link_libraries(${target} PRIVATE fw_game)
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
endfunction()
