# The release: the 32-bit product, its README and its licence, packed by
# cpack into emboss-sample-<version>-win32.zip in the build folder, with
# emboss-sample-<version>-win32.zip.sha256 beside it (sha256sum's format).
#
# Built with the same tools, the same commit gives the same bytes wherever and
# whenever it is built. The MinGW presets keep the build path and the link
# time out of emboss.exe; here the zip gets fixed permissions and order, and
# cpack_options.cmake fixes its times.
set(EMBOSS_PACKAGE_NAME emboss-sample-${EMBOSS_VERSION}-win32)

# The two texts as a Windows user's editor expects them: with CR LF line ends.
set(release_folder ${PROJECT_BINARY_DIR}/release)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${release_folder}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${release_folder}/LICENSE.txt
  @ONLY NEWLINE_STYLE CRLF)

# cpack stages the files with these permissions, whatever the umask, and the
# zip records them. It archives the files of one component in the order the
# file system lists them, which differs between file systems, but the
# components in the order of their names: so each file is a component of its
# own, named in the order the zip holds them.
set(release_program OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
set(release_text OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(TARGETS emboss RUNTIME DESTINATION . COMPONENT 1_program PERMISSIONS ${release_program})
install(FILES ${release_folder}/README.txt DESTINATION . COMPONENT 2_readme
  PERMISSIONS ${release_text})
install(FILES ${release_folder}/LICENSE.txt DESTINATION . COMPONENT 3_licence
  PERMISSIONS ${release_text})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME emboss-sample)
set(CPACK_PACKAGE_FILE_NAME ${EMBOSS_PACKAGE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL 1_program 2_readme 3_licence)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake)
# Where cpack_options.cmake asks git for the commit's time.
set(CPACK_EMBOSS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
