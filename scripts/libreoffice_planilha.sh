#!/usr/bin/env bash
# A real spreadsheet program on our spreadsheets (not part of the tests):
# installs LibreOffice Calc without a display when it is missing, exports a
# tender with tarvena-vqz, fills a price, a brand and a note with openpyxl,
# lets Calc open the workbook and save it again as XLSX and as CSV, then
# imports both with tarvena-vqz and checks that they give the same preview
# and the same answer file.
#
# Usage: scripts/libreoffice_planilha.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
vqz_tool="$build/tools/tarvena-vqz/tarvena-vqz"
[[ -x "$vqz_tool" ]] || { echo "tarvena-vqz não encontrado em $build" >&2; exit 2; }

if ! command -v soffice >/dev/null; then
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui
fi

work=$(mktemp -d)
trap '[[ -n "${TARVENA_MANTER:-}" ]] || rm -rf "$work"' EXIT
mkdir -p "$work/lo" "$work/xlsx" "$work/csv" "$work/perfil"
cp "$root/tests/document/fixtures/licitacao_lote.xml" "$work/recebida.xml"
"$vqz_tool" pack "$work/recebida.xml" "$work" >/dev/null
"$vqz_tool" export "$work/recebida.vqz" "$work/itens.xlsx" >/dev/null

/usr/bin/python3 - "$work/itens.xlsx" "$work/preenchida.xlsx" <<'PY'
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['Itens']
col = {c.value: c.column for c in ws[7] if c.value}
ws.cell(8, col['Valor unitário cotado']).value = 55.5
ws.cell(8, col['Marca']).value = 'Calc'
ws.cell(9, col['Observação']).value = 'Entrega; em "dois" dias'
wb.save(sys.argv[2])
PY

# A profile of its own, so an open Calc of the user is not disturbed.
soffice_run() {
  soffice -env:UserInstallation=file://"$work/perfil" --headless --norestore "$@" >/dev/null 2>&1
}
soffice_run --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir "$work/lo" "$work/preenchida.xlsx"
soffice_run --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1' --outdir "$work/lo" "$work/preenchida.xlsx"
ls -l "$work/lo"

"$vqz_tool" import "$work/recebida.vqz" "$work/lo/preenchida.xlsx" "$work/xlsx" | tee "$work/resumo_xlsx.txt"
"$vqz_tool" import "$work/recebida.vqz" "$work/lo/preenchida.csv" "$work/csv" > "$work/resumo_csv.txt"

resposta_xlsx=$(tail -n1 "$work/resumo_xlsx.txt")
resposta_csv=$(tail -n1 "$work/resumo_csv.txt")
diff <(head -n -1 "$work/resumo_xlsx.txt") <(head -n -1 "$work/resumo_csv.txt")
"$vqz_tool" unpack "$resposta_xlsx" "$work/resposta_xlsx.xml"
"$vqz_tool" unpack "$resposta_csv" "$work/resposta_csv.xml"
cmp "$work/resposta_xlsx.xml" "$work/resposta_csv.xml"
grep -q "<itemvalorcotado>55,5" "$work/resposta_xlsx.xml" || grep -q "55,5" "$work/resposta_xlsx.xml"
[[ -n "${TARVENA_MANTER:-}" ]] && echo "Arquivos em $work"
echo "LibreOffice: XLSX e CSV salvos pelo Calc importados com o mesmo resultado."
