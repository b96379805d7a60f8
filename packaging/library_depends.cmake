# Read by CPack before it makes the package (CPACK_PROJECT_CONFIG_FILE):
# the Depends on shared libraries, by dpkg-shlibdeps on the program and on
# the window module it carries inside its file, which the package's own
# look at bin/kelvarn cannot see (Qt Widgets, Qt Gui).  One run over both
# gives each library once, at the highest version either needs.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(kelvarn_shlibdeps dpkg-shlibdeps)
if(NOT kelvarn_shlibdeps)
  message(FATAL_ERROR "dpkg-shlibdeps (dpkg-dev) is needed to make the package")
endif()
# dpkg-shlibdeps wants a debian/control in the folder it runs in.
set(kelvarn_shlibdeps_dir "${CPACK_PACKAGE_DIRECTORY}/kelvarn-shlibdeps")
file(MAKE_DIRECTORY "${kelvarn_shlibdeps_dir}/debian")
file(WRITE "${kelvarn_shlibdeps_dir}/debian/control" "Source: kelvarn\n\nPackage: kelvarn\nArchitecture: any\n")
execute_process(
  COMMAND ${kelvarn_shlibdeps} -O ${CPACK_KELVARN_SHLIBDEPS_FILES}
  WORKING_DIRECTORY "${kelvarn_shlibdeps_dir}"
  RESULT_VARIABLE kelvarn_status
  OUTPUT_VARIABLE kelvarn_substvars
  ERROR_VARIABLE kelvarn_warnings)
file(REMOVE_RECURSE "${kelvarn_shlibdeps_dir}")
if(NOT kelvarn_status EQUAL 0 OR NOT kelvarn_substvars MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps ${CPACK_KELVARN_SHLIBDEPS_FILES} failed:\n${kelvarn_warnings}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
