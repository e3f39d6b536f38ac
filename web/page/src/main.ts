// The page: the machine's views and commands over the module, as the
// desktop window has them.
import { Answer, Engine, Machine, Message, loadModule } from './engine';
import { isLink, linkOf, machineOfLink } from './share';

const $ = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;

// The names of the history's actions, from the table the window's come from
// (tm_edit_names: "clear" is "очистка ленты").
let Act: Record<string, string> = {};
// The commands the page offers, from the window's command table (tm_commands).
interface PageCommand { name: string; text: string; hint: string; keys: string[]; run: string | null; need: string }
let commandList: PageCommand[] = [];
const commandOf: Record<string, PageCommand> = {};
const kLinkLimit = 2000;

let engine: Engine;
let machine: Machine;
let tapeCell = 9;          // the tape's focused cell
let tableCell: [number, number] = [1, 0];  // (state, symbol) of the table's focused cell
let editing: HTMLInputElement | null = null;
let timer = 0;             // the run at speed
let fileName = 'машина.vx0';
let messageQueue: Message[] = [];
let afterMessages: (() => void) | null = null;

// Messages ------------------------------------------------------------------
function showMessages(list: Message[], then?: () => void) {
  messageQueue.push(...list);
  if (then) afterMessages = then;
  nextMessage();
}
let returnFocus: HTMLElement | null = null;
function nextMessage() {
  const box = $<HTMLDialogElement>('MessageBox');
  if (box.open) return;
  const m = messageQueue.shift();
  if (!m) {
    const then = afterMessages;
    afterMessages = null;
    then?.();
    return;
  }
  $('MessageTitle').textContent = m.title;
  $('MessageText').textContent = m.text;
  box.dataset.id = String(m.id);
  box.dataset.icon = m.icon;
  if (!returnFocus) returnFocus = document.activeElement as HTMLElement;
  box.showModal();
  $('MessageOk').focus();
}
function closeMessage() {
  $<HTMLDialogElement>('MessageBox').close();
  if (messageQueue.length) { nextMessage(); return; }
  const f = returnFocus;
  returnFocus = null;
  f?.focus();
  nextMessage();
}

function apply(a: Answer, then?: () => void): Answer {
  machine = a.machine;
  render();
  if (a.messages.length || then) showMessages(a.messages, then);
  return a;
}
const act = (name: string, ...args: (string | number)[]) => apply(engine.call(name, ...args));

// Views --------------------------------------------------------------------
function buildTape() {
  const t = $<HTMLTableElement>('SGLenta');
  const n = machine.tape.length;
  let head = '<thead><tr>';
  for (let i = 0; i < n; ++i) head += `<th scope="col" id="TapeNo${i}">${i + 1}</th>`;
  head += '</tr></thead><tbody><tr>';
  for (let i = 0; i < n; ++i) head += `<td tabindex="-1" data-cell="${i}" headers="TapeNo${i}"></td>`;
  t.innerHTML = head + '</tr></tbody>';
}

// The table draws the state columns in view and a few beside them, each of
// one width: a machine may have 100,000 states.
const kHeaderWidth = 40;   // the symbols' column, px
const kColumnsBeside = 16;
let columnWidth = 60;
let columns: [number, number] = [0, 0];  // the states drawn, [first, last)
const tableBox = () => $('TableScroll');
const escapeHtml = (t: string) => t.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

