# Install rules of the Linux desktop game and its Debian package (cpack -G DEB): the
# executable, res/ in the data directory the game looks in, the menu entry, hicolor
# icons, AppStream metainfo with screenshots taken by the headless runner, the manual
# page made from --help, the copyright file and the changelog.

set(HO_APP_ID org.hiddenobjects.HiddenObjects)
set(HO_RELEASE_DATE 2026-12-24 CACHE STRING "Date of this release (metainfo, manual page)")
set(HO_SCREENSHOT_URL_BASE "https://hidden-objects.example/screenshots" CACHE STRING
    "Web address where the screenshots (installed in share/hidden-objects/screenshots) are published")

set(linux_src ${PROJECT_SOURCE_DIR}/desktop/linux)
set(linux_out ${CMAKE_BINARY_DIR}/linux)
set(ho_data ${CMAKE_INSTALL_DATADIR}/hidden-objects)
set(ho_doc ${CMAKE_INSTALL_DATADIR}/doc/hidden-objects)
file(MAKE_DIRECTORY ${linux_out})

find_program(HO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(HO_GZIP gzip REQUIRED)
find_program(HO_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT HO_PYTHON)
  find_program(HO_PYTHON NAMES python3 REQUIRED)
endif()

# Icons: the scalable picture and its renderings for the hicolor theme.
set(icon_svg ${linux_src}/hidden-objects.svg)
set(icon_outputs)
foreach(size 48 64 128 256 512)
  set(png ${linux_out}/icons/${size}x${size}/${HO_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${linux_out}/icons/${size}x${size}
    COMMAND ${HO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_outputs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${HO_APP_ID}.svg)

# The manual page lists the options --help prints, so the two never disagree.
set(man_page ${linux_out}/hidden-objects.6)
add_custom_command(OUTPUT ${man_page}.gz
  COMMAND ${HO_PYTHON} ${linux_src}/man_page.py $<TARGET_FILE:hidden-objects> ${linux_src}/hidden-objects.6.in
          ${man_page} ${PROJECT_VERSION} ${HO_RELEASE_DATE}
  COMMAND ${HO_GZIP} -9nf ${man_page}
  DEPENDS hidden-objects ${linux_src}/man_page.py ${linux_src}/hidden-objects.6.in VERBATIM)
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Screenshots: the headless runner plays screenshots.txt on a fresh store.
set(shots ${linux_out}/screenshots)
set(shot_files ${shots}/menu.png ${shots}/map.png ${shots}/play.png ${shots}/puzzle.png)
set(shot_depends hidden-objects ${linux_src}/screenshots.txt)
if(TARGET content)
  list(APPEND shot_depends content)
endif()
add_custom_command(OUTPUT ${shot_files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${linux_out}/screenshot-store
  COMMAND $<TARGET_FILE:hidden-objects> --headless --script ${linux_src}/screenshots.txt
          --assets ${CMAKE_BINARY_DIR} --data-dir ${linux_out}/screenshot-store --window 1024x768
          --seed 1 --shots ${shots} > ${linux_out}/screenshots.jsonl
  DEPENDS ${shot_depends} VERBATIM)
install(FILES ${shot_files} DESTINATION ${ho_data}/screenshots)

configure_file(${linux_src}/${HO_APP_ID}.metainfo.xml.in ${linux_out}/${HO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${linux_out}/${HO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${linux_src}/${HO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

add_custom_command(OUTPUT ${linux_out}/changelog.gz
  COMMAND ${HO_GZIP} -9nc ${linux_src}/changelog > ${linux_out}/changelog.gz
  DEPENDS ${linux_src}/changelog VERBATIM)
install(FILES ${linux_src}/copyright ${linux_out}/changelog.gz DESTINATION ${ho_doc})

add_custom_target(linux_desktop_files ALL DEPENDS ${icon_outputs} ${man_page}.gz ${shot_files}
                  ${linux_out}/changelog.gz)

install(TARGETS hidden-objects RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/res DESTINATION ${ho_data}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE)

# The Debian package. Its dependencies come from the libraries the executable links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hidden-objects)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Hidden Objects developers <developers@hidden-objects.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hidden-object game for young children, with jigsaw puzzles")
set(CPACK_PACKAGE_DESCRIPTION
    "Thirty busy pictures, each with nine to eleven things hidden in it, and a\n"
    "jigsaw puzzle of four or five big pieces after every picture that is cleared.\n"
    "A level map of ten pages, spoken praise, music and a sound switch.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
