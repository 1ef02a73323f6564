# What an installed copy holds besides the two programs (their own CMakeLists install
# them): the font aliases and the usage notes in share/quvela, the menu entry and its
# icons, and the documents a clerk reads in share/doc/quvela.
include(GNUInstallDirs)

set(QUVELA_SHARED_DIR ${CMAKE_INSTALL_DATADIR}/quvela)
set(QUVELA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quvela)

# The program reads the notes as GBK, like every text of a clerk's desktop; the source
# stays UTF-8 so that it reads and diffs as text.
find_program(ICONV_PROGRAM iconv REQUIRED)
set(usage_notes ${PROJECT_BINARY_DIR}/share/quvela/使用说明.txt)
add_custom_command(OUTPUT ${usage_notes}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/share/quvela
  COMMAND ${ICONV_PROGRAM} -f UTF-8 -t GB18030 ${PROJECT_SOURCE_DIR}/data/使用说明.txt > ${usage_notes}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/使用说明.txt
  VERBATIM)
add_custom_target(quvela_usage_notes ALL DEPENDS ${usage_notes})

install(FILES ${PROJECT_SOURCE_DIR}/fonts/fonts.conf ${usage_notes} DESTINATION ${QUVELA_SHARED_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/quvela.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/quvela.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Menus of older desktops want pictures of fixed sizes beside the scalable one.
find_program(RSVG_CONVERT_PROGRAM rsvg-convert)
if(RSVG_CONVERT_PROGRAM)
  set(icon_files)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/quvela.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT_PROGRAM} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/data/quvela.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/data/quvela.svg
      VERBATIM)
    list(APPEND icon_files ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(quvela_icons ALL DEPENDS ${icon_files})
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is installed")
endif()

install(FILES README.md DESTINATION ${QUVELA_DOC_DIR})
install(DIRECTORY docs/ DESTINATION ${QUVELA_DOC_DIR}/docs FILES_MATCHING PATTERN "*.png")
install(FILES examples/README.md examples/xj-roster.xlsx examples/zw-roster.xlsx examples/jb-normal-roster.xlsx
              examples/jb-rolling-roster.xlsx examples/jg-roster.xlsx
        DESTINATION ${QUVELA_DOC_DIR}/examples)
install(FILES src/zw/ui/zw_help.html RENAME zw.html DESTINATION ${QUVELA_DOC_DIR}/help)
install(FILES src/jb/ui/help.html RENAME jb.html DESTINATION ${QUVELA_DOC_DIR}/help)
install(FILES src/jg/ui/jg_help.html RENAME jg.html DESTINATION ${QUVELA_DOC_DIR}/help)

# Manual pages, compressed as Debian keeps them (-n: no name or time stamp inside).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
foreach(page quvela quvela-batch)
  set(gz ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/data/${page}.1 > ${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${page}.1
    VERBATIM)
  list(APPEND man_pages ${gz})
endforeach()
add_custom_target(quvela_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/lintian-overrides RENAME quvela
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
