# The bash that runs the tests written as shell scripts, EMBOSS_BASH, found
# on the PATH or, on Windows, beside Git: Git for Windows keeps git in cmd/,
# bin/ or mingw64/bin/ and its bash, with the tools the scripts call, in
# usr/bin/. So a Developer PowerShell or Visual Studio, whose PATH has
# Git's git but not its bash, finds it too. cmake/bash-run gives the tests
# the tools on any later day.
macro(emboss_find_bash)
  find_program(EMBOSS_BASH bash VALIDATOR emboss_usable_bash)
  if(CMAKE_HOST_WIN32 AND NOT EMBOSS_BASH)
    find_package(Git QUIET)
    if(GIT_EXECUTABLE)
      get_filename_component(git_folder "${GIT_EXECUTABLE}" DIRECTORY)
      find_program(EMBOSS_BASH bash VALIDATOR emboss_usable_bash
        PATHS "${git_folder}/../usr/bin" "${git_folder}/../../usr/bin" NO_DEFAULT_PATH)
      unset(git_folder)
    endif()
  endif()
endmacro()

# The validator of find_program for that bash. On Windows two bash.exe on the
# PATH only start the Windows Subsystem for Linux, which cannot read Windows
# paths as given: the one in System32, and the alias in WindowsApps that
# installing it from the Store adds. Windows compares paths without case, and
# so does this.
function(emboss_usable_bash result candidate)
  string(TOLOWER "${candidate}" path)
  if(CMAKE_HOST_WIN32 AND path MATCHES "[/\\\\](system32|windowsapps)[/\\\\]")
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
