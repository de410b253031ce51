#pragma once
// A quotation file read into the document objects and written back, with the
// import and export log lines of each step. Shared by the import/export
// driver and the command-line tool.

#include "exchange/uVersao.h"

#include <QByteArray>
#include <QString>

class TDadosCotacao;

// The format version of the quotation files this program reads and writes.
TVersao VersaoFormatoCotacao();

// Reads the .vqz at caminhoVqz into cotacao (a fresh header). Returns false,
// after the log's error line "Não foi possível carregar o arquivo VQZ.", when
// there is no such file. A refused container, a document without "dados" or
// one the reader refuses throws EErro with the log telling the steps.
bool LerArquivoCotacao(const QString& caminhoVqz, TDadosCotacao& cotacao);

// The same from XML bytes already unpacked ("Validando arquivo..." onwards).
void LerXmlCotacao(const QByteArray& xml, TDadosCotacao& cotacao);

// The complete XML document of cotacao, declaration and "dados" included.
QByteArray GerarXmlCotacao(const TDadosCotacao& cotacao);

// Writes cotacao as a .vqz at caminhoVqz; an existing file is replaced only
// once the new one is complete. Throws EErro on failure.
void GravarArquivoCotacao(const TDadosCotacao& cotacao, const QString& caminhoVqz);
