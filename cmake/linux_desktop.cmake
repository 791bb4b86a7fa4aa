# Install rules of the Linux desktop game and its two Debian packages (the `deb`
# target): `hidden-objects` (component game: the executable, the menu entry, hicolor
# icons, AppStream metainfo, the manual page made from --help) and
# `hidden-objects-data` (component data, arch all: res/ with the game font linked to
# the system's copy, its copyright file generated from res/SOURCES.tsv).

set(HO_RELEASE_DATE 2026-12-24 CACHE STRING "Date of this release (metainfo, manual page)")
set(HO_SCREENSHOT_URL_BASE "" CACHE STRING
    "Web address where the screenshots (the `screenshots` target makes them) are published; the metainfo lists screenshots only when this is given")
set(HO_SYSTEM_FONT /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf CACHE FILEPATH
    "The game font as fonts-comfortaa installs it; the installed res/ links to it")

set(linux_src ${PROJECT_SOURCE_DIR}/desktop/linux)
set(linux_out ${CMAKE_BINARY_DIR}/linux)
set(ho_data ${CMAKE_INSTALL_DATADIR}/${HO_INSTALL_DATA_SUBDIR})
set(ho_doc ${CMAKE_INSTALL_DATADIR}/doc/hidden-objects)
set(ho_data_doc ${CMAKE_INSTALL_DATADIR}/doc/hidden-objects-data)
set(ho_icon_sizes 48 64 128 256 512)
file(MAKE_DIRECTORY ${linux_out})

