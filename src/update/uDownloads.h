#pragma once
// Download of a file with its progress shown in the progress window.
//
// A downloader (TBaixador; the Qt Network one is update/ui/ClienteHttpQt.h)
// fetches a URL into a file and hands its status reports, in order, to a
// TStatusDownload. TProgressoDownload is the status object of the update
// check: it turns each report into the progress window's line and bar and
// lets the user stop the download with ESC.

#include "common/LayoutProgresso.h"

#include <QString>
#include <QtGlobal>

// The kinds of status report.
enum TCodigoStatusDownload : quint32 {
    sdProcurandoRecurso = 1,  // looking up the host; text: the host
    sdConectando = 2,         // connecting; text: the host
    sdRedirecionando = 3,     // text: the new address
    sdInicioDados = 4,        // first data; text: the address
    sdRecebendoDados = 5,     // data arrived
    sdFimDados = 6,           // all data arrived; text: the address
};

enum class TRetornoProgresso { Continuar, Abortar };

// Receives a download's status reports.
class TStatusDownload {
public:
    virtual ~TStatusDownload() = default;
    // ulProgress: bytes so far; ulProgressMax: bytes in all, 0 when unknown.
    // Abortar stops the download.
    virtual TRetornoProgresso OnProgress(quint64 ulProgress, quint64 ulProgressMax, quint32 ulStatusCode,
                                         const QString& szStatusText) = 0;
    // The download has ended, whatever its outcome.
    virtual void OnStopBinding() = 0;
    // Asked between reports too, so that a stop takes effect while the
    // server is silent.
    virtual bool Cancelado() const = 0;
};

enum class TResultadoDownload {
    Concluido,     // the whole file is in place
    Interrompido,  // stopped by the status object; no file written
    Falhou,        // refused, unreachable or broken transfer; no file written
};

class TBaixador {
public:
    virtual ~TBaixador() = default;
    // Downloads url into arquivo. The file appears only when complete.
    // Throws EErro when the file itself cannot be written.
    virtual TResultadoDownload Baixar(const QString& url, const QString& arquivo, TStatusDownload& status) = 0;
};

// A byte count in kilobytes (rounded down), with the "#.#," pattern:
// 1536000 -> "1.500", below 1024 -> "".
QString KilobytesDownload(quint64 bytes);

class TProgressoDownload : public TStatusDownload {
public:
    explicit TProgressoDownload(TExibidorProgresso& exibidor) : FExibidor(exibidor) {}

    void DefinirTitulo(const QString& titulo) { FTitulo = titulo; }
    const QString& Titulo() const { return FTitulo; }

    // Set through the address handed to the progress window, which writes
    // the answer of each stop question there.
    bool Cancelado() const override { return FCancelado; }

    TRetornoProgresso OnProgress(quint64 ulProgress, quint64 ulProgressMax, quint32 ulStatusCode,
                                 const QString& szStatusText) override;
    void OnStopBinding() override;

private:
    void Mostrar(const QString& linha);

    TExibidorProgresso& FExibidor;
    QString FTitulo;
    bool FCancelado = false;
};
