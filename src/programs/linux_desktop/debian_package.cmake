# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package a user installs (cpack -G DEB): the program, its desktop
# entry and icons, its manual pages, its licence terms and change log, with
# dependencies on Debian's own packages: the shared libraries the program
# links (Qt, the C++ runtime) as dpkg-shlibdeps finds them, OpenSSL's
# libcrypto, and Qt's translations for the dialogs' texts.

# The package's version is the first entry of its change log: the program's
# own version, then the package's revision. A release that bumps one and not
# the other stops here.
set(debian_changelog ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_changelog})
file(STRINGS ${debian_changelog} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^deduvuvu \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "${debian_changelog} does not start with an entry \"deduvuvu (VERSION-REVISION) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${debian_changelog} is at version ${CMAKE_MATCH_1}, the project at ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deduvuvu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Deduvuvu developers <deduvuvu@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hides folders and files behind a password")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "Deduvuvu hides folders and files by giving them the SYSTEM and HIDDEN\n\
attributes that Windows, Samba and Wine read, and names them in their\n\
folders' .hidden lists for the desktop's file managers. It keeps a\n\
password-protected list of what it manages, and shows or opens those items\n\
on demand. Its interface is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DEDUVUVU_SITE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program opens libcrypto at its first login, not at its start
# (sys/posix/libcrypto_functions.cpp), so dpkg-shlibdeps, which reads what a
# program links, does not see it: the package that holds the library the
# build's headers belong to is named here, at the version whose ABI they
# describe, as dpkg-shlibdeps names it for a program that links it.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
get_filename_component(libcrypto_file ${OPENSSL_CRYPTO_LIBRARY} REALPATH)
execute_process(COMMAND dpkg-query --search ${libcrypto_file} OUTPUT_VARIABLE libcrypto_owner
                RESULT_VARIABLE libcrypto_search ERROR_QUIET)
if(libcrypto_search EQUAL 0 AND libcrypto_owner MATCHES "^([a-z0-9.+-]+)(:[a-z0-9-]+)?: ")
  set(libcrypto_package "${CMAKE_MATCH_1} (>= ${OPENSSL_VERSION_MAJOR}.0.0)")
else()
  set(libcrypto_package "libssl${OPENSSL_VERSION_MAJOR} (>= ${OPENSSL_VERSION_MAJOR}.0.0)")
  message(WARNING "no Debian package holds ${libcrypto_file}: the package will depend on ${libcrypto_package}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${libcrypto_package}, qt6-translations-l10n")
# xdg-open: how a listed item is opened, and how the program learns that nothing could open it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xdg-utils")
include(CPack)
