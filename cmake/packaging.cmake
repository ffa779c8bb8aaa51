# Installation and packages: a Debian package on Linux, a zip for the Windows family.
include(GNUInstallDirs)

string(TIMESTAMP QUELLNET_DATE "%Y-%m-%d" UTC) # honours SOURCE_DATE_EPOCH
configure_file(${PROJECT_SOURCE_DIR}/docs/quellnet.1.in ${PROJECT_BINARY_DIR}/quellnet.1 @ONLY)

set(CPACK_PACKAGE_NAME quellnet)
set(CPACK_PACKAGE_VENDOR "QUELLNET")
set(CPACK_PACKAGE_CONTACT "QUELLNET maintainers <quellnet@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "raise a hold flag for a remote system's mail traffic")
set(CPACK_PACKAGE_DESCRIPTION "QUELLNET raises a hold flag for the traffic of one remote system \
in a store-and-forward mail network with four-field node addresses (zone:net/node.point). \
Called by a mailer with the address, a switch, a flag directory and address masks, it creates \
an empty flag file named by a CRC-32 of the address when the masks select it, prints one \
time-stamped report line and tells the outcome by its exit status.")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)

if(WIN32)
  # The man page as plain text with CR LF, beside the program and the README.
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/quellnet.txt
    COMMAND sh -c "groff -man -Tascii -P-c -P-b -P-u -P-o '${PROJECT_BINARY_DIR}/quellnet.1' | sed 's/$/\\r/' > '${PROJECT_BINARY_DIR}/quellnet.txt'"
    DEPENDS ${PROJECT_BINARY_DIR}/quellnet.1
    VERBATIM)
  add_custom_target(quellnet_manual_text ALL DEPENDS ${PROJECT_BINARY_DIR}/quellnet.txt)
  install(TARGETS quellnet RUNTIME DESTINATION .)
  install(FILES README.md ${PROJECT_BINARY_DIR}/quellnet.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quellnet-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS quellnet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/quellnet.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # quellnet_<version>_<arch>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  if(NOT QUELLNET_STATIC)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # a static binary depends on nothing
  endif()
endif()
include(CPack)
