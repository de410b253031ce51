#pragma once
// The price history on the main window: every save of an answer recorded in
// it (app/HistoricoPrecos.h), and "Importar respostas anteriores..." in the
// "&Arquivo" menu, which adds the answer files of a folder with the progress
// window; the earlier prices of the current item (PrecosAnterioresJanela.h).
// A history that cannot be used never keeps an answer from being
// saved; the reason stays in Historico().Falha().

#include "app/HistoricoPrecos.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class TExibidorProgresso;
class TfmCotacao;
class TPrecosAnterioresJanela;

class THistoricoJanela : public QObject {
    Q_OBJECT
public:
    explicit THistoricoJanela(TfmCotacao& janela, const QString& caminho = CaminhoHistoricoPadrao());
    ~THistoricoJanela() override;

    THistoricoPrecos& Historico() { return FHistorico; }
    QAction* mnImportarRespostas() const { return FImportar; }
    // The price cell's tooltip and the F4 box.
    TPrecosAnterioresJanela* PrecosAnteriores() const { return FPrecosAnteriores; }

    // The folder chosen for the import; empty when cancelled. By default a
    // folder dialog; tests answer instead.
    std::function<QString()> EscolherPasta;
    // The progress window of the import (the program's by default).
    TExibidorProgresso* Exibidor = nullptr;

    void mnImportarRespostasClick();

private:
    TfmCotacao& FJanela;
    THistoricoPrecos FHistorico;
    QAction* FImportar = nullptr;
    TPrecosAnterioresJanela* FPrecosAnteriores = nullptr;
    std::unique_ptr<TExibidorProgresso> FExibidorJanela;
};
