/*
 * Turns a downloader's status reports into the progress window's text line and bar. The stop flag
 * lives in FCancelado: the window writes to it through the address given in Mostrar, and
 * OnProgress reads it after each report to tell the downloader whether to continue.
 */
#include "update/uDownloads.h"

#include "common/FormatoNumerico.h"

QString KilobytesDownload(quint64 bytes)
{
    // Shifting right by ten divides by 1024 and drops the remainder, so 5000 bytes becomes 4.
    return FormatarInteiro(QStringLiteral("#.#,"), qint64(bytes >> 10));
}

void TProgressoDownload::Mostrar(const QString& linha)
{
    FExibidor.MostrarProgresso(linha, QString(), 1, true, &FCancelado, true, QStringLiteral("Cancelar"), FTitulo,
                               QStringLiteral("a"));
}

TRetornoProgresso TProgressoDownload::OnProgress(quint64 ulProgress, quint64 ulProgressMax, quint32 ulStatusCode,
                                                 const QString& szStatusText)
{
    // Pending messages are handled before and after each report, so the window repaints and a stop
    // request is recorded before FCancelado is read.
    FExibidor.ProcessarMensagens();
    switch (ulStatusCode) {
    case sdProcurandoRecurso:
        Mostrar(QStringLiteral("Conectando em: ") + szStatusText);
        break;
    case sdConectando:
        Mostrar(QStringLiteral("Conectado em: ") + szStatusText);
        break;
    case sdRedirecionando:
        Mostrar(QStringLiteral("Redirecionando para: ") + szStatusText);
        break;
    case sdInicioDados:
        Mostrar(QStringLiteral("Fazendo Download: ") + szStatusText);
        FExibidor.PosicionarProgresso(qint64(ulProgress), qint64(ulProgressMax));
        break;
    case sdRecebendoDados:
        Mostrar(QStringLiteral("Baixando: ") + KilobytesDownload(ulProgress) + QStringLiteral(" de ")
                + KilobytesDownload(ulProgressMax) + QStringLiteral("Kb"));
        FExibidor.PosicionarProgresso(qint64(ulProgress), qint64(ulProgressMax));
        break;
    case sdFimDados: {
        Mostrar(QStringLiteral("Final de Download: ") + szStatusText);
        const QString total = KilobytesDownload(ulProgressMax);
        // The last line always shows the total twice, for example "Baixando: 4 de 4Kb", whatever
        // the last data report showed.
        Mostrar(QStringLiteral("Baixando: ") + total + QStringLiteral(" de ") + total + QStringLiteral("Kb"));
        break;
    }
    default:
        break;
    }
    FExibidor.ProcessarMensagens();
    return FCancelado ? TRetornoProgresso::Abortar : TRetornoProgresso::Continuar;
}

void TProgressoDownload::OnStopBinding()
{
    FExibidor.FecharProgresso();
}
