# A Debian package of what data/CMakeLists.txt installs: scripts/package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plumvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Plumvane developers")
set(CPACK_PACKAGE_CONTACT "Plumvane developers <plumvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator's control panel of a gas-supply plant")
set(CPACK_PACKAGE_DESCRIPTION [[
Plumvane shows a panel per valve and mass-flow controller of a gas-supply
plant and a live diagram of where gas flows. It connects as a node to a
Kavix server, on which device-driver nodes serve the valve blocks and
controllers, applies interlocks, exclusive valves and timed actions,
converts set points with gas factors, keeps a daily data log and a message
log, and answers other clients that use it as a gas router.
.
The package also holds stand-ins for the server and the devices
(kavix-server, kavix-devices, kavix-client), plumvane-trend, which draws a
data log as a trend picture or writes it as CSV, and plumvane-demo, which
runs a demo plant on this machine.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages, versions included, come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese interface (the default) needs a Japanese font; Qt's own
# texts (standard buttons, context menus) come from Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
