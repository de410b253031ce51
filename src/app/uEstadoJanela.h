#pragma once
// What the main window shows, kept by the editor engine (app/uEditorCotacao.h):
// the caption, which panels are shown, the header's height, which menu
// commands are enabled, and two requests the window carries out (move the
// focus to a control, empty the observation memo). The window only mirrors
// this state. Each setter signals only a real change; the two requests are
// signalled every time.
//
// Which grid columns are shown is not kept here: it is the Visible flag of
// each table field, and the tables signal LayoutChanged when it changes.

#include <QObject>
#include <QString>

#include <array>

class TEstadoJanela : public QObject {
    Q_OBJECT
public:
    enum class TPainel { pnLicitacao, pnPesquisaPrecos, pnTratamento, pnGrupoItens, pnItens, pnCotas };
    Q_ENUM(TPainel)
    enum class TComando {
        mnAbrir,
        mnSalvar,
        mnDetalhesLic,
        mnDetalhesPesquisa,
        mnFornecedor,
        mnImprimir,
        mnVerificarAtualizacao,
        mnSair
    };
    Q_ENUM(TComando)
    enum class TControle { edFornecedor, cbDataProposta };
    Q_ENUM(TControle)

    explicit TEstadoJanela(QObject* pai = nullptr) : QObject(pai) {}

    const QString& Titulo() const { return FTitulo; }
    void SetTitulo(const QString& titulo);

    bool PainelVisivel(TPainel painel) const { return FPaineis[size_t(painel)]; }
    void SetPainelVisivel(TPainel painel, bool visivel);

    // Height of pnCabecalho and its minimum height, in pixels.
    int AlturaCabecalho() const { return FAlturaCabecalho; }
    int AlturaMinimaCabecalho() const { return FAlturaMinimaCabecalho; }
    void SetAlturaCabecalho(int altura, int alturaMinima);

    bool ComandoHabilitado(TComando comando) const { return FComandos[size_t(comando)]; }
    void SetComandoHabilitado(TComando comando, bool habilitado);

    void SolicitarFoco(TControle controle) { Q_EMIT FocoSolicitado(controle); }
    void EsvaziarObservacao() { Q_EMIT ObservacaoEsvaziada(); }

Q_SIGNALS:
    void TituloAlterado(const QString& titulo);
    void PainelAlterado(TEstadoJanela::TPainel painel, bool visivel);
    void CabecalhoAlterado(int altura, int alturaMinima);
    void ComandoAlterado(TEstadoJanela::TComando comando, bool habilitado);
    void FocoSolicitado(TEstadoJanela::TControle controle);
    void ObservacaoEsvaziada();

private:
    QString FTitulo;
    std::array<bool, 6> FPaineis{};
    std::array<bool, 8> FComandos{};
    int FAlturaCabecalho = 0;
    int FAlturaMinimaCabecalho = 0;
};