let digitWidth = 0;
// Wide enough for a command to the table's last state ("1>99999").
function widthOfColumns(states: number) {
  if (!digitWidth) {
    const probe = document.createElement('span');
    probe.className = 'probe';
    probe.textContent = '0'.repeat(20);
    document.body.appendChild(probe);
    digitWidth = probe.getBoundingClientRect().width / 20 || 9;
    probe.remove();
  }
  return Math.max(56, Math.ceil(digitWidth * (String(Math.max(1, states - 1)).length + 3)) + 8);
}
function columnsInView(): [number, number] {
  const n = machine.cells.length, box = tableBox();
  const from = Math.floor(Math.max(0, box.scrollLeft - kHeaderWidth) / columnWidth);
  const count = Math.ceil((box.clientWidth || 1200) / columnWidth) + 1;
  return [Math.max(0, from - kColumnsBeside), Math.min(n, from + count + kColumnsBeside)];
}
function buildTable([first, last]: [number, number]) {
  const t = $<HTMLTableElement>('SGProg');
  const hadFocus = t.contains(document.activeElement);
  columns = [first, last];
  const n = machine.cells.length, w = columnWidth;
  t.style.width = `${kHeaderWidth + n * w}px`;
  t.setAttribute('aria-colcount', String(n + 1));
  let html = `<colgroup><col style="width:${kHeaderWidth}px">`;
  if (first > 0) html += `<col style="width:${first * w}px">`;
  if (last > first) html += `<col span="${last - first}" style="width:${w}px">`;
  if (last < n) html += `<col style="width:${(n - last) * w}px">`;
  html += '</colgroup>';
  const pad = (k: number, tag: string) => (k > 0 ? `<${tag} class="pad" aria-hidden="true"></${tag}>` : '');
  html += '<thead><tr><th scope="col" aria-colindex="1"><span class="visually-hidden">Символ</span></th>' + pad(first, 'th');
  for (let s = first; s < last; ++s) html += `<th scope="col" id="StateQ${s}" aria-colindex="${s + 2}">Q${s}</th>`;
  html += pad(n - last, 'th') + '</tr></thead><tbody>';
  for (let y = 0; y < machine.alphabet.length; ++y) {
    html += `<tr><th scope="row" id="Symbol${y}" aria-colindex="1">${escapeHtml(machine.alphabet[y])}</th>` + pad(first, 'td');
    for (let s = first; s < last; ++s)
      html += `<td tabindex="-1" data-state="${s}" data-symbol="${y}" aria-colindex="${s + 2}" headers="StateQ${s} Symbol${y}"></td>`;
    html += pad(n - last, 'td') + '</tr>';
  }
  t.innerHTML = html + '</tbody>';
  // Focus in the table stays there when its cell leaves the drawn columns.
  if (hadFocus) (tableTd(tableCell[0], tableCell[1]) ?? t).focus({ preventScroll: true });
}
// Scrolling draws the columns that come into view.
let scrollDrawn = false;
$('TableScroll').addEventListener('scroll', () => {
  if (scrollDrawn) return;
  scrollDrawn = true;
  requestAnimationFrame(() => { scrollDrawn = false; if (machine) render(); });
});

function tapeTd(i: number) { return $('SGLenta').querySelector<HTMLTableCellElement>(`td[data-cell="${i}"]`)!; }
function tableTd(s: number, y: number) {
  return $('SGProg').querySelector<HTMLTableCellElement>(`td[data-state="${s}"][data-symbol="${y}"]`);
}

let shownStates = -1;
let shownCount = -1;
let shownSymbols = '';
function render() {
  const m = machine;
  if ($('SGLenta').querySelectorAll('td').length !== m.tape.length) buildTape();
  if (shownStates !== m.cells.length || shownSymbols !== m.alphabet.join(' ')) {
    shownStates = m.cells.length;
    shownSymbols = m.alphabet.join(' ');
    tableCell = [Math.min(tableCell[0], shownStates - 1), Math.min(tableCell[1], m.alphabet.length - 1)];
    columnWidth = widthOfColumns(shownStates);
    buildTable(columnsInView());
  } else if (!editing) {
    const want = columnsInView();
    if (want[0] !== columns[0] || want[1] !== columns[1]) buildTable(want);
  }
  const run = m.run;
  const head = run ? run.head : m.start;
  const tds = $('SGLenta').querySelectorAll<HTMLTableCellElement>('td');
  tds.forEach((td, i) => {
    const ch = m.tape[i];
    if (td.textContent !== ch) td.textContent = ch;
    td.classList.toggle('head', i === head);
    td.classList.toggle('start', i === m.start);
    td.tabIndex = i === tapeCell ? 0 : -1;
    const label = `ячейка ${i + 1}${ch === '' ? ', пусто' : ''}${i === head ? ', головка' : ''}${i === m.start ? ', начальная' : ''}`;
    td.setAttribute('aria-label', label);
  });
  const marked = new Set(m.marks.map(([s, y]) => `${s},${y}`));
  $('SGProg').querySelectorAll<HTMLTableCellElement>('td[data-state]').forEach((td) => {
    const s = Number(td.dataset.state), y = Number(td.dataset.symbol);
    if (td.firstChild !== editing || !editing) {
      const text = m.cells[s][y];
      if (td.textContent !== text) td.textContent = text;
    }
    td.classList.toggle('mark', marked.has(`${s},${y}`));
    td.classList.toggle('current', !!run && run.cellState === s && run.cellSymbol === y);
    td.tabIndex = s === tableCell[0] && y === tableCell[1] ? 0 : -1;
  });
  if (document.activeElement !== $('MemoDano') && $<HTMLTextAreaElement>('MemoDano').value !== m.task)
    $<HTMLTextAreaElement>('MemoDano').value = m.task;
  if (document.activeElement !== $('MemoCom') && $<HTMLTextAreaElement>('MemoCom').value !== m.comment)
    $<HTMLTextAreaElement>('MemoCom').value = m.comment;
  // The field shows the count as it stands, unless a count is being typed there.
  const count = $<HTMLInputElement>('StateCount');
  if (document.activeElement !== count || shownCount !== m.cells.length) count.value = String(m.cells.length);
  shownCount = m.cells.length;
  const open = !!run && !run.ended;
  const on = (c: string) => !!m.commands[c];
  const enable = (id: string, on: boolean) => { $<HTMLButtonElement>(id).disabled = !on; };
  const ended = !!run && run.ended;
  $('TBUndo').title = commandTitle(commandOf.TBUndo, m.undoText);
  $('TBRedo').title = commandTitle(commandOf.TBRedo, m.redoText);
  // What the run allows, by the run command's name, as the module's run
  // leaves it (no Save while a run is open, as in the window); the instant
  // run's tape is the module's until it ends.
  const runAllows: Record<string, boolean> = { ...m.commands, Step: on('Step') && !m.instant };
  // The page has no tape memory, and its tape and table always have a current cell.
  const needs: Record<string, boolean> = {
    Nothing: true, UndoAvailable: (m.canUndo || ended) && !open, RedoAvailable: m.canRedo && !open,
    BufferButton: true, TapeFocused: true, TableFocused: true, RunClosed: !open,
  };
  for (const c of commandList)
    if (!($(c.name) instanceof HTMLOptionElement)) enable(c.name, (c.run === null || runAllows[c.run]) && needs[c.need]);
  showStatus(m);
  document.title = `${fileName}${m.changed ? ' *' : ''} — Машина Тьюринга`;
}

