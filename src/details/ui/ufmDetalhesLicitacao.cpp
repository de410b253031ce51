/*
 * Builds the tender's details window on TJanelaDetalhes, and AbrirDetalhesLicitacao opens it
 * modally. The constructor places rows top to bottom, mostly 20 apart, in two columns: the general
 * fields with captions ending at 106, then three sections whose captions end at 44. Each Linha
 * throws EErro when mmDados lacks the field, and ExibirDetalhes reports that error.
 */
#include "details/ui/ufmDetalhesLicitacao.h"

TfmDetalhes::TfmDetalhes(TMemoryTable& mmDados, QWidget* pai)
    : TJanelaDetalhes(mmDados, QStringLiteral("Detalhes da Licitação"), pai)
{
    setObjectName(QStringLiteral("fmDetalhes"));

    Linha(4, 106, QStringLiteral("Licitação:"), 110, QStringLiteral("LICNUMEROALFA"));
    Linha(24, 106, QStringLiteral("Modalidade:"), 110, QStringLiteral("LICMODALIDADE"));
    Linha(44, 106, QStringLiteral("Registro de preços:"), 110, QStringLiteral("LICREGISTROPRECOS"));
    Linha(64, 106, QStringLiteral("Forma de julgamento:"), 110, QStringLiteral("FormaJulgamento"));
    Linha(84, 106, QStringLiteral("Valor total estimado:"), 110, QStringLiteral("LICVALORTOTALLICITADO"));
    // The object's value starts at 112, two past the other values. Its memo is 69 tall, so it ends
    // at 173 and the next section title can start at 185.
    LinhaObjeto(104, 106, QStringLiteral("Objeto:"), 112, QStringLiteral("Objeto"));

    // The second argument is the rule's top, a few pixels below the title. The section's rows
    // start 20 below the title: 185 gives 205.
    Secao(185, 191, QStringLiteral("Forma de entrega"));
    Linha(205, 44, QStringLiteral("Tipo:"), 48, QStringLiteral("FormaEntregaTipo"));
    LinhaMemo(225, 44, QStringLiteral("Prazo:"), 48, QStringLiteral("FormaEntregaPrazo"));
    LinhaMemo(245, 44, QStringLiteral("Local:"), 48, QStringLiteral("FormaEntregaLocal"));

    Secao(263, 271, QStringLiteral("Prazo final para entrega dos envelopes"));
    Linha(285, 44, QStringLiteral("Data:"), 48, QStringLiteral("PrazoEntregaData"));
    Linha(305, 44, QStringLiteral("Hora:"), 48, QStringLiteral("PrazoEntregaHora"));
    LinhaMemo(325, 44, QStringLiteral("Local:"), 48, QStringLiteral("PrazoEntregaLocal"));

    Secao(345, 351, QStringLiteral("Abertura"));
    Linha(365, 44, QStringLiteral("Data:"), 48, QStringLiteral("LICDATAABERTURA"));
    Linha(385, 44, QStringLiteral("Hora:"), 48, QStringLiteral("LICHORAABERTURA"));
    LinhaMemo(405, 44, QStringLiteral("Local:"), 48, QStringLiteral("LICLOCALABERTURA"));

    // Must run after the last row, because it measures each column's widest caption among the rows
    // registered so far.
    AjustarColunas();
}

void AbrirDetalhesLicitacao(TMemoryTable& mmDados, QWidget* dono)
{
    // mmDados and dono are captured by reference, which holds because ExibirDetalhes calls criar
    // before it returns.
    ExibirDetalhes([&]() -> TJanelaDetalhes* { return new TfmDetalhes(mmDados, dono); },
                   QStringLiteral("Não foi possível abrir a tela de detalhes da licitação."));
}
