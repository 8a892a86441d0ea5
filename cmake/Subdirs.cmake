# Adds every immediate subfolder of the current folder that has a CMakeLists.txt, so that a new test,
# tool, benchmark or fuzz target is one new folder and no shared file changes.
function(vistrel_add_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A static library of the .cpp files of one folder (none yet: an empty one), with warnings on. With
# RECURSE its subfolders count too: a family's pages or a device's windows live in a subfolder. PCH names
# a shared precompiled header set (vistrel_core_pch or vistrel_widgets_pch) to compile against.
function(vistrel_folder_library target dir)
  cmake_parse_arguments(L "RECURSE" "PCH" "" ${ARGN})
  if(L_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  endif()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  vistrel_warnings(${target})
  if(L_PCH)
    target_precompile_headers(${target} REUSE_FROM ${L_PCH})
  endif()
endfunction()

# The Qt headers (and a few standard ones) that nearly every source of a layer includes, compiled once.
function(vistrel_pch_library target qtlib)
  add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(${target} PUBLIC ${qtlib})
  target_precompile_headers(${target} PRIVATE ${ARGN} <functional> <memory> <string> <vector>)
  vistrel_warnings(${target})
endfunction()

# CI builds with CMAKE_UNITY_BUILD: a target's sources are compiled a batch at a time, each header once
# per batch. A source whose file-local names (a dialog's control ids) a neighbour also defines is
# compiled on its own: list it here, relative to the calling folder.
function(vistrel_unity_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