// The window's status bar, as the module's run leaves it.
function showStatus(m: Machine) {
  m.status.forEach((text, i) => { $(`Status${i}`).textContent = text; });
}

function scrollToHead() {
  const run = machine.run;
  const td = tapeTd(run ? run.head : machine.start);
  td?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

// The tape ------------------------------------------------------------------
function focusTape(i: number) {
  tapeCell = Math.max(0, Math.min(machine.tape.length - 1, i));
  render();
  const td = tapeTd(tapeCell);
  td.focus();
  td.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}
$('SGLenta').addEventListener('click', (e) => {
  const td = (e.target as HTMLElement).closest('td');
  if (td) focusTape(Number(td.dataset.cell));
});
$('SGLenta').addEventListener('focusin', (e) => {
  const td = e.target as HTMLElement;
  if (td.tagName === 'TD') tapeCell = Number(td.dataset.cell);
});
$('SGLenta').addEventListener('keydown', (e) => {
  if (e.ctrlKey || e.altKey || e.metaKey) return;
  const moves: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1, Home: -1e6, End: 1e6 };
  if (e.key in moves) { e.preventDefault(); focusTape(tapeCell + moves[e.key]); return; }
  if ([...e.key].length === 1 && !(machine.run && !machine.run.ended)) {
    e.preventDefault();
    closeEndedRun();
    act('tm_tape_key', tapeCell, e.key, Act.tape);
  }
});

// The program table ---------------------------------------------------------
function focusTable(s: number, y: number) {
  tableCell = [Math.max(0, Math.min(machine.cells.length - 1, s)), Math.max(0, Math.min(machine.alphabet.length - 1, y))];
  engine.m.ccall('tm_table_focus', null, ['number', 'number'], tableCell);
  // A column out of view is scrolled to first, so that it is drawn.
  const box = tableBox(), left = kHeaderWidth + tableCell[0] * columnWidth;
  if (left < box.scrollLeft || left + columnWidth > box.scrollLeft + box.clientWidth)
    box.scrollLeft = Math.max(0, left - Math.max(0, box.clientWidth - columnWidth) / 2);
  render();
  const td = tableTd(tableCell[0], tableCell[1])!;
  td.focus();
  td.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}
