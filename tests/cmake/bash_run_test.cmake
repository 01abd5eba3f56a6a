# cmake/bash-run, which every test in bash that can run on Windows goes
# through, run as ctest runs it but with a PATH that holds none of the tools
# the scripts call, as in a shell opened after the build folder was
# configured: the script gets the tools kept beside its bash, its exit code
# and arguments come through, and where no tools are to be had the test is
# skipped (77), or fails in CI, never ends with "command not found" (127).
#
#   cmake -DBASH=PATH/TO/bash -DWORK=FOLDER -P bash_run_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
get_filename_component(bash_run ${CMAKE_CURRENT_LIST_DIR}/../../cmake/bash-run ABSOLUTE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty)
# Scripts as the tests are written: each calls dirname first.
file(WRITE ${WORK}/arguments.sh [=[
set -euo pipefail
folder=$(dirname "$0")
echo "in ${folder##*/}, $# arguments: $*"
]=])
file(WRITE ${WORK}/fails.sh [=[
set -euo pipefail
dirname "$0" >/dev/null
exit 3
]=])

# Name, bash, CI or not, the exit code and output expected, then the script
# and its arguments. The test's own bash, and a bash alone in a folder, with no tools beside it.
# Git's and MSYS2's bash cannot be moved from their folder, which holds the
# DLLs they need: so only on Linux.
set(cases
  "the tools beside bash|${BASH}|--unset=CI|0|in [^,]+, 2 arguments: a b c$|arguments.sh|a b|c"
  "the script's own failure|${BASH}|--unset=CI|3|^$|fails.sh")
if(NOT CMAKE_HOST_WIN32)
  file(MAKE_DIRECTORY ${WORK}/alone)
  file(CREATE_LINK ${BASH} ${WORK}/alone/bash SYMBOLIC)
  list(APPEND cases
    "no tools anywhere|${WORK}/alone/bash|--unset=CI|77|not run here: the bash [^ ]+ finds no dirname sed grep awk, neither on the PATH nor beside it|arguments.sh"
    "no tools anywhere, in CI|${WORK}/alone/bash|CI=true|1|FAILED  in CI the tests written in bash must run|arguments.sh")
endif()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 bash)
  list(GET fields 2 ci)
  list(GET fields 3 expected_status)
  list(GET fields 4 expected_output)
  list(SUBLIST fields 5 -1 script_and_arguments)
  list(POP_FRONT script_and_arguments script)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${ci} PATH=${WORK}/empty
            ${bash} ${bash_run} ${WORK}/${script} ${script_and_arguments}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status STREQUAL expected_status AND output MATCHES "${expected_output}")
    message("ok      ${name}: ${status}")
  else()
    message("FAILED  ${name}: ended with ${status}, expected ${expected_status}; said:\n"
      "        ${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
EndCases("case(s) failed")
