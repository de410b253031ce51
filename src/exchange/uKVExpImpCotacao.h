#pragma once
// The import/export driver between a .vqz file and the editor's tables.
// One driver per opened file; every save of that file goes through it.

#include "document/uKVExpImpCotacaoDados.h"

#include <QString>

class TMemoryTable;

class TExpImpCotacao {
public:
    TExpImpCotacao() = default;
    TExpImpCotacao(const TExpImpCotacao&) = delete;
    TExpImpCotacao& operator=(const TExpImpCotacao&) = delete;

    // Reads <pasta>/<nome>.vqz into Cotacao and the four tables. True when the
    // file was read and placed in the tables. Shows its own failure messages;
    // an error is passed on after the message.
    bool Importar(const QString& nome, const QString& pasta, const QString& pastaTemp,
                  TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmItens,
                  TMemoryTable& mmCotas);

    // Copies the answers from the tables into Cotacao and writes the answer
    // .vqz into pasta, named after the quotation; the previous file is
    // removed when the name changed. Shows its own failure messages; an error
    // is passed on after the message.
    bool Exportar(const QString& pasta, const QString& pastaTemp, TMemoryTable& mmDados,
                  TMemoryTable& mmItens, TMemoryTable& mmGrupos);

    TDadosCotacao Cotacao;
    QString Diretorio;     // folder of the .vqz files, ending with the separator
    QString DiretorioTemp; // folder of the temporary XML file, ending with the separator
    QString NomeArquivo;   // name, without folder and extension, of the last file read or written
};
