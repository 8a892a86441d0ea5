# Warnings for our own targets; call on every target we define.
function(vistrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # In a unity build gcc takes each source for an included header and warns of every class that holds a
  # type of the source's own anonymous namespace, which is only a fault in a real header.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