function beginEdit(text?: string) {
  if (machine.run && !machine.run.ended) return;
  closeEndedRun();
  const [s, y] = tableCell;
  const td = tableTd(s, y)!;
  const input = document.createElement('input');
  // What Escape gives back.
  const before = machine.cells[s][y];
  input.value = text ?? before;
  input.setAttribute('aria-label', `Команда Q${s}, символ ${machine.alphabet[y]}`);
  td.textContent = '';
  td.appendChild(input);
  editing = input;
  input.focus();
  input.addEventListener('input', () => { machine = engine.call('tm_set_cell_text', s, y, input.value).machine; });
  if (text !== undefined) engine.call('tm_set_cell_text', s, y, input.value);
  input.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      cancelEdit(before, () => focusTable(s, y));
      return;
    }
    if (e.key === 'Enter' || e.key === 'Tab' || e.key === 'ArrowUp' || e.key === 'ArrowDown') {
      e.preventDefault();
      e.stopPropagation();
      const moves: Record<string, [number, number]> = { ArrowUp: [0, -1], ArrowDown: [0, 1], Tab: [e.shiftKey ? -1 : 1, 0] };
      const [ds, dy] = moves[e.key] ?? [0, 0];
      endEdit(() => focusTable(s + ds, y + dy));
    }
  });
  input.addEventListener('blur', () => { if (editing === input) endEdit(); });
}
// Leaving a cell checks it, as the desktop's table does.
function endEdit(then?: () => void) {
  const input = editing;
  if (!input) { then?.(); return; }
  editing = null;
  const td = input.parentElement as HTMLTableCellElement;
  const s = Number(td.dataset.state), y = Number(td.dataset.symbol);
  td.textContent = '';
  const a = engine.call('tm_leave_cell', s, y, Act.typing);
  machine = a.machine;
  render();
  if (a.messages.length) {
    returnFocus = td;
    showMessages(a.messages, then);
  } else then?.();
}
// Escape: the cell as it was before the editor opened, unchecked and untold, as the window does.
function cancelEdit(before: string, then: () => void) {
  const input = editing;
  if (!input) { then(); return; }
  editing = null;
  const td = input.parentElement as HTMLTableCellElement;
  const s = Number(td.dataset.state), y = Number(td.dataset.symbol);
  td.textContent = '';
  machine = engine.call('tm_cancel_cell', s, y, before, Act.typing).machine;
  render();
  then();
}
$('SGProg').addEventListener('click', (e) => {
  const td = (e.target as HTMLElement).closest('td');
  if (!td || td.firstChild === editing) return;
  endEdit(() => focusTable(Number(td.dataset.state), Number(td.dataset.symbol)));
});
$('SGProg').addEventListener('dblclick', () => beginEdit());
// A cell focused by the mouse is the table's cell for the keys too.
$('SGProg').addEventListener('focusin', (e) => {
  const td = e.target as HTMLElement;
  if (td.tagName === 'TD') tableCell = [Number(td.dataset.state), Number(td.dataset.symbol)];
});
$('SGProg').addEventListener('keydown', (e) => {
  if (editing || e.ctrlKey || e.altKey || e.metaKey) return;
  const [s, y] = tableCell;
  const moves: Record<string, [number, number]> = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  if (e.key in moves) { e.preventDefault(); focusTable(s + moves[e.key][0], y + moves[e.key][1]); return; }
  if (e.key === 'Enter' || e.key === 'F2') { e.preventDefault(); beginEdit(); return; }
  if (e.key === 'Delete') { e.preventDefault(); beginEdit(''); endEdit(() => focusTable(s, y)); return; }
  if (e.key.length === 1) { e.preventDefault(); beginEdit(e.key); }
});
$('StateCount').addEventListener('change', () => {
  const field = $<HTMLInputElement>('StateCount');
  const n = Number(field.value);
  // No more states than a machine file holds: the field's own bounds.
  if (Number.isInteger(n) && n >= Number(field.min) && n <= Number(field.max)) act('tm_set_states', n, Act.states);
  else field.value = String(machine.cells.length);
});
$('TBSetPause').addEventListener('click', () => {
  act('tm_toggle_mark', tableCell[0], tableCell[1], Act.mark);
  focusTable(tableCell[0], tableCell[1]);
});
$('TBSetStart').addEventListener('click', () => { act('tm_set_start', tapeCell, Act.start); focusTape(tapeCell); });
$('TBClearLenta').addEventListener('click', () => { act('tm_clear_tape', Act.clear); focusTape(tapeCell); });

// The texts -----------------------------------------------------------------
for (const [id, which, name, key] of [['MemoDano', 0, 'task', 1], ['MemoCom', 1, 'comment', 2]] as const) {
  $(id).addEventListener('input', () => {
    const memo = $<HTMLTextAreaElement>(id);
    const a = engine.call('tm_set_text', which, memo.value, Act[name], key);
    machine = a.machine;
    // What the machine cannot keep leaves the memo too, and is told.
    if (a.lost) memo.value = machine[which === 0 ? 'task' : 'comment'];
    render();
    if (a.messages.length) showMessages(a.messages);
  });
}

// Running -------------------------------------------------------------------
// The module runs the machine as the window does; the page only gives it
// time: the run at speed a turn after each wait, the instant run a slice of
// about 10 ms at a time, with the page's events between two of them.
function closeEndedRun() {
  if (machine.run && machine.run.ended) act('tm_close_ended_run');
}
function speed() { return Number($<HTMLSelectElement>('SpeedGroup').value); }
function stopTimer() { if (timer) { clearTimeout(timer); timer = 0; } }
const yieldNow = (then: () => void) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => then();
  channel.port2.postMessage(0);
};

// A turn's answer: the next turn after its wait, or the loop's end shown.
function afterTurn(a: Answer) {
  machine = a.machine;
  if (a.wait < 0) {
    timer = 0;
    render();
    scrollToHead();
    if (a.messages.length) showMessages(a.messages);
    return;
  }
  if (a.messages.length) showMessages(a.messages);
  render();
  scrollToHead();
  timer = window.setTimeout(() => afterTurn(engine.call('tm_run_turn', 12)), a.wait);
}
function runAtSpeed() {
  endEdit();
  stopTimer();
  const a = engine.call('tm_run');
  machine = a.machine;
  if (a.wait < 0) { apply(a); return; }
  afterTurn(engine.call('tm_run_turn', 12));
}
function runStep() {
  endEdit();
  stopTimer();
  apply(engine.call('tm_step'));
  scrollToHead();
}
let instant = false;
function pause() {
  if (instant) { act('tm_pause'); return; }
  stopTimer();
  act('tm_pause');
  scrollToHead();
}
function stop() {
  if (instant) { act('tm_stop'); return; }
  stopTimer();
  act('tm_stop');
  scrollToHead();
}
function returnTape() { stopTimer(); act('tm_return', Act.returnTape); scrollToHead(); }
function stepBack() { act('tm_step_back'); scrollToHead(); }

