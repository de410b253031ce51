#pragma once
// The update check's network work over Qt Network: the list's GET and the
// installer's download. Both wait in a local event loop, so the windows keep
// painting; no proxy, HTTP/1.1.
//
// Time limits: the connection (the request sent, TLS included) must be made
// within Conexao; after that the server must not stay silent for longer than
// Leitura, and the whole answer must be in within Total (0: no such limit).
// The list is small, so its limits are short; the download's silence limit
// is longer, and the user can stop it meanwhile.
//
// The windows stay fully usable while either runs. Closing the program
// (EncerrarRedeAtualizacao) ends both at once: the list fails with EAbort,
// the download stops as ESC would (no file left) and raises EAbort.

#include "update/uAtualizacao.h"

struct TTemposHttp {
    int Conexao = 3000;   // ms
    int Leitura = 10000;  // ms of silence
    int Total = 0;        // ms for the whole answer; 0: none
};
inline constexpr TTemposHttp TemposLista{3000, 10000, 15000};
inline constexpr TTemposHttp TemposDownload{3000, 30000, 0};

// The program is closing: any list fetch or download running ends now.
void EncerrarRedeAtualizacao();

// The list: redirects are not followed and count as failures, as does any
// status other than 2xx.
class TClienteHttpQt : public TClienteHttp {
public:
    explicit TClienteHttpQt(TTemposHttp tempos = TemposLista) : FTempos(tempos) {}
    QByteArray Obter(const QString& url) override;

private:
    TTemposHttp FTempos;
};

// The installer: redirects to an address at least as safe are followed (and
// reported); any status other than 2xx fails. The body is written to a
// temporary file beside the chosen one and renamed to it only when complete.
// User input is handled meanwhile (the ESC key of the progress window); the
// stop flag is looked at after every report and at least every 100 ms.
class TBaixadorQt : public TBaixador {
public:
    explicit TBaixadorQt(TTemposHttp tempos = TemposDownload) : FTempos(tempos) {}
    TResultadoDownload Baixar(const QString& url, const QString& arquivo, TStatusDownload& status) override;

private:
    TTemposHttp FTempos;
};
