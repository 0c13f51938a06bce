# Installing like a Linux program (cmake --install) and the Debian package (cpack -G DEB).
#
# The desktop program carries its tile pictures, icon and help file in its own resources, so
# nothing it reads at run time lives outside the executable; the files below are for the
# desktop (menu entry, icons, software centres) and for the reader (man page, help, licence).
include(GNUInstallDirs)

set(PLAN_APP_ID org.plotwright.Plotwright)
set(PLAN_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
set(PLAN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/plotwright)
# The manual page and the metainfo carry the project's version.
set(PLAN_GENERATED_DIST ${PROJECT_BINARY_DIR}/dist)
configure_file(${PLAN_DIST_DIR}/plotwright-cli.1.in ${PLAN_GENERATED_DIST}/plotwright-cli.1 @ONLY)
configure_file(${PLAN_DIST_DIR}/${PLAN_APP_ID}.metainfo.xml.in ${PLAN_GENERATED_DIST}/${PLAN_APP_ID}.metainfo.xml @ONLY)

install(TARGETS plotwright-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PLAN_GENERATED_DIST}/plotwright-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PLAN_DIST_DIR}/copyright DESTINATION ${PLAN_DOC_DIR})

install(TARGETS plotwright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PLAN_DIST_DIR}/${PLAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PLAN_GENERATED_DIST}/${PLAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/plotwright-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${PLAN_APP_ID}.png)
endforeach()
# Plan files: their type, so that file managers know them and open them with the program, and its icon.
install(FILES ${PLAN_DIST_DIR}/${PLAN_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/plotwright-plan-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/mimetypes
            RENAME application-x-plotwright+json.png)
endforeach()
# The same help the program shows from its resources, readable in a browser (it is HTML).
install(FILES ${PROJECT_SOURCE_DIR}/assets/help/Plotwright.HLP DESTINATION ${PLAN_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plotwright)
set(CPACK_PACKAGE_VENDOR "Plotwright developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "random floor plans of buildings for tabletop role-play")
set(CPACK_PACKAGE_DESCRIPTION
    "Plotwright lays out random buildings for role-playing games, floor by floor, with walls, \
entrances, stairs and doors, and prints them fitted to a page or at 25 mm miniature scale. \
plotwright-cli makes them in batches and exports PNG, SVG and Universal VTT files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Plotwright developers <developers@plotwright.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt, libjpeg, libpng, libwebp and C++ runtime libraries come from dpkg-shlibdeps, with the versions the
# binaries need. What the linker cannot see is named here: Qt's X11 platform plugin, without
# which the window cannot open, and Liberation Sans, which stands in for "Arial".
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# Titles in Chinese, Japanese or Korean show as boxes without a font that has their characters.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
