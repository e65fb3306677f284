# Installing and packaging, included by the top CMakeLists.txt once the programs and the generated
# data are defined: the data copied into the build tree, the manual pages (from scdoc sources),
# the icons (from the one SVG), the install rules (`make install`, PREFIX and DESTDIR) and the
# Debian package (`make deb`, or `cpack -G DEB` in the build directory).

find_program(QUENZEL_SCDOC scdoc)
find_program(QUENZEL_RSVG_CONVERT rsvg-convert)
find_program(QUENZEL_GZIP gzip)
foreach(tool QUENZEL_SCDOC QUENZEL_RSVG_CONVERT QUENZEL_GZIP)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} not found: scripts/install-deps installs scdoc, librsvg2-bin "
      "and gzip")
  endif()
endforeach()

# [SECTION] Data kept in the source tree, copied beside the generated data in the build tree

file(GLOB QUENZEL_EXAMPLE_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/examples/*.vlx")
set(QUENZEL_EXAMPLES "")
foreach(source ${QUENZEL_EXAMPLE_SOURCES})
  get_filename_component(name "${source}" NAME)
  list(APPEND QUENZEL_EXAMPLES "${QUENZEL_BUILD_DATA_DIR}/examples/${name}")
endforeach()
set(QUENZEL_COPIED_DATA "")
foreach(copy ${QUENZEL_EXAMPLES})
  file(RELATIVE_PATH relative "${QUENZEL_BUILD_DATA_DIR}" "${copy}")
  get_filename_component(directory "${copy}" DIRECTORY)
  add_custom_command(OUTPUT "${copy}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${directory}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/data/${relative}" "${copy}"
    DEPENDS "${CMAKE_SOURCE_DIR}/data/${relative}"
    VERBATIM)
  list(APPEND QUENZEL_COPIED_DATA "${copy}")
endforeach()
add_custom_target(data_files ALL DEPENDS ${QUENZEL_COPIED_DATA})

# [SECTION] Manual pages: man/NAME.scd, with the version filled in, through scdoc and gzip

set(QUENZEL_MAN_PAGES "")
foreach(page quenzel.1 quenzel-cli.1)
  set(source "${CMAKE_BINARY_DIR}/man/${page}.scd")
  set(page_file "${CMAKE_BINARY_DIR}/man/${page}")
  configure_file("${CMAKE_SOURCE_DIR}/man/${page}.scd" "${source}" @ONLY)
  add_custom_command(OUTPUT "${page_file}.gz"
    COMMAND sh -c "\"$1\" < \"$2\" > \"$3\" && \"$4\" -9nf \"$3\"" sh
      "${QUENZEL_SCDOC}" "${source}" "${page_file}" "${QUENZEL_GZIP}"
    DEPENDS "${source}"
    COMMENT "Generating the manual page ${page}"
    VERBATIM)
  list(APPEND QUENZEL_MAN_PAGES "${page_file}.gz")
endforeach()
add_custom_target(man_pages ALL DEPENDS ${QUENZEL_MAN_PAGES})

# [SECTION] Icons: the SVG and PNGs of the usual sizes drawn from it

set(QUENZEL_ICON_SVG "${CMAKE_SOURCE_DIR}/packaging/quenzel.svg")
set(QUENZEL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(QUENZEL_ICONS "")
foreach(size ${QUENZEL_ICON_SIZES})
  set(directory "${CMAKE_BINARY_DIR}/icons/${size}x${size}")
  add_custom_command(OUTPUT "${directory}/quenzel.png"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${directory}"
    COMMAND "${QUENZEL_RSVG_CONVERT}" -w ${size} -h ${size} -o "${directory}/quenzel.png"
      "${QUENZEL_ICON_SVG}"
    DEPENDS "${QUENZEL_ICON_SVG}"
    VERBATIM)
  list(APPEND QUENZEL_ICONS "${directory}/quenzel.png")
endforeach()
add_custom_target(icons ALL DEPENDS ${QUENZEL_ICONS})

# [SECTION] Install rules

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS quenzel quenzel-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${QUENZEL_STROKE_FONT}" "${QUENZEL_FONT_LICENSE}" "${QUENZEL_STARTUP_PICTURE}"
  "${QUENZEL_HELP_FILE}" DESTINATION "${QUENZEL_DATA_INSTALL_DIR}")
install(FILES ${QUENZEL_EXAMPLES} DESTINATION "${QUENZEL_DATA_INSTALL_DIR}/examples")
install(FILES ${QUENZEL_MAN_PAGES} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES packaging/quenzel.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# The type of .VLX drawings, so that file managers open them with the program.
install(FILES packaging/quenzel-mime.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
  RENAME quenzel.xml)
install(FILES "${QUENZEL_ICON_SVG}"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
foreach(size ${QUENZEL_ICON_SIZES})
  install(FILES "${CMAKE_BINARY_DIR}/icons/${size}x${size}/quenzel.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES packaging/bash-completion/quenzel-cli
  DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
install(FILES packaging/copyright DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# [SECTION] The Debian package

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenzel)
set(CPACK_PACKAGE_VENDOR "the Quenzel developers")
set(CPACK_PACKAGE_CONTACT "the Quenzel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description; Debian wants its lines short.
set(CPACK_PACKAGE_DESCRIPTION
  "Quenzel is a keyboard-and-menu 2D drafting program. It builds drawings from
lines, boxes, circles, arcs, polygons, curves, text, dimensions and symbols,
edits and measures them, keeps them in its own .VLX drawing file format, and
sends them to HPGL pen plotters and to 9-pin, 24-pin and laser printers.
Every command is reached through a two-level menu and takes its points from
the pointer or as typed coordinates; it runs in a window.

quenzel-cli, its batch companion, draws a drawing into a PNG picture, prints
it as text, and plays recorded sessions of the program.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the packages of the shared libraries the programs link, found by dpkg-shlibdeps, and
# cairo, which the programs load when they first export SVG, PDF or PNG drawings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcairo2")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
