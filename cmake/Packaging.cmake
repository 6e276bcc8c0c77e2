# The installed layout and the .deb made from it. The programs find their content at
# ../share/borderline/content from their own folder (engine/platform/ContentDirectory.h), so the two
# destinations below move together. Tests and benchmarks are not installed.
install(TARGETS borderline borderline-sim RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION share/borderline/content)
install(FILES ${CMAKE_SOURCE_DIR}/apps/borderline/borderline.desktop DESTINATION share/applications)
# The player's own flag stands for the game in menus.
install(FILES ${CMAKE_SOURCE_DIR}/content/images/flags/TR.png DESTINATION share/pixmaps RENAME borderline.png)

# cpack -G DEB from a release build: /usr/bin/borderline with its menu entry.
set(CPACK_PACKAGE_NAME borderline)
set(CPACK_PACKAGE_VENDOR "Borderline maintainers")
set(CPACK_PACKAGE_CONTACT "Borderline maintainers <maintainers@borderline.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D game: throw your groups across the border and take the land")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "On each land of a world map two sides face each other across a dividing line; pull back a group of little "
    "characters like a slingshot and throw it across before the computer opponent empties your ground. "
    "Includes borderline-sim, which plays the campaign headless with a bot.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY borderline)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The linked libraries come from dpkg-shlibdeps (dpkg-dev and file, from scripts/bootstrap). What is opened
# by path or at run time is listed by hand: the default UI font, the fallback font for Japanese and Chinese
# (read from the system's fonts, not copied into content), and the GLX and EGL loaders SDL opens for its GL
# context (they bring Mesa's drivers).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-droid-fallback, libgl1, libegl1")
include(CPack)
