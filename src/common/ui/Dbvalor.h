#pragma once
// TDBValor: the data edit for numbers. Typing follows the value rules of
// common/RegrasDBValor.h (a refused key beeps and is dropped), a minus sign
// typed after the digits moves to the front when the key is released, a
// paste that is not plain digits (and a minus when negatives are allowed)
// is refused, and leaving an empty box of a field being edited stores "0"
// unless AceitaNulo.

#include "common/RegrasDBValor.h"
#include "common/ui/zelDBEdit.h"

class TDBValor : public TEdicaoVinculada {
    Q_OBJECT
public:
    explicit TDBValor(QWidget* pai = nullptr);

    int CasasDecimais() const { return FParametros.CasasDecimais; }
    void SetCasasDecimais(int casas) { FParametros.CasasDecimais = casas; }
    int NumeroDigitos() const { return FParametros.NumeroDigitos; }
    void SetNumeroDigitos(int digitos) { FParametros.NumeroDigitos = digitos; }
    bool AceitaNegativo() const { return FParametros.AceitaNegativo; }
    void SetAceitaNegativo(bool aceita) { FParametros.AceitaNegativo = aceita; }
    bool AceitaNulo() const { return FParametros.AceitaNulo; }
    void SetAceitaNulo(bool aceita) { FParametros.AceitaNulo = aceita; }

    bool GravarParaBotao() override;

protected:
    bool AceitarCaractere(QChar& caractere) override;
    bool AceitarColagem(const QString& texto) override;
    bool ConferirSaida() override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    TParametrosDBValor FParametros;
};