function runInstant() {
  endEdit();
  stopTimer();
  const a = engine.call('tm_instant');
  if (!a.going) { apply(a); scrollToHead(); return; }
  machine = a.machine;
  instant = true;
  render();
  // The first step's check of a cell it leaves may have told something.
  if (a.messages.length) showMessages(a.messages);
  // The count shown every 200 ms, as the window's timer shows it: a change
  // of the status bar costs the page a layout.
  let shownAt = performance.now();
  const slice = () => {
    const s = engine.call('tm_instant_slice');
    if (s.going) {
      // A step the table's check met may have told something too.
      if (s.messages.length) showMessages(s.messages);
      if (performance.now() - shownAt >= 200) {
        showStatus(s.machine);
        shownAt = performance.now();
      }
      yieldNow(slice);
      return;
    }
    instant = false;
    apply(s);
    scrollToHead();
  };
  yieldNow(slice);
}
$('SpeedGroup').addEventListener('change', () => { machine = engine.call('tm_set_speed', speed()).machine; });

// Files ---------------------------------------------------------------------
function download(bytes: Uint8Array, name: string) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
function save() {
  endEdit();
  doSave();
}
// A save in Windows-1251 that would write a character as '?' asks first;
// Cancel writes nothing, and what was to follow the save does not happen.
function doSave(then?: () => void) {
  const write = () => {
    download(engine.save(), fileName);
    act('tm_mark_saved', Act.run);
    then?.();
  };
  const q = engine.call('tm_unsavable_question');
  if (!q.question) { write(); return; }
  question(q.title, q.question, false, (save) => { if (save) write(); });
}
async function openFile(file: File) {
  endEdit();
  // A machine file by its signature; anything else as another simulator's.
  const signature = new TextDecoder('latin1').decode(await file.slice(0, 6).arrayBuffer());
  const machineFile = signature === 'Vexmor' || file.name.toLowerCase().endsWith('.vx0');
  // Read no more than the window reads of such a file.
  if (file.size > engine.number(machineFile ? 'tm_max_file_bytes' : 'tm_max_foreign_bytes')) {
    apply(engine.call('tm_file_too_large', file.name, machineFile ? 1 : 0));
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (machineFile) {
    const a = engine.load(bytes);
    if (a.loaded) fileName = file.name;
    apply(a);
  } else {
    const a = engine.import(bytes, file.name);
    // Unnamed until saved, as an import in the window is.
    if (a.imported) fileName = file.name.replace(/\.[^.]*$/, '') + '.vx0';
    apply(a);
  }
  focusTape(machine.start);
}
$('OpenDialog').addEventListener('change', () => {
  const input = $<HTMLInputElement>('OpenDialog');
  const f = input.files?.[0];
  input.value = '';
  if (f) void openFile(f);
});
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', (e) => {
  e.preventDefault();
  const f = e.dataTransfer?.files?.[0];
  if (!f) return;
  if (f.name.toLowerCase().endsWith('.toml')) void checkFile(f); else whenMachineMayGo(() => void openFile(f));
});

// Sharing -------------------------------------------------------------------
async function share() {
  endEdit();
  const link = await linkOf(engine.save(), location.href.split('#')[0]);
  const box = $<HTMLDialogElement>('ShareBox');
  const long = link.length > kLinkLimit;
  $('ShareText').textContent = long
    ? `Ссылка вышла длиннее ${kLinkLimit} знаков (${link.length}): не всякая почта и не всякий браузер её передадут. Надёжнее сохранить машину в файл и отправить файл.`
    : 'Вся машина — в самой ссылке; никуда ничего не отправляется.';
  $<HTMLInputElement>('ShareLink').value = link;
  returnFocus = document.activeElement as HTMLElement;
  box.showModal();
  $<HTMLInputElement>('ShareLink').select();
}
function closeShare() {
  $<HTMLDialogElement>('ShareBox').close();
  const f = returnFocus; returnFocus = null; f?.focus();
}
$('ShareCopy').addEventListener('click', () => { void navigator.clipboard?.writeText($<HTMLInputElement>('ShareLink').value).catch(() => {}); });
$('ShareFile').addEventListener('click', () => { closeShare(); save(); });
$('ShareClose').addEventListener('click', closeShare);
$('ShareBox').addEventListener('cancel', (e) => { e.preventDefault(); closeShare(); });

