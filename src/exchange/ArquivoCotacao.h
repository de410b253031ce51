#pragma once
// A quotation file read into the document objects and written back, with the
// import and export log lines of each step. Shared by the import/export
// driver and the command-line tool.

#include "exchange/uVersao.h"

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

class TDadosCotacao;

// The format version of the quotation files this program reads and writes.
TVersao VersaoFormatoCotacao();

// An XML document loaded for reading; an XML text that is not well formed
// leaves Documento empty, Carregado false and the reason in Erro.
struct TXmlCotacao {
    pugi::xml_document Documento;
    bool Carregado = false;
    QString Erro;
};

// The open step of an import: "Abrindo arquivo...", the .vqz at caminhoVqz
// unpacked in memory and loaded into xml, then "Arquivo aberto com
// sucesso.". Nothing is written to disk. False, after the error line "Não
// foi possível carregar o arquivo VQZ.", when there is no such .vqz or it is
// not a regular file; a refused container throws EErro (a header that is not
// a quotation's before the body is read, a body too long for an acceptable XML
// before any of it is).
bool AbrirArquivoCotacao(const QString& caminhoVqz, TXmlCotacao& xml);

// The validation step: "Validando arquivo...", the check of the "dados" root
// ("Arquivo inválido." and EErro without it), "Arquivo validado com
// sucesso." and the header reader on its "cotacao" element.
void LerDocumentoCotacao(const TXmlCotacao& xml, TDadosCotacao& cotacao);

// Reads the .vqz at caminhoVqz into cotacao (a fresh header), in memory, with
// the same log lines as the two steps above. Returns false when there is no
// such file; a refused container, a document without "dados" or one the
// reader refuses throws EErro.
bool LerArquivoCotacao(const QString& caminhoVqz, TDadosCotacao& cotacao);

// The same from XML bytes already unpacked ("Validando arquivo..." onwards).
void LerXmlCotacao(const QByteArray& xml, TDadosCotacao& cotacao);

// The complete XML document of cotacao, declaration and "dados" included,
// with the export's log lines from "Criando arquivo XML..." to "Dados
// inseridos com sucesso"; a failure adds its error line and is passed on.
QByteArray GerarXmlCotacao(const TDadosCotacao& cotacao);

// Writes cotacao as a .vqz at caminhoVqz; an existing file is replaced only
// once the new one is complete. Throws EErro on failure.
void GravarArquivoCotacao(const TDadosCotacao& cotacao, const QString& caminhoVqz);
