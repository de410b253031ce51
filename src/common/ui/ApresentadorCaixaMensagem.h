#pragma once
// Shows messages in a plain modal box (stands in until the message window).

#include "common/ExibeMensagens.h"

class TApresentadorCaixaMensagem : public TApresentadorMensagens {
public:
    int Apresentar(const TMensagem& mensagem) override;
};
