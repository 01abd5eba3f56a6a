# The validator of find_program for the bash that runs the tests written as
# shell scripts. On Windows two bash.exe on the PATH only start the Windows
# Subsystem for Linux, which cannot read Windows paths as given: the one in
# System32, and the alias in WindowsApps that installing it from the Store
# adds. Windows compares paths without case, and so does this.
function(emboss_usable_bash result candidate)
  string(TOLOWER "${candidate}" path)
  if(CMAKE_HOST_WIN32 AND path MATCHES "[/\\\\](system32|windowsapps)[/\\\\]")
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
