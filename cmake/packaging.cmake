# Installation, and what the release artifacts of this build are made of; scripts/make-packages.sh
# puts them together.
include(GNUInstallDirs)

string(TIMESTAMP QUELLNET_DATE "%Y-%m-%d" UTC) # honours SOURCE_DATE_EPOCH
configure_file(${PROJECT_SOURCE_DIR}/docs/quellnet.1.in ${PROJECT_BINARY_DIR}/quellnet.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/quellnet-holds.1.in ${PROJECT_BINARY_DIR}/quellnet-holds.1 @ONLY)
# The Russian pages, in UTF-8.
configure_file(${PROJECT_SOURCE_DIR}/docs/ru/quellnet.1.in ${PROJECT_BINARY_DIR}/ru/quellnet.1
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/ru/quellnet-holds.1.in
               ${PROJECT_BINARY_DIR}/ru/quellnet-holds.1 @ONLY)

set(QUELLNET_MAINTAINER "QUELLNET maintainers <maintainers@quellnet.org>"
    CACHE STRING "Maintainer of the Debian packages, name and address")

# The artifacts' names for this target: Debian's architectures (one .deb each, the first is the
# main one) and the archives' machine name. The one static 32-bit ARM tool serves armhf and armel.
if(WIN32)
  set(QUELLNET_SYSTEM windows)
  set(arch_names x86:-:x86 x86_64:-:x86_64)
else()
  set(QUELLNET_SYSTEM linux)
  set(arch_names x86_64:amd64:x86_64 aarch64:arm64:aarch64 arm:armhf,armel:armhf i686:i386:i686
                 riscv64:riscv64:riscv64)
endif()
foreach(entry IN LISTS arch_names)
  string(REPLACE ":" ";" fields ${entry})
  list(GET fields 0 processor)
  if(processor STREQUAL CMAKE_SYSTEM_PROCESSOR)
    list(GET fields 1 deb_archs)
    string(REPLACE "," " " QUELLNET_DEB_ARCHS ${deb_archs})
    string(REGEX REPLACE " .*" "" QUELLNET_DEB_ARCH ${QUELLNET_DEB_ARCHS})
    list(GET fields 2 QUELLNET_ARCHIVE_ARCH)
  endif()
endforeach()
if(NOT QUELLNET_ARCHIVE_ARCH)
  set(QUELLNET_DEB_ARCH -)
  set(QUELLNET_DEB_ARCHS -)
  set(QUELLNET_ARCHIVE_ARCH ${CMAKE_SYSTEM_PROCESSOR})
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/package.env.in ${PROJECT_BINARY_DIR}/package.env @ONLY)
if(NOT WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/control.in ${PROJECT_BINARY_DIR}/deb/control
                 @ONLY)
endif()

if(WIN32)
  # Text for Notepad: the man page rendered, and every text file with CR LF; the batch example
  # with CR LF as well, as cmd.exe reads it.
  set(text_dir ${PROJECT_BINARY_DIR}/text)
  set(batch contrib/windows/quellnet-hold.cmd)
  add_custom_command(
    OUTPUT ${text_dir}/quellnet.txt ${text_dir}/README.md ${text_dir}/LICENSE
           ${text_dir}/quellnet-hold.cmd
    COMMAND ${CMAKE_COMMAND} -E make_directory ${text_dir}
    COMMAND sh -c "groff -man -Tascii -P-c -P-b -P-u -P-o '${PROJECT_BINARY_DIR}/quellnet.1' | sed 's/$/\\r/' > '${text_dir}/quellnet.txt'"
    COMMAND sh -c "sed 's/$/\\r/' '${PROJECT_SOURCE_DIR}/README.md' > '${text_dir}/README.md'"
    COMMAND sh -c "sed 's/$/\\r/' '${PROJECT_SOURCE_DIR}/LICENSE' > '${text_dir}/LICENSE'"
    COMMAND sh -c "sed 's/$/\\r/' '${PROJECT_SOURCE_DIR}/${batch}' > '${text_dir}/quellnet-hold.cmd'"
    DEPENDS ${PROJECT_BINARY_DIR}/quellnet.1 ${PROJECT_SOURCE_DIR}/README.md
            ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/${batch}
    VERBATIM)
  add_custom_target(quellnet_text ALL DEPENDS ${text_dir}/quellnet.txt)
  install(TARGETS quellnet RUNTIME DESTINATION .)
  install(FILES ${text_dir}/README.md ${text_dir}/quellnet.txt ${text_dir}/LICENSE
                ${text_dir}/quellnet-hold.cmd DESTINATION .)
else()
  install(TARGETS quellnet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The lister of holds finds its modules and the hook's from where it is:
  # ../share/quellnet/binkd/lib.
  install(PROGRAMS binkd/quellnet-holds DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/quellnet.1 ${PROJECT_BINARY_DIR}/quellnet-holds.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/ru/quellnet.1 ${PROJECT_BINARY_DIR}/ru/quellnet-holds.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
  # The hook file that makes binkd honour and raise the holds, its modules in lib next to it,
  # where the hook and quellnet-holds find them, and its guide.
  install(FILES binkd/quellnet.pl DESTINATION ${CMAKE_INSTALL_DATADIR}/quellnet/binkd)
  # The modules: the hook's, then those of quellnet-holds.
  install(FILES binkd/lib/Quellnet/Directory.pm binkd/lib/Quellnet/Failure.pm
                binkd/lib/Quellnet/Hold.pm binkd/lib/Quellnet/HoldFile.pm binkd/lib/Quellnet/Name.pm
                binkd/lib/Quellnet/Runner.pm binkd/lib/Quellnet/Start.pm
                binkd/lib/Quellnet/Config.pm binkd/lib/Quellnet/Listing.pm
                binkd/lib/Quellnet/Spool.pm binkd/lib/Quellnet/User.pm
          DESTINATION ${CMAKE_INSTALL_DATADIR}/quellnet/binkd/lib/Quellnet)
  install(FILES binkd/README DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.binkd)
  install(FILES binkd/README.ru DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.binkd.ru)
endif()
