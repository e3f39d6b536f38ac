#!/usr/bin/env bash
# The HTML report in a real browser (Debian's chromium, headless): the class
# table sorts by a click on a column, the tapes are drawn as a row of cells
# with the differing cells marked and the head outlined, the page reads with
# scripts off, and it prints to PDF. Skips (exit 77) where chromium is missing.
#   html-in-browser.sh TURING-CHECK SOURCE-DIR WORK-DIR
set -euo pipefail
tool=$1 source=$2 work=$3
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIPPED: chromium is missing, so the HTML report is not checked in a browser (apt-get install chromium)"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# A fresh profile each run, nothing fetched or synced; the sandbox needs a user other than root.
flags=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
       --disable-sync --user-data-dir="$work/profile" --window-size=1200,1600)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
chrome() { timeout 120 "$browser" "${flags[@]}" "$@" 2>>"$work/browser.log"; }

cases=$source/tests/check/cases
(cd "$cases/increment-class" &&
  "$tool" --summary --html "$work/report.html" "$source/examples/increment.toml" work "$source/examples/increment-model.vx0" \
    ../long-tapes/ends-wrong.vx0 >/dev/null) || [ $? -eq 1 ] || fail "turing-check did not write the report"
(cd "$cases/long-tapes" && "$tool" --summary --html "$work/long.html" exercise.toml ends-wrong.vx0 >/dev/null) ||
  [ $? -eq 1 ] || fail "turing-check did not write the report of long tapes"

# What the page shows, measured by the browser's own layout after the page's script ran.
cat >"$work/probe.js" <<'JS'
(function () {
  var out = {};
  var column = function (n) {
    return Array.prototype.map.call(document.querySelectorAll('#class tbody tr'), function (r) { return r.cells[n].dataset.value; });
  };
  var th = document.querySelectorAll('#class thead th');
  out.sortable = document.documentElement.classList.contains('sortable');
  th[8].click();
  out.scoreUp = column(8);
  out.scoreUpSort = th[8].getAttribute('aria-sort');
  th[8].click();
  out.scoreDown = column(8);
  th[2].click();
  out.failedUp = column(2);
  var diff = document.querySelector('table.tape td.diff');
  out.diffBackground = getComputedStyle(diff).backgroundColor;
  out.plainBackground = getComputedStyle(document.querySelector('table.tape td:not(.diff)')).backgroundColor;
  var head = document.querySelector('table.tape td.head');
  out.headOutline = getComputedStyle(head).outlineStyle;
  var row = document.querySelector('table.tape tr.actual').querySelectorAll('td');
  var first = row[0].getBoundingClientRect();
  out.cellsInARow = Array.prototype.every.call(row, function (c, i) {
    var b = c.getBoundingClientRect();
    return b.width > 5 && Math.abs(b.top - first.top) < 1 && (i === 0 || b.left > row[i - 1].getBoundingClientRect().left);
  });
  var table = head.closest('table');
  var index = Array.prototype.indexOf.call(head.parentNode.cells, head);
  var mark = table.querySelector('tr.marks').cells[index];
  out.headMark = mark.textContent;
  out.headMarkBelow = Math.abs(mark.getBoundingClientRect().left - head.getBoundingClientRect().left) < 1 &&
                      mark.getBoundingClientRect().top >= head.getBoundingClientRect().bottom - 1;
  out.firstCaseWindows = document.querySelector('.case').querySelectorAll('table.tape').length;
  out.mostCells = Math.max.apply(null, Array.prototype.map.call(document.querySelectorAll('table.tape tr.actual'),
                                                                function (r) { return r.cells.length - 1; }));
  out.pageWidth = document.documentElement.scrollWidth;
  document.body.insertAdjacentHTML('beforeend', '<pre id="probe">' + JSON.stringify(out) + '</pre>');
})();
JS
probe() {  # page name: its probe's findings as JSON on stdout
  python3 - "$work" "$1" <<'PY'
import sys
work, name = sys.argv[1], sys.argv[2]
page = open(f"{work}/{name}.html", encoding="utf-8").read()
probe = open(work + "/probe.js", encoding="utf-8").read()
open(f"{work}/{name}-probe.html", "w", encoding="utf-8").write(page.replace("</body>", "<script>" + probe + "</script></body>"))
PY
  chrome --enable-logging=stderr --dump-dom "file://$work/$1-probe.html" >"$work/$1-dom.html"
  python3 - "$work/$1-dom.html" <<'PY'
import html, re, sys
dom = open(sys.argv[1], encoding="utf-8").read()
print(html.unescape(re.findall(r'<pre id="probe">(.*?)</pre>', dom, re.S)[-1]))
PY
}
probe report >"$work/report.json" || fail "no probe of the report"
probe long >"$work/long.json" || fail "no probe of the report of long tapes"
python3 - "$work/report.json" "$work/long.json" <<'PY' || fail "what the browser shows: $work/*.json"
import json, sys
out = json.load(open(sys.argv[1]))
long = json.load(open(sys.argv[2]))
print(json.dumps(out, ensure_ascii=False))
print(json.dumps(long, ensure_ascii=False))
assert out["sortable"]
assert out["scoreUp"] == sorted(out["scoreUp"], key=float) and out["scoreUp"] != out["scoreDown"], out
assert out["scoreDown"] == sorted(out["scoreDown"], key=float, reverse=True), out
assert out["scoreUpSort"] == "ascending"
assert out["failedUp"] == sorted(out["failedUp"], key=int), out
assert out["diffBackground"] != out["plainBackground"], out
assert out["headOutline"] == "solid", out
assert out["cellsInARow"], out
assert out["headMark"] == "▲" and out["headMarkBelow"], out
# 300 cells of which the two ends differ: two windows, none wider than a report's line.
assert long["firstCaseWindows"] == 2 and long["mostCells"] <= 80, long
assert long["pageWidth"] <= 1200 and long["cellsInARow"] and long["headMarkBelow"], long
PY

