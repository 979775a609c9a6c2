# The Debian package a user installs (cpack -G DEB): the program, its desktop
# entry and icons, with dependencies on Debian's own packages: the shared
# libraries the program links (Qt, OpenSSL's libcrypto, the C++ runtime) as
# dpkg-shlibdeps finds them, and Qt's translations for the dialogs' texts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deduvuvu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Deduvuvu developers <deduvuvu@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hides folders and files behind a password")
set(CPACK_PACKAGE_DESCRIPTION
  "Deduvuvu hides folders and files by giving them the SYSTEM and HIDDEN attributes\n\
that Windows, Samba and Wine read, keeps a password-protected list of what it\n\
manages, and reveals or opens them on demand. Its interface is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DEDUVUVU_SITE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# xdg-open: how a listed item is opened, and how the program learns that nothing could open it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xdg-utils")
include(CPack)
