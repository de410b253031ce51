#pragma once
// The tender's particulars that the main window has no room for: modality,
// price registration, judgement, estimated value, object, delivery, the
// deadline for the envelopes and the opening. Read-only, bound to mmDados.

#include "details/ui/uJanelaDetalhes.h"

class TfmDetalhes : public TJanelaDetalhes {
    Q_OBJECT
public:
    // mmDados must outlive the window.
    explicit TfmDetalhes(TMemoryTable& mmDados, QWidget* pai = nullptr);
};

// The "&Detalhes da licitação..." command: creates the window over dono and
// shows it modally; a window that cannot be opened is reported with the
// error's text as details. The window is freed in every case.
void AbrirDetalhesLicitacao(TMemoryTable& mmDados, QWidget* dono);