# Without scripts the page reads as it is: the page with its own script
# taken out, measured by a probe of its own (the browser's DOM dump itself
# needs scripts).
python3 - "$work" <<'PY'
import re, sys
work = sys.argv[1]
page = open(work + "/report.html", encoding="utf-8").read()
plain = re.sub(r"<script>.*?</script>", "", page, flags=re.S)
probe = """<script>
var rows = document.querySelectorAll('#class tbody tr');
var shown = Array.prototype.filter.call(rows, function (r) { return r.getBoundingClientRect().height > 0; }).length;
var arrow = getComputedStyle(document.querySelector('#class th'), '::after').content;
document.body.insertAdjacentHTML('beforeend', '<pre id="plain">' + JSON.stringify(
  {rows: rows.length, shown: shown, sortable: document.documentElement.classList.contains('sortable'), arrow: arrow,
   tapes: document.querySelectorAll('table.tape').length}) + '</pre>');
</script>"""
open(work + "/plain-probe.html", "w", encoding="utf-8").write(plain.replace("</body>", probe + "</body>"))
PY
chrome --dump-dom "file://$work/plain-probe.html" >"$work/plain-dom.html"
python3 - "$work/plain-dom.html" <<'PY' || fail "the page without scripts: $work/plain-dom.html"
import html, json, re, sys
out = json.loads(html.unescape(re.findall(r'<pre id="plain">(.*?)</pre>', open(sys.argv[1], encoding="utf-8").read(), re.S)[-1]))
print(json.dumps(out))
assert out["rows"] == out["shown"] == 7 and not out["sortable"] and out["arrow"] in ("none", "normal"), out
assert out["tapes"] > 0, out
PY

# It prints, and a screenshot shows it.
chrome --no-pdf-header-footer --print-to-pdf="$work/report.pdf" "file://$work/report.html" >/dev/null
head -c 5 "$work/report.pdf" | grep -q '%PDF-' || fail "no PDF"
pages=$(python3 -c 'import re, sys; print(len(re.findall(rb"/Type\s*/Page(?!s)", open(sys.argv[1], "rb").read())))' "$work/report.pdf")
[ "$pages" -ge 2 ] || fail "the PDF has $pages pages"
chrome --screenshot="$work/report.png" "file://$work/report.html" >/dev/null
[ -s "$work/report.png" ] || fail "no screenshot"
echo "html in chromium: ok ($pages pages printed)"
