#pragma once
// The price survey's particulars: code, judgement, object, the deadline and
// the delivery. Read-only, bound to mmDados.

#include "details/ui/uJanelaDetalhes.h"

class TfmDetalhesPesquisa : public TJanelaDetalhes {
    Q_OBJECT
public:
    // mmDados must outlive the window.
    explicit TfmDetalhesPesquisa(TMemoryTable& mmDados, QWidget* pai = nullptr);
};

// The "Detalhes da &pesquisa de preços..." command: creates the window over
// dono, blanks its title and shows it modally; a window that cannot be
// opened is reported with the error's text as details. The window is freed in
// every case.
void AbrirDetalhesPesquisa(TMemoryTable& mmDados, QWidget* dono);
