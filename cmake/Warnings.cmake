# Warnings for our own targets; call on every target we define.
function(vistrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
