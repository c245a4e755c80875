# The Debian package: cpack -G DEB (scripts/package.sh builds it, and
# scripts/package_check.sh checks, installs and removes it).
#
# The program, its desktop entry, icons, AppStream metainfo and manual page
# are installed by ui/CMakeLists.txt; this file adds the Debian
# documentation (copyright, changelog) and the package's fields.
if(NOT VARNEL_BUILD_UI)
  return()
endif()

# The package has the version the program prints (--version).
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/strings.h _version_line
     REGEX "kAppVersion = \"[^\"]+\"")
string(REGEX MATCH "\"([^\"]+)\"" _ "${_version_line}")
set(VARNEL_PACKAGE_VERSION "${CMAKE_MATCH_1}")
if(NOT VARNEL_PACKAGE_VERSION)
  message(FATAL_ERROR "Packaging: no kAppVersion in resources/strings.h")
endif()
if(NOT VARNEL_PACKAGE_VERSION STREQUAL PROJECT_VERSION)
  message(WARNING "Packaging: kAppVersion ${VARNEL_PACKAGE_VERSION} in "
                  "resources/strings.h differs from the project version "
                  "${PROJECT_VERSION}; the package takes ${VARNEL_PACKAGE_VERSION}")
endif()

# Debian's documentation of the package: the licence in its format and the
# changelog, gzipped without a time stamp (a native package's changelog is
# changelog.gz).
set(_pkg_doc share/doc/varnel)
set(_changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_command(
  OUTPUT ${_changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy
          ${PROJECT_SOURCE_DIR}/resources/debian/changelog ${_changelog}
  COMMAND gzip -9nf ${_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog
  VERBATIM)
add_custom_target(varnel_package_docs ALL DEPENDS ${_changelog}.gz)
install(FILES ${_changelog}.gz DESTINATION ${_pkg_doc})
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright
        DESTINATION ${_pkg_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VERSION "${VARNEL_PACKAGE_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Varnel developers")
set(CPACK_PACKAGE_CONTACT "Varnel developers <varnel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "watch threads synchronise through bounded buffers")
# The extended description as Debian wants it: lines of at most 80
# characters, an empty line between paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Varnel is a desktop program for learning process synchronisation. Six\n"
  "kinds of worker thread pass short text items through four bounded\n"
  "buffers, each guarded by a counting semaphore of free places, a counting\n"
  "semaphore of filled places and a mutex. The buffers fill and drain live;\n"
  "a run can be paused, continued, ended and reset, and its results saved\n"
  "as a text report.\n"
  "\n"
  "The inspector shows what every worker does and waits for, why a run\n"
  "stalls, a timeline of each worker's states and the path of every item.\n"
  "The interface is in Simplified Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Varnel developers <varnel@example.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://varnel.example.org/")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries, worked out from the program by dpkg-shlibdeps (dpkg-dev);
# in addition the font every Chinese label is drawn with and Qt's own texts
# (standard buttons, the save dialog) in Chinese.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
