# Installing like a desktop game: the programs, their content, a menu entry and icon, man pages
# made from --help, and a Debian package (cpack in a release build).
include(GNUInstallDirs)

# Debian puts games in their own folders: the programs in games/, their data in share/games/.
# The release preset (and so its package) uses them; an install elsewhere keeps bin/ and share/.
option(BB_GAMES_LAYOUT "Install the programs into games/ and the content into share/games/" OFF)
if(BB_GAMES_LAYOUT)
  set(BB_PROGRAM_DESTINATION games)
  set(BB_CONTENT_DESTINATION ${CMAKE_INSTALL_DATADIR}/games/brambleby/content)
else()
  set(BB_PROGRAM_DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(BB_CONTENT_DESTINATION ${CMAKE_INSTALL_DATADIR}/brambleby/content)
endif()
# The installed game finds its content relative to its own executable, so the prefix can move.
file(RELATIVE_PATH bb_content_from_bin ${CMAKE_INSTALL_PREFIX}/${BB_PROGRAM_DESTINATION}
     ${CMAKE_INSTALL_PREFIX}/${BB_CONTENT_DESTINATION})
target_compile_definitions(brambleby_app PRIVATE BB_INSTALLED_CONTENT="${bb_content_from_bin}")

install(TARGETS brambleby brambleby-level RUNTIME DESTINATION ${BB_PROGRAM_DESTINATION})
install(DIRECTORY content/ DESTINATION ${BB_CONTENT_DESTINATION} PATTERN "README.md" EXCLUDE)
install(FILES packaging/brambleby.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/brambleby.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The package's copyright notice and its changelog (compressed, as Debian keeps them).
find_program(GZIP gzip REQUIRED)
set(bb_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${bb_changelog}
  COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${bb_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${bb_changelog})
install(FILES packaging/copyright ${bb_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brambleby)

# Man pages (section 6, games) from each program's --help.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(bb_man_pages)
  foreach(program brambleby brambleby-level)
    if(program STREQUAL "brambleby")
      set(summary "a one-thumb 3D farm game")
    else()
      set(summary "check the levels of a one-thumb 3D farm game and let a bot play them")
    endif()
    set(raw ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.6)
    set(page ${raw}.gz)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              ${HELP2MAN} --no-info --no-discard-stderr --section=6
              --version-string=${PROJECT_VERSION} --name=${summary} --output=${raw}
              $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -9nf ${raw}
      DEPENDS ${program}
      COMMENT "Man page of ${program}"
      VERBATIM)
    list(APPEND bb_man_pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${bb_man_pages})
  install(FILES ${bb_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man not found: no man pages (scripts/install-deps installs it)")
endif()

# The Debian package: cmake --preset release && cmake --build --preset release
#   && cpack --config build/release/CPackConfig.cmake -B build/release/package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brambleby)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brambleby")
set(CPACK_PACKAGE_CONTACT "Brambleby developers <dev@brambleby.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-thumb 3D farm game")
# The long description in lines of at most 80 characters, as Debian's tools read it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Steer the farmer with an on-screen joystick, suck up eggs, unload them at\n"
       "the coop, catch chicks, dodge the mother hen, spikes, slime and the fox,\n"
       "and leave through the portal. Also the level tool, brambleby-level.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the programs link come from dpkg-shlibdeps; what they load at run time
# (the GL and EGL drivers, the interface font) is declared by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0, fonts-dejavu-core")
include(CPack)
