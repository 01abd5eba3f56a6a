# What the script tests here share: each case says ok, or FAILED with what it
# got and what was expected, and the script fails at its end when a case did.
set(failures 0)

# A function, not a macro: a macro's arguments are read again as code, and
# the backslashes of a Windows path would turn into escapes.
function(ExpectEqual what actual expected)
  if(actual STREQUAL expected)
    message("ok      ${what}: ${actual}")
  else()
    message("FAILED  ${what}: ${actual}, expected ${expected}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# Ends the script, failing, when a case failed: "N <what>".
macro(EndCases what)
  if(failures GREATER 0)
    message(FATAL_ERROR "${failures} ${what}")
  endif()
endmacro()
