#pragma once
// The printed tender proposal: the bands, texts, rules and print events of
// the A4 layout, bound to the editor's tables (mmDados, mmForneced, mmGrupos,
// mmItens) and to the window's observation text. The price-survey layout
// (printing/ufmQRCotacaoPesquisa.h) is this one with its differences.
//
// Producing the report (Montar) reads the tables as they stand and moves
// their cursors; MontarProposta (printing/ImpressaoProposta.h) holds the
// editor's display updates and positions around it.
//
// Positions are millimetres from the left margin and from the top of each
// band; the page is A4 portrait with margins 10 mm top and bottom, 5 mm left
// and right (printable area 200 x 277 mm).

#include "printing/RelatorioBandas.h"

#include <QString>

class TCampo;
class TEditorCotacao;
class TMemoryTable;

inline constexpr double MargemSuperiorProposta = 10;
inline constexpr double MargemInferiorProposta = 10;
inline constexpr double MargemLateralProposta = 5;

// The printable area of an A4 portrait page with the proposal's margins.
inline constexpr double LarguraUtilProposta = 210 - 2 * MargemLateralProposta;
inline constexpr double AlturaUtilProposta = 297 - MargemSuperiorProposta - MargemInferiorProposta;

class TfmQRCotacao {
public:
    TfmQRCotacao(TEditorCotacao& editor, const QString& observacao);
    virtual ~TfmQRCotacao() = default;
    TfmQRCotacao(const TfmQRCotacao&) = delete;
    TfmQRCotacao& operator=(const TfmQRCotacao&) = delete;

    // Runs the report over the tables: report start, bands, report end.
    TRelatorioMontado Montar(const TMedidorTexto& medidor);

    TRelatorioBandas qrPrincipal;

    // Title and its children, printed once.
    TBanda qrtitulo{QStringLiteral("qrtitulo"), 19.8};
    TBanda qrChdBandDadosEmpresa{QStringLiteral("qrChdBandDadosEmpresa"), 67.2};
    TBanda qrChdBandObjResumido{QStringLiteral("qrChdBandObjResumido"), 15.9};
    TBanda qrchbModalidadeNrAlfa{QStringLiteral("qrchbModalidadeNrAlfa"), 9.7};

    // Item list.
    TBanda ghbItemMenu{QStringLiteral("ghbItemMenu"), 5.3};
    TSubDetalhe sdItemListagem{QStringLiteral("sdItemListagem"), 4.9};
    TBanda qrchbItemUnidadeMedida{QStringLiteral("qrchbItemUnidadeMedida"), 3.7};
    TBanda qrchbItemMarca{QStringLiteral("qrchbItemMarca"), 3.7};
    TBanda qrchbobservacao{QStringLiteral("qrchbobservacao"), 3.7};
    TBanda chItemBarra{QStringLiteral("chItemBarra"), 0.9};

    // Lot list, with the items of each lot.
    TBanda ghbGruposMenu{QStringLiteral("ghbGruposMenu"), 5.3};
    TSubDetalhe sdGruposListagem{QStringLiteral("sdGruposListagem"), 5.5};
    TBanda ghbGrupoItemMenu{QStringLiteral("ghbGrupoItemMenu"), 5.3};
    TSubDetalhe sdGrupoItemListagem{QStringLiteral("sdGrupoItemListagem"), 5.3};
    TBanda qrchbGrupoUnidadeMedida{QStringLiteral("qrchbGrupoUnidadeMedida"), 3.7};
    TBanda qrchbGrupoMarca{QStringLiteral("qrchbGrupoMarca"), 3.7};
    TBanda qrchbGrupoObservacao{QStringLiteral("qrchbGrupoObservacao"), 3.7};
    TBanda gfbGrupoTotal{QStringLiteral("gfbGrupoTotal"), 5.7};

    // Summary and signature, at the end.
    TBanda qrBndProposta{QStringLiteral("qrBndProposta"), 34.4};
    TBanda qrBndAssinatura{QStringLiteral("qrBndAssinatura"), 42.3};

protected:
    // The survey layout: no notice band, no treatment column, its own heights
    // and positions.
    TfmQRCotacao(TEditorCotacao& editor, const QString& observacao, bool pesquisa);

    // Report events.
    void qrPrincipalBeforePrint();
    void qrPrincipalAfterPrint();
    virtual void qrtituloBeforePrint(TBanda& banda, bool& imprimir);
    void qrchbModalidadeNrAlfaBeforePrint(TBanda& banda, bool& imprimir);
    void sdItemListagemBeforePrint(TBanda& banda, bool& imprimir);
    void qrchbItemUnidadeMedidaBeforePrint(TBanda& banda, bool& imprimir);
    void qrchbItemMarcaBeforePrint(TBanda& banda, bool& imprimir);
    void qrchbobservacaoBeforePrint(TBanda& banda, bool& imprimir);
    void sdGruposListagemBeforePrint(TBanda& banda, bool& imprimir);
    void qrchbGrupoObservacaoBeforePrint(TBanda& banda, bool& imprimir);
    void gfbGrupoTotalBeforePrint(TBanda& banda, bool& imprimir);
    void qrBndPropostaBeforePrint(TBanda& banda, bool& imprimir);
    void qrBndAssinaturaBeforePrint(TBanda& banda, bool& imprimir);
    void dbtxtCEPPrint(QString& texto);
    void dbtxtValidadePropostaPrint(QString& texto);

    TEditorCotacao& FEditor;
    TMemoryTable& mmDados;
    TMemoryTable& mmGrupos;
    TMemoryTable& mmItens;
    TMemoryTable& mmForneced;
    QString FObservacao;

private:
    void Construir(bool pesquisa);
    void ConstruirCabecalho(bool pesquisa);
    void ConstruirItens(bool pesquisa);
    void ConstruirGrupos(bool pesquisa);
    void ConstruirResumo(bool pesquisa);

    QString FormaJulgamento() const;

    bool FFiltroItensAntes = false;
};
