#pragma once
// The supplier's particulars on disk: "fornecedor.config", fifteen lines of
// text, one field each, in the order of CamposArquivoFornecedor(), loaded
// into and saved from the one-row table mmForneced.
//
// Place: the folder named by the TEMP environment variable when it is set
// and not empty; otherwise the user's application data folder (a temporary
// folder would be wiped at reboot and lose the particulars).
//
// Text: written in UTF-8, each line ended by CR LF. Read with CR, LF or
// CR LF as line ends; a file that is not valid UTF-8 (one written on Windows)
// is read as Windows Latin-1 (code page 1252). A UTF-8 byte-order mark is
// skipped.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TMemoryTable;

inline constexpr int QuantidadeLinhasFornecedor = 15;
inline const QString NomeArquivoFornecedor = QStringLiteral("fornecedor.config");

// The fields of mmForneced in the order of the file's lines.
const QStringList& CamposArquivoFornecedor();

// The folder of the file (see above) and the file's full path.
QString PastaArquivoFornecedor();
QString CaminhoArquivoFornecedor();

// The lines of a file's content: CR, LF or CR LF end a line; a last line
// without an end counts; an empty content has no line. Decoded as UTF-8 when
// the bytes are valid UTF-8, else as Windows Latin-1.
QStringList LinhasArquivoFornecedor(const QByteArray& conteudo);

// The text of a field as one line of the file: every line break inside it
// (CR LF, CR or LF) becomes a blank, so it cannot shift the following lines.
QString LinhaFornecedor(const QString& texto);

// Fills mmForneced (open) from the file: nothing when there is no file there
// or it cannot be read; otherwise the one record is edited (appended on the
// empty table), the field of each line number receives its line (lines after
// the fifteenth are ignored, fields without a line are emptied) and the
// record is posted. A file without any line gives a record of empty fields.
void CarregarFornecedor(TMemoryTable& mmForneced, const QString& caminho);
void CarregarFornecedor(TMemoryTable& mmForneced);

// Writes the fifteen fields of the current record (fifteen empty lines
// without one) over the file, through a sibling temporary file renamed over
// it, so a failure never leaves a half-written file. Creates the application
// data folder when that is the place. Returns whether the file was written.
bool SalvarArquivoFornecedor(const TMemoryTable& mmForneced, const QString& caminho);
bool SalvarArquivoFornecedor(const TMemoryTable& mmForneced);

// Deletes the file; a missing file or a failure is ignored.
void ApagarArquivoFornecedor(const QString& caminho);
void ApagarArquivoFornecedor();

// The CEP as the supplier's block shows it: the trimmed text; empty stays
// empty; otherwise its digits alone, in their order, laid on the mask
// "00.000-000" from the left (fewer than eight digits end after the last one,
// extra digits follow the last position).
QString MascararCEP(const QString& cep);
