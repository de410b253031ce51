/*
 * Builds the price survey's details window with the same layout helpers as the tender's window,
 * and AbrirDetalhesPesquisa opens it. There are fewer general rows, so the object memo sits at 44
 * and the sections begin at 116. Captions end at 106 in the top column and at 44 in the sections,
 * and AjustarColunas runs after the last row.
 */
#include "details/ui/ufmDetalhesPesquisa.h"

TfmDetalhesPesquisa::TfmDetalhesPesquisa(TMemoryTable& mmDados, QWidget* pai)
    : TJanelaDetalhes(mmDados, QStringLiteral("Detalhes da Pesquisa de preços"), pai)
{
    setObjectName(QStringLiteral("fmDetalhesPesquisa"));

    Linha(4, 106, QStringLiteral("Pesquisa de preços:"), 110, QStringLiteral("CODIGOPESQUISA"));
    Linha(24, 106, QStringLiteral("Forma de julgamento:"), 110, QStringLiteral("FormaJulgamento"));
    LinhaObjeto(44, 106, QStringLiteral("Objeto:"), 112, QStringLiteral("Objeto"));

    // The object memo starts at 44 and is 69 tall, so it ends at 113; this title at 116 sits just
    // below it.
    Secao(116, 122, QStringLiteral("Prazo final para entrega"));
    Linha(136, 44, QStringLiteral("Data:"), 48, QStringLiteral("PrazoEntregaData"));
    Linha(156, 44, QStringLiteral("Hora:"), 48, QStringLiteral("PrazoEntregaHora"));
    LinhaMemo(176, 44, QStringLiteral("Local:"), 47, QStringLiteral("PrazoEntregaLocal"));

    Secao(196, 203, QStringLiteral("Forma de entrega"));
    Linha(216, 44, QStringLiteral("Tipo:"), 48, QStringLiteral("FormaEntregaTipo"));
    LinhaMemo(236, 44, QStringLiteral("Prazo:"), 48, QStringLiteral("FormaEntregaPrazo"));
    LinhaMemo(256, 44, QStringLiteral("Local:"), 48, QStringLiteral("FormaEntregaLocal"));

    AjustarColunas();
}

void AbrirDetalhesPesquisa(TMemoryTable& mmDados, QWidget* dono)
{
    ExibirDetalhes(
        [&]() -> TJanelaDetalhes* {
            // The title is set after the constructor, so it replaces the one TJanelaDetalhes was
            // given.
            auto* janela = new TfmDetalhesPesquisa(mmDados, dono);
            // Blank: the platform shows the program's name for an empty title.
            janela->setWindowTitle(QStringLiteral(" "));
            // ExibirDetalhes takes the window from here, shows it and frees it.
            return janela;
        },
        QStringLiteral("Não foi possível abrir a tela de detalhes da pesquisa de preços."));
}
