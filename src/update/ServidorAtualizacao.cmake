# Address of the update server: scheme and host (and port), no path. The
# installer the user will run comes from it, so the built-in address must use
# HTTPS; tests and trials replace it at run time (TARVENA_URL_ATUALIZACAO).
set(TARVENA_SERVIDOR_ATUALIZACAO "https://atualizacao.tarvena.com.br"
    CACHE STRING "Update server address (https://host[:port], no path)")
if(NOT TARVENA_SERVIDOR_ATUALIZACAO MATCHES "^https://[^/]+/?$")
  message(FATAL_ERROR "TARVENA_SERVIDOR_ATUALIZACAO must be an https:// address without a path, "
                      "not \"${TARVENA_SERVIDOR_ATUALIZACAO}\"")
endif()
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/uAtualizacao.cpp" APPEND PROPERTY
  COMPILE_DEFINITIONS "TARVENA_SERVIDOR_ATUALIZACAO=\"${TARVENA_SERVIDOR_ATUALIZACAO}\"")
