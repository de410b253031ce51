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
// An import reads the .vqz in memory and needs no temporary file. The
// temporary XML file of an export lives in pastaTemp, named after the .vqz;
// an empty pastaTemp means PastaTemporariaCotacao(), created only then. It is
// deleted before the export returns, however it ends.
//
// Both directions also remove, from the folder of the .vqz, the copies an
// interrupted save left there (RemoverCopiasAbandonadas).

#include "document/SincroniaTabelas.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/TemporariosCotacao.h"
#include "exchange/uImpExpLog.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TMemoryTable;
struct TXmlCotacao;

// A copy of the driver's document for a save written on another thread,
// kept for the next save once written and brought up to date from the rows
// stored since.
struct TEspelhoCotacao {
    TDadosCotacao Documento;
    TSincroniaTabelas Sincronia;
    quint64 Leitura = 0;  // the driver's file read it copies
};

// One export taken apart, so that the file can be written on another thread
// (see TExpImpCotacao::PrepararGravacao).
struct TGravacaoCotacao {
    std::unique_ptr<TEspelhoCotacao> Espelho;  // the document as it was when prepared
    const TDadosCotacao* Documento = nullptr;  // what is written: Espelho's or the driver's own
    QString Diretorio;                         // folder of the .vqz
    QString PastaTemp;                         // folder of the temporary XML file
    std::exception_ptr ErroPastaTemp;          // why there is none
    QString NovoNome;                          // the answer's name, without extension
    TImpExpLogManager Log;                     // this export's lines, when kept apart
    bool LogProprio = false;

    // Outcome of EscreverGravacao.
    bool Compactado = false;
    std::exception_ptr Erro;
};

class TExpImpCotacao {
public:
    TExpImpCotacao() = default;
    TExpImpCotacao(const TExpImpCotacao&) = delete;
    TExpImpCotacao& operator=(const TExpImpCotacao&) = delete;

    // Reads <pasta><nome><extensao> into Cotacao and the four tables
    // (emptied by the caller, with the table hooks held still). True when the
    // file was read and placed in the tables. extensao is ".vqz" but for a
    // file chosen with another case of it (".VQZ"), which is the one read.
    bool Importar(const QString& nome, const QString& pasta, const QString& pastaTemp,
                  TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmItens,
                  TMemoryTable& mmCotas, const QString& extensao = QStringLiteral(".vqz"));
    // Runs just before Importar tells the user of a failure, so that the
    // caller can let the views show the state the failure leaves.
    std::function<void()> AntesDoAvisoDeFalha;

    // Copies the answers from the tables into Cotacao and writes the answer
    // .vqz into pasta, named "COT-<number>" or "COT-PESQ-<code>", then "-"
    // and the CPF/CNPJ digits when there is one (a CPF/CNPJ of blanks only
    // counts as none, and is written as empty). Once the new file is
    // complete, the file last read or written is deleted when its name or
    // extension differs and it is not the file just written, and NomeArquivo
    // and ExtensaoArquivo take the new name. False when the .vqz could
    // not be packed (no such folder); nothing else changes then, nor when
    // packing fails with an error.
    bool Exportar(const QString& pasta, const QString& pastaTemp, TMemoryTable& mmDados,
                  TMemoryTable& mmItens, TMemoryTable& mmGrupos);

    // Exportar in three steps, for a save written off the window's thread;
    // the file written and every effect are those of Exportar.
    // 1. On the window's thread: the answers copied from the tables into
    //    Cotacao and a copy of it taken with the answer's name. A failure is
    //    told and passed on as by Exportar.
    std::unique_ptr<TGravacaoCotacao> PrepararGravacao(const QString& pasta, const QString& pastaTemp,
                                                       TMemoryTable& mmDados, TMemoryTable& mmItens,
                                                       TMemoryTable& mmGrupos);
    // 2. On any thread, touching nothing but gravacao: the XML written and
    //    packed into the new .vqz. Never throws; the outcome is in gravacao.
    static void EscreverGravacao(TGravacaoCotacao& gravacao) noexcept;
    // 3. Back on the window's thread, saves in the order they were prepared:
    //    the export's lines become the log; the file replaced is deleted and
    //    NomeArquivo follows, or the failure is told and passed on, as by
    //    Exportar.
    bool ConcluirGravacao(TGravacaoCotacao& gravacao);
    // A save prepared and never written (a later one replaced it): its copy
    // serves the next one.
    void DescartarGravacao(TGravacaoCotacao& gravacao);

    TDadosCotacao Cotacao;
    QString Diretorio;     // folder of the .vqz files, ending with the separator
    QString DiretorioTemp; // folder of the export's temporary XML file (empty: the private one)
    QString NomeArquivo;   // name, without folder and extension, of the last file read or written
    QString ExtensaoArquivo = QStringLiteral(".vqz");  // that file's extension, as it is spelled

private:
    bool LerArquivo();
    bool AbrirArquivo(TXmlCotacao& xml);
    bool CarregarTabelas(TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmItens,
                         TMemoryTable& mmCotas);
    bool CarregarObjetos(TMemoryTable& mmDados, TMemoryTable& mmItens, TMemoryTable& mmGrupos);
    bool GerarArquivo();
    void IniciarGravacao(TGravacaoCotacao& gravacao, const TDadosCotacao& documento) const;
    bool AplicarGravacao(const TGravacaoCotacao& gravacao);
    QString NovoNomeArquivo() const;
    void DefinirPastas(const QString& pasta, const QString& pastaTemp);
    std::unique_ptr<TEspelhoCotacao> EspelhoAtualizado(TMemoryTable& mmDados, TMemoryTable& mmItens,
                                                       TMemoryTable& mmGrupos);
    void DevolverEspelho(std::unique_ptr<TEspelhoCotacao> espelho);

    TSincroniaTabelas FSincronia;  // Cotacao against the tables
    quint64 FLeitura = 0;          // counts the files read into Cotacao
    std::vector<std::unique_ptr<TEspelhoCotacao>> FEspelhos;  // copies not being written
};
