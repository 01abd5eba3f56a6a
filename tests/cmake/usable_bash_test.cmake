# emboss_usable_bash on made-up paths: on a Windows host it passes over the
# two bash.exe that only start the Windows Subsystem for Linux, however the
# path is spelt, and takes Git's and MSYS2's; on Linux it takes any.
#
#   cmake -P usable_bash_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/usable_bash.cmake)

# Host, path, and whether the tests may run in that bash.
set(cases
  "Windows|C:/Windows/System32/bash.exe|no"
  "Windows|C:/WINDOWS/SYSTEM32/bash.exe|no"
  "Windows|C:\\Windows\\System32\\bash.exe|no"
  "Windows|C:/Users/Ana Lima/AppData/Local/Microsoft/WindowsApps/bash.exe|no"
  "Windows|c:\\users\\ana\\appdata\\local\\microsoft\\windowsapps\\bash.exe|no"
  "Windows|C:/Program Files/Git/usr/bin/bash.exe|yes"
  "Windows|C:/Program Files/Git/bin/bash.exe|yes"
  "Windows|C:/msys64/usr/bin/bash.exe|yes"
  "Windows|D:/tools/system32-utils/bin/bash.exe|yes"
  "Linux|/usr/bin/bash|yes"
  "Linux|/home/ana/System32/bash|yes")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 host)
  list(GET fields 1 path)
  list(GET fields 2 expected)
  if(host STREQUAL "Windows")
    set(CMAKE_HOST_WIN32 TRUE)
  else()
    set(CMAKE_HOST_WIN32 FALSE)
  endif()
  # find_program hands the validator a variable set to true; a validator
  # that refuses the candidate sets it to false.
  set(usable TRUE)
  emboss_usable_bash(usable "${path}")
  if(usable)
    set(taken yes)
  else()
    set(taken no)
  endif()
  if(taken STREQUAL expected)
    message("ok      ${host}: ${path}: ${taken}")
  else()
    message("FAILED  ${host}: ${path}: ${taken}, expected ${expected}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} path(s) judged wrongly")
endif()
