# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE). cpack dates every
# zip entry (modified, accessed and created) SOURCE_DATE_EPOCH when that is
# set: the commit's time, unless the caller set one.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${CPACK_EMBOSS_SOURCE_DIR}
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    RESULT_VARIABLE git_failed)
  if(git_failed OR NOT commit_time MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No commit time for the zip's entries: ${CPACK_EMBOSS_SOURCE_DIR} is "
      "not a git checkout. Set SOURCE_DATE_EPOCH to the seconds since 1970 to date them.")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
# An entry's MS-DOS time is local time; the zip is made in UTC, wherever the
# builder lives.
set(ENV{TZ} UTC0)
