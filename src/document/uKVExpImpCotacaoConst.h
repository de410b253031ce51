#pragma once
// Codes of the quotation document and the readers of its element values.

#include <QString>
#include <QtGlobal>

namespace pugi { class xml_node; }

// Quotation kind ("tipocotacao").
inline constexpr qint32 tcLicitacao = 0;
inline constexpr qint32 tcPesquisa = 1;

// Judgement form ("licformajulgamento" / "pesqformacotacao"), case-sensitive.
inline const QString fjPorItem = QStringLiteral("Pi");
inline const QString fjGlobal = QStringLiteral("Gl");
inline const QString fjLote = QStringLiteral("Gi");

// Tratamento of the quotation, a lot or an item.
inline constexpr qint32 trNormal = 1;
inline constexpr qint32 trExclusivoMEEPP = 2;
inline constexpr qint32 trCotaPrincipal = 3;
inline constexpr qint32 trCotaReservada = 4;

// "licitação" for 0, "pesquisa de preços" for 1 (the word used in log lines).
QString NomeTipoCotacao(qint32 tipo);
// "Por item", "Global", "Lote"; empty for any other code.
QString FormaJulgamentoDescricao(const QString& codigo);
// "Normal", "Exclusivo para ME/EPP", "Cota Principal", "Cota Reservada"; empty otherwise.
QString TratamentoDescricao(qint32 codigo);
// Removes every ".", then every "/", then every "-".
QString RetirarMascara(const QString& texto);

// Node readers: an absent (null) node gives the default and never fails; a
// present node is read through all of its descendant text, CDATA included.
// A text that does not convert throws EConversao. Texts come without the
// characters SanearTexto (common/uTexto.h) drops.
QString LerTextoNo(const pugi::xml_node& no);
qint32 LerInteiroNo(const pugi::xml_node& no);
double LerFloatNo(const pugi::xml_node& no);
bool LerBooleanoNo(const pugi::xml_node& no);  // true only for exactly "Y"
double LerDataHoraNo(const pugi::xml_node& no);