// The exercise check --------------------------------------------------------
let checked: any = null;
let chosenCase = 0;
async function checkFile(file: File) {
  endEdit();
  const text = await file.text();
  const a = apply(engine.call('tm_check', text, file.name));
  if (!a.checked) return;
  checked = a;
  const failed = a.cases.findIndex((c: any) => !c.passed);
  chosenCase = failed >= 0 ? failed : 0;
  // Nothing of an earlier check stays on screen.
  $('CheckSummary').textContent = a.summary;
  $('CheckReasons').textContent = a.problem;
  $('CheckTapes').innerHTML = '';
  $<HTMLButtonElement>('BLoadCase').disabled = a.cases.length === 0;
  const body = $('CheckCases').querySelector('tbody')!;
  body.innerHTML = '';
  a.cases.forEach((c: any, i: number) => {
    const tr = document.createElement('tr');
    tr.tabIndex = -1;
    tr.dataset.index = String(i);
    for (const [text, cls] of [[c.name, ''], [c.passed ? 'пройден' : 'НЕ ПРОЙДЕН', c.passed ? '' : 'failed'], [c.ending, ''], [String(c.steps), '']]) {
      const td = document.createElement('td');
      td.textContent = text;
      if (cls) td.className = cls;
      tr.appendChild(td);
    }
    tr.addEventListener('click', () => chooseCase(i));
    body.appendChild(tr);
  });
  returnFocus = document.activeElement as HTMLElement;
  $<HTMLDialogElement>('CheckResultsWindow').showModal();
  if (a.cases.length) chooseCase(chosenCase); else $('CheckClose').focus();
}
function chooseCase(i: number) {
  if (!checked.cases[i]) return;
  chosenCase = i;
  const rows = $('CheckCases').querySelectorAll<HTMLTableRowElement>('tbody tr');
  rows.forEach((tr, k) => { tr.setAttribute('aria-selected', String(k === i)); tr.tabIndex = k === i ? 0 : -1; });
  rows[i]?.focus();
  const c = checked.cases[i];
  $('CheckReasons').textContent = c.passed ? `случай пройден: ${c.ending}.` : c.reasons.join('; ');
  const t = c.tape;
  const from = Math.min(t.from, c.inputFrom);
  const to = Math.max(t.from + Math.max(t.expected.length, t.actual.length), c.inputFrom + c.input.length);
  let html = '<thead><tr><th scope="col"></th>';
  for (let k = from; k < to; ++k) html += `<th scope="col">${k + 1}</th>`;
  html += '</tr></thead><tbody>';
  // One text per cell: a symbol may take several characters of a string.
  const row = (title: string, text: string[], start: number, diff: boolean) => {
    html += `<tr><th scope="row">${title}</th>`;
    for (let k = from; k < to; ++k) {
      const ch = escapeHtml(text[k - start] ?? '');
      const d = diff && t.differ.includes(k - t.from);
      const h = title === 'Получено' && k === c.head;
      html += `<td class="${d ? 'diff' : ''}${h ? ' head' : ''}"${h ? ' aria-label="головка"' : ''}>${ch}</td>`;
    }
    html += '</tr>';
  };
  row('Вход', c.input, c.inputFrom, false);
  if (c.tapeChecked) row('Ожидалось', t.expected, t.from, true);
  row('Получено', t.actual, t.from, true);
  $('CheckTapes').innerHTML = html + '</tbody>';
}
$('CheckCases').addEventListener('keydown', (e) => {
  if (!checked) return;
  if (e.key === 'ArrowDown') { e.preventDefault(); chooseCase(Math.min(checked.cases.length - 1, chosenCase + 1)); }
  if (e.key === 'ArrowUp') { e.preventDefault(); chooseCase(Math.max(0, chosenCase - 1)); }
  if (e.key === 'Enter') { e.preventDefault(); loadCase(); }
});
function closeCheck() {
  $<HTMLDialogElement>('CheckResultsWindow').close();
  const f = returnFocus; returnFocus = null; f?.focus();
}
function loadCase() {
  if (!checked?.cases[chosenCase]) return;
  act('tm_load_case', checked.cases[chosenCase].index, Act.loadCase);
  closeCheck();
  focusTape(machine.start);
  scrollToHead();
}
$('BLoadCase').addEventListener('click', loadCase);
$('CheckClose').addEventListener('click', closeCheck);
$('CheckResultsWindow').addEventListener('cancel', (e) => { e.preventDefault(); closeCheck(); });
$('CheckOpenDialog').addEventListener('change', () => {
  const input = $<HTMLInputElement>('CheckOpenDialog');
  const f = input.files?.[0];
  input.value = '';
  if (f) void checkFile(f);
});

