# Install rules (the program and its desktop integration) and the Debian
# package built by CPack (scripts/package.sh). Installed under /usr, the
# files land where the file triggers of shared-mime-info, desktop-file-utils
# and the icon cache pick them up: the package needs no maintainer scripts.
include(GNUInstallDirs)

set(TARVENA_MANTENEDOR "Equipe Tarvena <suporte@tarvena.com.br>"
    CACHE STRING "Maintainer of the Debian package (\"Name <address>\")")

set(dados "${PROJECT_SOURCE_DIR}/data")
set(compartilhado "${CMAKE_INSTALL_DATADIR}")
set(documentacao "${CMAKE_INSTALL_DATADIR}/doc/tarvena")

install(TARGETS tarvena RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${dados}/tarvena.desktop" DESTINATION "${compartilhado}/applications")
install(FILES "${dados}/tarvena.xml" DESTINATION "${compartilhado}/mime/packages")

# One icon for the program and for its files.
install(FILES "${dados}/icons/tarvena.svg" DESTINATION "${compartilhado}/icons/hicolor/scalable/apps")
install(FILES "${dados}/icons/tarvena.svg" DESTINATION "${compartilhado}/icons/hicolor/scalable/mimetypes"
        RENAME application-x-tarvena-cotacao.svg)
foreach(tamanho IN LISTS TARVENA_TAMANHOS_ICONE)
  set(pasta "${compartilhado}/icons/hicolor/${tamanho}x${tamanho}")
  install(FILES "${dados}/icons/tarvena-${tamanho}.png" DESTINATION "${pasta}/apps" RENAME tarvena.png)
  install(FILES "${dados}/icons/tarvena-${tamanho}.png" DESTINATION "${pasta}/mimetypes"
          RENAME application-x-tarvena-cotacao.png)
endforeach()

# Manual page and changelog, compressed as Debian wants them (gzip -9n: no
# name or time stamp inside). The changelog entry is dated by the build,
# or by SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP data_versao "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${CMAKE_BINARY_DIR}/pacote/changelog"
     "tarvena (${PROJECT_VERSION}) stable; urgency=medium\n\n"
     "  * Versão ${PROJECT_VERSION}.\n\n"
     " -- ${TARVENA_MANTENEDOR}  ${data_versao}\n")
set(comprimidos)
foreach(arquivo IN ITEMS "${dados}/tarvena.1" "${CMAKE_BINARY_DIR}/pacote/changelog")
  get_filename_component(nome "${arquivo}" NAME)
  set(saida "${CMAKE_BINARY_DIR}/pacote/${nome}.gz")
  add_custom_command(OUTPUT "${saida}"
                     COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip "${arquivo}" "${saida}"
                     DEPENDS "${arquivo}" VERBATIM)
  list(APPEND comprimidos "${saida}")
endforeach()
add_custom_target(tarvena_documentacao ALL DEPENDS ${comprimidos})
install(FILES "${CMAKE_BINARY_DIR}/pacote/tarvena.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_BINARY_DIR}/pacote/changelog.gz" "${dados}/copyright" DESTINATION "${documentacao}")

# --- Debian package ---
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arquitetura
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT arquitetura)
  set(arquitetura amd64)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvena)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "answer public bodies' requests for prices (.vqz files)")
# CPack puts the summary first: this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tarvena opens the quotation file (.vqz) of a tender or a price survey\n"
    "sent by a Brazilian public body, takes the supplier's unit price, brand\n"
    "and note for each item, checks each price against the item's maximum,\n"
    "keeps the totals and writes the answer file, and prints the proposal.\n"
    "The program is in Brazilian Portuguese.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME "tarvena_${PROJECT_VERSION}_${arquitetura}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${arquitetura}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVENA_MANTENEDOR}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the window system
# plugins; the font the window is drawn with and Qt's own Portuguese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
