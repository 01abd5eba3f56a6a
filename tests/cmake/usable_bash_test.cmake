# The bash the tests take, on made-up paths. emboss_usable_bash: on a
# Windows host it passes over the two bash.exe that only start the Windows
# Subsystem for Linux, however the path is spelt, and takes Git's and
# MSYS2's; on Linux it takes any. emboss_find_bash, in made-up folders: on a
# Windows host whose PATH holds no bash, or only WSL's, it takes Git's,
# beside the git found; on Linux it looks on the PATH only.
#
#   cmake -DWORK=FOLDER -P usable_bash_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/usable_bash.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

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

# The helpers ask CMAKE_HOST_WIN32 which host they run on.
macro(PretendHost host)
  if("${host}" STREQUAL "Windows")
    set(CMAKE_HOST_WIN32 TRUE)
  else()
    set(CMAKE_HOST_WIN32 FALSE)
  endif()
endmacro()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 host)
  list(GET fields 1 path)
  list(GET fields 2 expected)
  PretendHost(${host})
  # find_program hands the validator a variable set to true; a validator
  # that refuses the candidate sets it to false.
  set(usable TRUE)
  emboss_usable_bash(usable "${path}")
  if(usable)
    set(taken yes)
  else()
    set(taken no)
  endif()
  ExpectEqual("${host}: ${path}" "${taken}" "${expected}")
endforeach()

# A Git for Windows folder, and a folder with WSL's bash, made up; the
# programs are named as the real host names them.
if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Windows")
  set(exe .exe)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty)
foreach(program Git/cmd/git Git/mingw64/bin/git Git/usr/bin/bash Windows/System32/bash)
  file(WRITE ${WORK}/${program}${exe} "#!/bin/sh\n")
  file(CHMOD ${WORK}/${program}${exe} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()

# Host, the PATH, the git found, and the bash expected, "-" for none.
set(cases
  "Windows|empty|Git/cmd/git|Git/usr/bin/bash"
  "Windows|empty|Git/mingw64/bin/git|Git/usr/bin/bash"
  "Windows|Windows/System32|Git/cmd/git|Git/usr/bin/bash"
  "Linux|empty|Git/cmd/git|-")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 host)
  list(GET fields 1 path)
  list(GET fields 2 git)
  list(GET fields 3 expected)
  PretendHost(${host})
  set(ENV{PATH} ${WORK}/${path})
  set(GIT_EXECUTABLE ${WORK}/${git}${exe})
  unset(EMBOSS_BASH)
  unset(EMBOSS_BASH CACHE)
  emboss_find_bash()
  set(found -)
  if(EMBOSS_BASH)
    string(REPLACE "${WORK}/" "" found "${EMBOSS_BASH}")
    string(REPLACE "${exe}" "" found "${found}")
  endif()
  ExpectEqual("${host}, PATH ${path}, git ${git}" "${found}" "${expected}")
endforeach()

EndCases("case(s) judged or found wrongly")
