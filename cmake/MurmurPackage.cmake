# `cpack -G DEB` in the build folder: a Debian package of what `make install` installs, under /usr.
# dpkg-shlibdeps finds the libraries the program links; Qt's plugins, which it loads at run time,
# are named here (the platform plugins come with libqt6gui6, which the program links).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME murmur)
set(CPACK_PACKAGE_VENDOR "The Murmur developers")
set(CPACK_PACKAGE_CONTACT "The Murmur developers <maintainers@murmur-voice.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "voice memo recorder")
set(CPACK_PACKAGE_DESCRIPTION [[Murmur records voice notes from the microphone, with pause and resume,
a level needle and a running clock. It files them in plain, keyword and
location folders, plays them back, syncs them over the local network with
the desktop application, serves them to a web browser and sends them by
e-mail.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${MURMUR_WEBSITE}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The location sources (GeoClue2, an NMEA log or receiver).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6positioning6-plugins")
# The DNS-SD daemon the sync service is published through, the system's location service, Wayland
# sessions, and the theme the icon is installed into.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "avahi-daemon, geoclue-2.0, qt6-wayland, hicolor-icon-theme")
include(CPack)
