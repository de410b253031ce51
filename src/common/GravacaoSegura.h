#pragma once
// Whole-file writes that never leave a damaged file behind.

#include <QByteArray>
#include <QString>

// Writes dados to caminho through a sibling temporary file renamed over the
// target only once every byte is on disk; the previous file stays intact on
// any failure. Throws EErro with the reason.
//
// The temporary file is written unbuffered: with a buffered QSaveFile a
// failing final flush (a full disk) goes unnoticed by commit() in Qt 6.4, and
// a truncated file would replace the good one.
void GravarArquivoInteiro(const QString& caminho, const QByteArray& dados);

// Flushes the folder that holds caminhoArquivo to disk, so that a file just
// renamed into it keeps its new name after a power loss. Best effort: a file
// system that cannot flush a folder is left as it is.
void SincronizarPasta(const QString& caminhoArquivo);