// The alphabet ---------------------------------------------------------------
function openAlphabet() {
  endEdit();
  const m = machine;
  $<HTMLInputElement>('EditAlphabet').value = m.alphabet.join(' ');
  $<HTMLInputElement>('EditBlank').value = m.blank >= 0 ? m.alphabet[m.blank] : '';
  $('LabelProblem').textContent = '';
  $('BAlphabetOk').textContent = 'OK';
  asked = '';
  returnFocus = document.activeElement as HTMLElement;
  $<HTMLDialogElement>('DAlphabet').showModal();
  $('EditAlphabet').focus();
}
let asked = '';
function acceptAlphabet() {
  const symbols = $<HTMLInputElement>('EditAlphabet').value, blank = $<HTMLInputElement>('EditBlank').value;
  const a = engine.call('tm_try_alphabet', symbols, blank);
  if (a.problem) { $('LabelProblem').textContent = a.problem; asked = ''; $('BAlphabetOk').textContent = 'OK'; return; }
  // Rows with commands would go: the question first, and a second OK says yes.
  const key = symbols + '\n' + blank;
  if (a.question && asked !== key) {
    $('LabelProblem').textContent = a.question;
    $('BAlphabetOk').textContent = 'Да';
    asked = key;
    return;
  }
  closeAlphabet();
  act('tm_set_alphabet', symbols, blank, Act.alphabet);
}
function closeAlphabet() {
  $<HTMLDialogElement>('DAlphabet').close();
  const f = returnFocus; returnFocus = null; f?.focus();
}
$('BAlphabetOk').addEventListener('click', acceptAlphabet);
$('BAlphabetCancel').addEventListener('click', closeAlphabet);
$('DAlphabet').addEventListener('cancel', (e) => { e.preventDefault(); closeAlphabet(); });
for (const id of ['EditAlphabet', 'EditBlank'])
  $(id).addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); acceptAlphabet(); } });

// A changed machine --------------------------------------------------------
// Before a machine is dropped (New, Open, a dropped file, a link), the
// question the window asks: save it, drop it, or keep it and do nothing.
// The box answers Save (true), Don't save (false, only where canDrop) or Cancel (null).
let onAnswer: ((save: boolean | null) => void) | null = null;
function question(title: string, text: string, canDrop: boolean, answer: (save: boolean | null) => void) {
  $('SaveChangesTitle').textContent = title;
  $('SaveChangesText').textContent = text;
  $('DontSaveButton').hidden = !canDrop;
  onAnswer = answer;
  if (!returnFocus) returnFocus = document.activeElement as HTMLElement;
  $<HTMLDialogElement>('SaveChangesBox').showModal();
  $('SaveButton').focus();
}
function whenMachineMayGo(then: () => void) {
  endEdit(() => ask(then));
}
function ask(then: () => void) {
  if (!engine.number('tm_changed')) { then(); return; }
  const q = engine.call('tm_save_question', fileName);
  question(q.title, q.question, true, (save) => {
    if (save === null) return;
    if (save) doSave(then); else then();
  });
}
function answerQuestion(save: boolean | null) {
  $<HTMLDialogElement>('SaveChangesBox').close();
  const answer = onAnswer;
  onAnswer = null;
  const f = returnFocus; returnFocus = null; f?.focus();
  answer?.(save);
}
$('SaveButton').addEventListener('click', () => answerQuestion(true));
$('DontSaveButton').addEventListener('click', () => answerQuestion(false));
$('CancelButton').addEventListener('click', () => answerQuestion(null));
$('SaveChangesBox').addEventListener('cancel', (e) => { e.preventDefault(); answerQuestion(null); });
// Closing or reloading the tab with a changed machine: the browser's own question.
window.addEventListener('beforeunload', (e) => {
  if (engine && engine.number('tm_changed')) { e.preventDefault(); e.returnValue = ''; }
});

function newMachine() { stopTimer(); fileName = 'машина.vx0'; act('tm_new'); focusTape(machine.start); }

// Commands and keys ---------------------------------------------------------
const commands: Record<string, () => void> = {
  TBNew: () => whenMachineMayGo(newMachine),
  TBOpen: () => whenMachineMayGo(() => $('OpenDialog').click()),
  TBSave: save,
  TBShare: () => void share(),
  // An ended run is closed first: what it left becomes an action to undo.
  TBUndo: () => { endEdit(); closeEndedRun(); act('tm_undo'); },
  TBRedo: () => { endEdit(); closeEndedRun(); act('tm_redo'); },
  TBRun: runAtSpeed,
  TBRunInstant: runInstant,
  TBTrace: runStep,
  TBStepBack: stepBack,
  TBPause: pause,
  TBStop: stop,
  TBReturn: returnTape,
  MCheckExercise: () => $('CheckOpenDialog').click(),
  MAlphabet: openAlphabet,
};
for (const [id, run] of Object.entries(commands))
  $(id).addEventListener('click', () => { if (!$<HTMLButtonElement>(id).disabled) run(); });
$('MessageOk').addEventListener('click', closeMessage);
$('MessageBox').addEventListener('cancel', (e) => { e.preventDefault(); closeMessage(); });

