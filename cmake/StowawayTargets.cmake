# Helpers shared by every folder's CMakeLists.

# Warnings as errors on our own code only (never on generated or third-party code).
function(stowaway_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  # GCC 12 at -O2/-O3 reports std::string concatenation inside libstdc++ as overlapping memcpy
  # (a known false positive of -Wrestrict); it is not ours to fix.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# While a folder is being written its CMakeLists may name sources that do not exist yet;
# those are skipped with a warning so everyone else keeps configuring. CI treats it as an error.
function(stowaway_existing_sources out)
  set(found)
  foreach(src ${ARGN})
    if(IS_ABSOLUTE ${src})
      set(path ${src})
    else()
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(EXISTS ${path} OR src MATCHES "^\\$<" OR src MATCHES "${CMAKE_BINARY_DIR}")
      list(APPEND found ${src})
    elseif(DEFINED ENV{CI})
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: missing source ${src}")
    else()
      message(WARNING "${CMAKE_CURRENT_SOURCE_DIR}: skipping missing source ${src}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# stowaway_library(NAME SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
function(stowaway_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  stowaway_existing_sources(sources ${ARG_SOURCES})
  if(NOT sources)
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_placeholder.cpp)
    file(WRITE ${placeholder} "// sources not written yet\n")
    set(sources ${placeholder})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  stowaway_warnings(${name})
endfunction()

# stowaway_test(NAME LABEL label SOURCES ... [DEPS ...] [ENV ...] [SERIAL])
# SERIAL runs the cases alone (tests that measure real-time behaviour across processes).
# One executable per test folder; every discovered case carries the folder's label.
function(stowaway_test name)
  cmake_parse_arguments(ARG "SERIAL" "LABEL;TIMEOUT" "SOURCES;DEPS;ENV" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "stowaway_test(${name}) needs a LABEL")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  stowaway_existing_sources(sources ${ARG_SOURCES})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(ARG_SERIAL)
    set(serial TRUE)
  else()
    set(serial FALSE)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  stowaway_warnings(${name})
  set(env "SDL_AUDIODRIVER=dummy" ${ARG_ENV})
  # Escaped so the discovered tests get the whole list as one ENVIRONMENT property.
  string(REPLACE ";" "\\;" env "${env}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}" RUN_SERIAL ${serial})
endfunction()

# Adds every immediate subfolder of DIR that has a CMakeLists.txt (folders land independently).
function(stowaway_add_subdirs dir)
  set(base ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(dir IN_LIST STOWAWAY_SKIP)
    return()
  endif()
  if(EXISTS ${base}/CMakeLists.txt)
    add_subdirectory(${base} ${CMAKE_CURRENT_BINARY_DIR}/${dir})
  endif()
endfunction()

# Adds each listed subfolder that exists, in the given order (dependencies first).
function(stowaway_add_existing)
  foreach(sub ${ARGN})
    # STOWAWAY_SKIP (a list of folder names) leaves folders out of a local build.
    if(sub IN_LIST STOWAWAY_SKIP)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      add_subdirectory(${sub})
    endif()
  endforeach()
endfunction()
