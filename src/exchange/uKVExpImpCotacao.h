#pragma once
// The import/export driver between a .vqz file and the editor's tables.
// One driver per opened file; every save of that file goes through it.
//
// Both directions empty the import/export log first and write every step to
// it. Failures are shown to the user here, once: a failed import with
// "Ocorreu um erro ao importar as propostas. Contate a administração
// pública.", a failed export with "... exportar as propostas ..." (false) or
// "... exportar os dados ..." (an error, with its text as details). Errors
// are passed on after their message; a silent cancellation (EAbort) is
// passed on without one.
//
// The temporary XML file of each operation lives in pastaTemp, named after
// the .vqz; pass PastaTemporariaCotacao() (an empty pastaTemp means the
// same). It is deleted before the operation returns, however it ends.

#include "document/uKVExpImpCotacaoDados.h"

#include <QString>

#include <functional>

class TMemoryTable;
struct TXmlCotacao;

// A folder of this running program for the temporary XML files, ending with
// the separator: created under the system's temporary folder on first use,
// removed with its content when the program ends. Throws EErro when it
// cannot be created.
QString PastaTemporariaCotacao();

class TExpImpCotacao {
public:
    TExpImpCotacao() = default;
    TExpImpCotacao(const TExpImpCotacao&) = delete;
    TExpImpCotacao& operator=(const TExpImpCotacao&) = delete;

    // Reads <pasta><nome>.vqz into Cotacao and the four tables (emptied by
    // the caller, with the table hooks held still). True when the file was
    // read and placed in the tables.
    bool Importar(const QString& nome, const QString& pasta, const QString& pastaTemp,
                  TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmItens,
                  TMemoryTable& mmCotas);
    // Runs just before Importar tells the user of a failure, so that the
    // caller can let the views show the state the failure leaves.
    std::function<void()> AntesDoAvisoDeFalha;

    // Copies the answers from the tables into Cotacao and writes the answer
    // .vqz into pasta, named "COT-<number>" or "COT-PESQ-<code>", then "-"
    // and the CPF/CNPJ digits when there is one. Once the new file is
    // complete, the file last read or written is deleted when the name
    // changed, and NomeArquivo takes the new name. False when the .vqz could
    // not be packed (no such folder); nothing else changes then, nor when
    // packing fails with an error.
    bool Exportar(const QString& pasta, const QString& pastaTemp, TMemoryTable& mmDados,
                  TMemoryTable& mmItens, TMemoryTable& mmGrupos);

    TDadosCotacao Cotacao;
    QString Diretorio;     // folder of the .vqz files, ending with the separator
    QString DiretorioTemp; // folder of the temporary XML file, ending with the separator
    QString NomeArquivo;   // name, without folder and extension, of the last file read or written

private:
    bool LerArquivo();
    bool AbrirArquivo(TXmlCotacao& xml);
    bool CarregarTabelas(TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmItens,
                         TMemoryTable& mmCotas);
    bool CarregarObjetos(TMemoryTable& mmDados, TMemoryTable& mmItens, TMemoryTable& mmGrupos);
    bool GerarArquivo();
    QString NovoNomeArquivo() const;
    void DefinirPastas(const QString& pasta, const QString& pastaTemp);
};