// Every control's key: the ones of the buttons' aria-keyshortcuts, and Alt
// with a digit for the four areas.
const keyOf = (e: KeyboardEvent) =>
  `${e.ctrlKey ? 'Control+' : ''}${e.altKey ? 'Alt+' : ''}${e.shiftKey ? 'Shift+' : ''}${e.key.length === 1 ? e.key.toUpperCase() : e.key}`;
const areas: Record<string, () => void> = {
  'Alt+1': () => $('MemoDano').focus(),
  'Alt+2': () => focusTape(tapeCell),
  'Alt+3': () => focusTable(tableCell[0], tableCell[1]),
  'Alt+4': () => $('MemoCom').focus(),
  'Alt+S': () => $('SpeedGroup').focus(),
  'Alt+Q': () => $('StateCount').focus(),
};
// The keys a text field keeps for itself in a box (its own undo).
const fieldKeys = new Set(['Control+Z', 'Control+Y', 'Control+Shift+Z']);
document.addEventListener('keydown', (e) => {
  // Alt with a letter: the key's own letter, whatever the keyboard's layout.
  const k = e.altKey && e.code.startsWith('Key') ? keyOf({ ...e, key: e.code.slice(3), ctrlKey: e.ctrlKey, altKey: true, shiftKey: e.shiftKey } as KeyboardEvent)
    : e.altKey && e.code.startsWith('Digit') ? `Alt+${e.code.slice(5)}` : keyOf(e);
  const button = document.querySelector<HTMLButtonElement>(`[aria-keyshortcuts~="${k}"]`);
  const ours = !!areas[k] || (!!button && button.id !== 'SpeedGroup');
  // Under a box of ours, our keys do nothing, and neither does the browser
  // with them (Ctrl+R would reload the page and lose the machine).
  if (document.querySelector('dialog[open]')) {
    const field = (e.target as HTMLElement).tagName === 'INPUT';
    if (ours && !(field && fieldKeys.has(k))) e.preventDefault();
    return;
  }
  if (areas[k]) { e.preventDefault(); areas[k](); return; }
  if (button && ours) {
    e.preventDefault();
    if (!button.disabled) button.click();
  }
});

// Links -----------------------------------------------------------------------
// A link's machine replaces the page's only when it reads whole; a damaged
// link, or one that unpacks beyond a machine file's size, is told and the
// page keeps its machine.
// A link pasted into the address of the open page asks first about a changed machine.
async function openLink(hash: string, pasted = false) {
  const file = await machineOfLink(hash, engine.number('tm_max_file_bytes'));
  if (typeof file === 'string') { apply(engine.call('tm_link_refused', file === 'large' ? 1 : 0)); return; }
  const load = () => {
    const a = engine.load(file, true);
    if (a.loaded) { stopTimer(); fileName = 'машина.vx0'; }
    apply(a);
    if (pasted) focusTape(machine.start);
  };
  if (pasted) whenMachineMayGo(load); else load();
}
// As New, not while a run is open.
window.addEventListener('hashchange', () => {
  if (isLink(location.hash) && !(machine.run && !machine.run.ended) && !instant) void openLink(location.hash, true);
});

// A command's hint with what it would do now ("Отменить: очистка ленты") and its first key.
function commandTitle(c: PageCommand, what = '') {
  const key = c.keys.length ? ` (${c.keys[0].replace('Control+', 'Ctrl+')})` : '';
  return `${c.hint}${what ? ': ' + what : ''}${key}`;
}

// Every command's control takes its caption, hint and keys from the table.
function buildCommands() {
  commandList = JSON.parse(engine.m.ccall('tm_commands', 'string', [], [])).commands;
  for (const c of commandList) {
    const control = $(c.name);
    if (!control) throw new Error(`no control for the command ${c.name}`);
    commandOf[c.name] = c;
    if (control instanceof HTMLButtonElement || control instanceof HTMLOptionElement) control.textContent = c.text;
    const label = document.querySelector(`label[for="${c.name}"]`);
    if (label) label.textContent = c.text;
    if (!c.keys.length) continue;
    control.title = commandTitle(c);
    control.setAttribute('aria-keyshortcuts', c.keys.join(' '));
  }
}

// Start ---------------------------------------------------------------------
async function start() {
  engine = new Engine(await loadModule());
  Act = JSON.parse(engine.m.ccall('tm_edit_names', 'string', [], []));
  buildCommands();
  engine.m.ccall('tm_set_run_action', null, ['string'], [Act.run]);
  $<HTMLInputElement>('StateCount').max = String(engine.number('tm_max_states'));
  machine = engine.call('tm_new').machine;
  machine = engine.call('tm_set_speed', speed()).machine;
  if (isLink(location.hash)) await openLink(location.hash);
  render();
  tapeCell = machine.start;
  render();
  scrollToHead();
  document.documentElement.dataset.readyMs = String(performance.now());
  document.documentElement.dataset.ready = 'true';
}
void start();