find_program(HO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(HO_GZIP gzip REQUIRED)
find_program(HO_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT HO_PYTHON)
  find_program(HO_PYTHON NAMES python3 REQUIRED)
endif()

# The folders this install puts files in, written down before anything is copied so
# that the uninstall target removes the ones it made.
set(ho_install_folders ${CMAKE_INSTALL_BINDIR} ${ho_data}/res ${ho_doc} ${ho_data_doc}
    ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_MANDIR}/man6
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${ho_icon_sizes})
  list(APPEND ho_install_folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "set(HO_INSTALL_FOLDERS \"${ho_install_folders}\")
  set(HO_MADE_DIRS_FILE \"${CMAKE_BINARY_DIR}/install_made_dirs.txt\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_made_dirs.cmake\")" COMPONENT game)

# Icons: the scalable picture and its renderings for the hicolor theme.
set(icon_svg ${linux_src}/hidden-objects.svg)
set(icon_outputs)
foreach(size ${ho_icon_sizes})
  set(png ${linux_out}/icons/${size}x${size}/${HO_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${linux_out}/icons/${size}x${size}
    COMMAND ${HO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_outputs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${HO_APP_ID}.svg COMPONENT game)

# The manual page lists the options --help prints, so the two never disagree.
set(man_page ${linux_out}/hidden-objects.6)
add_custom_command(OUTPUT ${man_page}.gz
  COMMAND ${HO_PYTHON} ${linux_src}/man_page.py $<TARGET_FILE:hidden-objects> ${linux_src}/hidden-objects.6.in
          ${man_page} ${PROJECT_VERSION} ${HO_RELEASE_DATE}
  COMMAND ${HO_GZIP} -9nf ${man_page}
  DEPENDS hidden-objects ${linux_src}/man_page.py ${linux_src}/hidden-objects.6.in VERBATIM)
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

# Screenshots for the software-centre listing: the headless runner plays
# screenshots.txt on a fresh store. They are published at HO_SCREENSHOT_URL_BASE, not
# installed; without a base the metainfo names none and they are made only on request.
set(shots ${linux_out}/screenshots)
set(shot_names menu map play puzzle)
set(shot_captions "The main menu" "A page of the level map" "The first level, with three things found"
    "The first puzzle, one piece on its way home")
set(shot_files)
foreach(name ${shot_names})
  list(APPEND shot_files ${shots}/${name}.png)
endforeach()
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
set(HO_METAINFO_SCREENSHOTS "")
if(HO_SCREENSHOT_URL_BASE)
  add_custom_target(screenshots ALL DEPENDS ${shot_files})
  string(REGEX REPLACE "/+$" "" shot_base "${HO_SCREENSHOT_URL_BASE}")
  set(HO_METAINFO_SCREENSHOTS "  <screenshots>\n")
  foreach(name caption IN ZIP_LISTS shot_names shot_captions)
    set(kind "")
    if(name STREQUAL menu)
      set(kind " type=\"default\"")
    endif()
    string(APPEND HO_METAINFO_SCREENSHOTS
      "    <screenshot${kind}>\n      <caption>${caption}</caption>\n"
      "      <image type=\"source\" width=\"1024\" height=\"768\">${shot_base}/${name}.png</image>\n    </screenshot>\n")
  endforeach()
  string(APPEND HO_METAINFO_SCREENSHOTS "  </screenshots>\n")
else()
  add_custom_target(screenshots DEPENDS ${shot_files})
endif()

configure_file(${linux_src}/${HO_APP_ID}.metainfo.xml.in ${linux_out}/${HO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${linux_out}/${HO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# The menu entry names the executable by its full path as installed, so it starts the
# game wherever the prefix is (~/.local/games is not on the PATH). The path is known
# at install time only (cmake --install --prefix), so the entry is written then.
install(CODE "set(HO_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hidden-objects\")
  configure_file(\"${linux_src}/${HO_APP_ID}.desktop.in\" \"${linux_out}/install/${HO_APP_ID}.desktop\" @ONLY)"
  COMPONENT game)
install(FILES ${linux_out}/install/${HO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)

add_custom_command(OUTPUT ${linux_out}/changelog.gz
  COMMAND ${HO_GZIP} -9nc ${linux_src}/changelog > ${linux_out}/changelog.gz
  DEPENDS ${linux_src}/changelog VERBATIM)

# The data package's copyright file: a paragraph for the files made from each set of
# source packages, from res/SOURCES.tsv, with every licence's text.
set(data_copyright ${linux_out}/data/copyright)
set(copyright_depends ${PROJECT_SOURCE_DIR}/tools/write_copyright.py ${PROJECT_SOURCE_DIR}/tools/content/licences.py
    ${PROJECT_SOURCE_DIR}/LICENSE)
if(TARGET content)
  list(APPEND copyright_depends content ${CMAKE_BINARY_DIR}/res/CREDITS)
else()
  # res/ comes from elsewhere (the package build copies it in): made again with it.
  list(APPEND copyright_depends ${CMAKE_BINARY_DIR}/res/SOURCES.tsv)
endif()
add_custom_command(OUTPUT ${data_copyright}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${linux_out}/data
  COMMAND ${HO_PYTHON} ${PROJECT_SOURCE_DIR}/tools/write_copyright.py ${CMAKE_BINARY_DIR}/res/SOURCES.tsv
          ${data_copyright}
  DEPENDS ${copyright_depends} VERBATIM)

install(FILES ${linux_src}/copyright ${linux_out}/changelog.gz DESTINATION ${ho_doc} COMPONENT game)
install(FILES ${data_copyright} ${linux_out}/changelog.gz DESTINATION ${ho_data_doc} COMPONENT data)

add_custom_target(linux_desktop_files ALL DEPENDS ${icon_outputs} ${man_page}.gz ${linux_out}/changelog.gz
                  ${data_copyright})

install(TARGETS hidden-objects RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_BINARY_DIR}/res DESTINATION ${ho_data} COMPONENT data
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE
        PATTERN "Marker Felt.ttf" EXCLUDE)
# The game font is fonts-comfortaa's own file: res/ links to it (relatively under
# /usr, as Debian keeps links inside /usr; by its full path under another prefix).
install(CODE "set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ho_data}/res/Marker Felt.ttf\")
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    file(RELATIVE_PATH target \"/usr/${ho_data}/res\" \"${HO_SYSTEM_FONT}\")
  else()
    set(target \"${HO_SYSTEM_FONT}\")
  endif()
  file(REMOVE \"\${link}\")
  file(CREATE_LINK \"\${target}\" \"\${link}\" SYMBOLIC)
  message(STATUS \"Installing: \${link} -> \${target}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")" COMPONENT data)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DMADE=${CMAKE_BINARY_DIR}/install_made_dirs.txt -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing what cmake --install installed from this build" VERBATIM)

# The Debian packages, one a component.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_PACKAGE_NAME hidden-objects)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Hidden Objects developers <developers@hidden-objects.example>")
set(CPACK_DEBIAN_PACKAGE_SOURCE hidden-objects)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://hidden-objects.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Staged with DESTDIR, so the install sees its real prefix (the menu entry, the font link).
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_HO_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_prefix_check.cmake)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME hidden-objects)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "hidden-objects-data (= ${PROJECT_VERSION}), fonts-comfortaa")
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "hidden-object game for young children, with jigsaw puzzles\n"
    "Thirty busy pictures, each with nine to eleven things hidden in it, and a\n"
    "jigsaw puzzle of four or five big pieces after every picture that is cleared.\n"
    "A level map of ten pages, spoken praise in six languages, music and a sound\n"
    "switch.")
string(JOIN "" CPACK_COMPONENT_GAME_DESCRIPTION ${CPACK_COMPONENT_GAME_DESCRIPTION})

set(CPACK_DEBIAN_DATA_PACKAGE_NAME hidden-objects-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_DEPENDS "fonts-comfortaa")
set(CPACK_COMPONENT_DATA_DESCRIPTION
    "hidden-object game for young children - pictures and sounds\n"
    "The pictures, voices, music and particle files of the hidden-objects game:\n"
    "thirty busy pictures with the things hidden in them, their jigsaw puzzles,\n"
    "and the voices of the six languages the game speaks.")
string(JOIN "" CPACK_COMPONENT_DATA_DESCRIPTION ${CPACK_COMPONENT_DATA_DESCRIPTION})
include(CPack)

# `cmake --build build --target deb`: both packages, built in build/deb-build with the
# install prefix /usr and Debian's build flags, from this build's res/; written to
# build/package/.
add_custom_target(deb
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBUILD=${CMAKE_BINARY_DIR}/deb-build
          -DRES=${CMAKE_BINARY_DIR}/res -DOUT=${CMAKE_BINARY_DIR}/package
          -DSCREENSHOT_URL_BASE=${HO_SCREENSHOT_URL_BASE} -DRELEASE_DATE=${HO_RELEASE_DATE}
          -P ${PROJECT_SOURCE_DIR}/cmake/build_deb.cmake
  USES_TERMINAL VERBATIM)
if(TARGET content)
  add_dependencies(deb content)
endif()
