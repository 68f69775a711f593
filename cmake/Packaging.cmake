# The Debian package (cpack -G DEB in build/linux; scripts/package runs it): what
# cmake --install puts under /usr, with its dependencies computed from the binaries by
# dpkg-shlibdeps, the copyright file and the Debian changelog.
include(GNUInstallDirs)
set(SONDREL_MAINTAINER "The Sondrel developers <developers@sondrel.invalid>")

# The documents Debian wants beside every package: the copyright as it stands, the
# changelog compressed with no time stamp in it.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/sondrel)
configure_file(packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND gzip -9nc changelog.Debian > changelog.Debian.gz
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES packaging/debian/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${doc_dir})
# sondrel-report is static on purpose: scripts start it once per file (see cli/).
install(FILES packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME sondrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sondrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT ${SONDREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast and exact WAV header viewer")
# The summary is the synopsis line; this is what follows it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Sondrel reads the RIFF header of a WAV file, finds its data chunk and shows a
twenty-line report: every header field, the data size, the file size, where
the data chunk starts, the header size, the bytes after the data, the playing
time, and two consistency checks. It never writes to the file it reads.
.
This package holds the window program, sondrel, which the file manager offers
for WAV files, the command-line tool sondrel-report, which prints the same
report, or JSON, for scripts, and sondrel-repair, which writes a repaired copy
of a broken recording to a new file.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # sondrel_VERSION-RELEASE_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SONDREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# Directories as Debian makes them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/packages)
include(CPack)
