#pragma once
// Spreadsheets made and read by an independent program: Python's openpyxl
// (Debian's python3-openpyxl), run through QProcess.

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace planilha_teste {

// The system's Python, where Debian installs openpyxl.
inline QString Python()
{
    for (const char* caminho : {"/usr/bin/python3", "/bin/python3"})
        if (QFileInfo::exists(QString::fromLatin1(caminho)))
            return QString::fromLatin1(caminho);
    return QStringLiteral("python3");
}

// Runs a Python program with its arguments; returns what it printed, or a
// null text (after a warning) when it failed.
inline QString RodarPython(const QString& programa, const QStringList& argumentos = {})
{
    QProcess python;
    python.start(Python(), QStringList{QStringLiteral("-c"), programa} + argumentos);
    if (!python.waitForStarted() || !python.waitForFinished(120000)) {
        qWarning() << "python3 não pôde ser executado";
        return QString();
    }
    const QString saida = QString::fromUtf8(python.readAllStandardOutput());
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning().noquote() << QString::fromUtf8(python.readAllStandardError());
        return QString();
    }
    return saida.isNull() ? QStringLiteral("") : saida;
}

// Edits an exported workbook as a supplier would in a spreadsheet program:
// finds the columns by their titles (row 7) and the rows by item number.
// Arguments: input, output, mode ("", "ordenada", "semChave", "filtrada"),
// then item=price|brand|note triples ("1=12,5|Bic|" sets a price and a brand;
// an empty price "1=|" clears it; "-" leaves that answer alone).
inline const QString EditorOpenpyxl = QStringLiteral(R"(
import sys, openpyxl
entrada, saida, modo = sys.argv[1], sys.argv[2], sys.argv[3]
wb = openpyxl.load_workbook(entrada)
ws = wb['Itens']
col = {c.value: c.column for c in ws[7] if c.value}
primeira = 8
ultima = primeira
while ws.cell(ultima, col['Item']).value is not None:
    ultima += 1
linhas = {ws.cell(r, col['Item']).value: r for r in range(primeira, ultima)}
for arg in sys.argv[4:]:
    item, valores = arg.split('=', 1)
    preco, marca, nota = (valores.split('|') + ['-', '-', '-'])[:3]
    r = linhas[int(item)]
    if preco != '-':
        ws.cell(r, col['Valor unitário cotado']).value = float(preco.replace(',', '.')) if preco else None
    if marca != '-':
        ws.cell(r, col['Marca']).value = marca
    if nota != '-':
        ws.cell(r, col['Observação']).value = nota
if modo == 'ordenada':
    valores = [[ws.cell(r, c).value for c in range(1, ws.max_column + 1)] for r in range(primeira, ultima)]
    valores.reverse()
    for i, linha in enumerate(valores):
        for c, v in enumerate(linha, start=1):
            ws.cell(primeira + i, c).value = v
elif modo == 'semChave':
    ws.delete_cols(col['Chave'])
elif modo == 'filtrada':
    for r in range(primeira, ultima, 2):
        ws.row_dimensions[r].hidden = True
wb.save(saida)
)");

} // namespace planilha_teste
