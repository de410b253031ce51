# Embeds the program version in an executable as an ELF note section
# (".note.tarvena.version"), laid out like a file-version pair: the more
# significant word holds Major:Minor, the less significant Release:Build.
set(TARVENA_VERSION_NOTE_SOURCE "${CMAKE_BINARY_DIR}/generated/tarvena_version_note.c")
configure_file("${CMAKE_CURRENT_LIST_DIR}/tarvena_version_note.c.in"
               "${TARVENA_VERSION_NOTE_SOURCE}" @ONLY)

function(tarvena_embed_version target)
  target_sources(${target} PRIVATE "${TARVENA_VERSION_NOTE_SOURCE}")
endfunction()
