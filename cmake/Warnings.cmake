# Warnings on for every target of ours; sondrel_warnings(target) applies them.
function(sondrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  if(SONDREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
