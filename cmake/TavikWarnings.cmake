# Warnings for the project's own targets. Generated code (protoc output) is
# compiled in its own target without -Werror.
function(tavik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endfunction()
