// The page as a user meets it, in headless Chromium: real keys and clicks,
// the file chooser, downloads, a link opened in a new page, screenshots.
//   node page-test.mjs TURING.HTML SOURCE-DIR WORK-DIR
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import zlib from 'node:zlib';
import { launch } from './cdp.mjs';

const [pageFile, source, work] = process.argv.slice(2);
rmSync(work, { recursive: true, force: true });
mkdirSync(join(work, 'downloads'), { recursive: true });
const url = 'file://' + pageFile;
const Id = { SymbolNotInAlphabet: 0, SyntaxError: 2, UndefinedState: 3, TapeEnd: 4, ProgramDone: 5, BadFileFormat: 6, MachineLoops: 12, StepLimitReached: 13, ExerciseUnreadable: 14, ImportFailed: 16,
  LinkDamaged: 22, LinkTooLarge: 23 };

let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
};
const same = (a, b, what) => check(JSON.stringify(a) === JSON.stringify(b), `${what}: ${JSON.stringify(a)}${JSON.stringify(a) === JSON.stringify(b) ? '' : ' != ' + JSON.stringify(b)}`);

// What the page shows, read from its DOM.
const cells = (p) => p.eval(`[...document.querySelectorAll('#SGProg tbody tr')].map(r => [...r.querySelectorAll('td')].map(td => td.textContent))`);
const tape = (p) => p.eval(`[...document.querySelectorAll('#SGLenta td')].map(td => td.textContent || ' ').join('').trim()`);
const focused = (p) => p.eval(`(() => { const e = document.activeElement; return e && e !== document.body ? (e.id || e.closest('[id]').id) : 'body'; })()`);
const boxOpen = (p) => p.eval(`document.getElementById('MessageBox').open`);
async function message(p) {
  await p.waitFor(`document.getElementById('MessageBox').open`);
  return p.eval(`({ id: Number(document.getElementById('MessageBox').dataset.id), text: document.getElementById('MessageText').textContent })`);
}
async function closeBox(p) { await p.key('Enter'); await p.waitFor(`!document.getElementById('MessageBox').open`); }
// The question before a changed machine goes, answered "Не сохранять" with the keys.
async function dontSave(p) {
  await p.waitFor(`document.getElementById('SaveChangesBox').open`);
  await p.key('Tab');
  await p.key('Enter');
  await p.waitFor(`!document.getElementById('SaveChangesBox').open`);
}

// The table's cell (state, symbol) reached with the keys from Q0, "0".
async function typeCell(p, state, symbol, text) {
  await p.key('Alt+3');
  await p.key('Home');
  for (let i = 0; i < 12; ++i) await p.key('ArrowLeft');
  for (let i = 0; i < 4; ++i) await p.key('ArrowUp');
  for (let i = 0; i < state; ++i) await p.key('ArrowRight');
  for (let i = 0; i < symbol; ++i) await p.key('ArrowDown');
  await p.type(text);
  await p.key('Enter');
}
async function typeProgram(p, program) {
  for (const [s, y, text] of program) await typeCell(p, s, y, text);
}
// The tape from its cell `from` (1-based) with the keys: each symbol, then a move right.
async function typeTape(p, from, text) {
  await p.key('Alt+2');
  await p.key('Home');
  for (let i = 1; i < from; ++i) await p.key('ArrowRight');
  for (const ch of text) { await p.key(ch); await p.key('ArrowRight'); }
}

const busyBeaver = [[1, 0, '1>2'], [1, 1, '1>0'], [2, 0, '0>3'], [2, 1, '1>2'], [3, 0, '1<3'], [3, 1, '1<1']];

const browser = await launch(join(work, 'profile'));
const timer = setTimeout(() => { console.log('FAIL the browser test took over 5 minutes'); browser.close(); process.exit(1); }, 300000);
try {
  const p = await browser.page(url);
  await p.screenshot(join(work, 'new.png'));

  // The busy beaver typed with the keys, run at speed and step by step.
  {
    await typeProgram(p, busyBeaver);
    same(await cells(p), [['', '1>2', '0>3', '1<3'], ['', '1>0', '1>2', '1<1']], 'the typed program stands in the table');
    await p.key('Alt+s');
    await p.key('ArrowUp');
    same(await p.eval(`document.getElementById('SpeedGroup').value`), '0', 'the speed chosen with the keys');
    await p.key('F9');
    const m = await message(p);
    same(m, { id: Id.ProgramDone, text: 'Программа выполнена' }, 'the busy beaver at full speed ends with the table\'s message');
    await p.screenshot(join(work, 'busy-beaver.png'));
    await closeBox(p);
    same(await tape(p), '111111', 'six ones on the tape');
    // As in the window, the count goes with the run it counted.
    same(await p.eval(`document.getElementById('Status2').textContent`), '', 'the ended run shows no step count');
    check((await focused(p)) !== 'body', `focus comes back from the box (${await focused(p)})`);

    // Step back from the end: the last step's write is undone on the tape.
    await p.key('Control+Backspace');
    same(await p.eval(`document.getElementById('Status2').textContent`), 'шаг: 14', 'a step back from the end goes back to step 14: the run made 15, the visit of the stopping cell counted');
    await p.key('F8');
    same(await message(p), { id: Id.ProgramDone, text: 'Программа выполнена' }, 'and the step again ends the run');
    await closeBox(p);
    // Return: the tape as before the run.
    await p.key('Control+F3');
    same(await tape(p), '', 'Return gives back the empty tape');
    // Step by step from the start.
    await p.key('F8');
    await p.key('F8');
    same(await p.eval(`document.getElementById('Status2').textContent`), 'шаг: 2', 'two steps by F8');
    same(await p.eval(`document.querySelector('#SGProg td.current').dataset.state`), '2', 'the table shows the cell of the step');
    await p.key('Control+F2');
    check(!(await p.eval(`document.getElementById('TBStop').disabled === false`)), 'Stop closes the run');
    same(await message(p), { id: Id.ProgramDone, text: 'Программа выполнена' }, 'and tells it, as the window\'s Stop does');
    await closeBox(p);
  }

  // Undo and redo of the run and of the typing.
  {
    const before = await tape(p);
    await p.key('Control+z');
    same(await tape(p), '', `undo takes back what the run wrote (${before})`);
    await p.key('Control+z');
    same((await cells(p))[1][3], '', 'undo takes back the last typed command');
    await p.key('Control+y');
    same((await cells(p))[1][3], '1<1', 'redo gives it back');
  }

  // A cell's check on leaving it, and a key that is no symbol on the tape.
  {
    await typeCell(p, 3, 0, '1<<');
    same(await message(p), { id: Id.SyntaxError, text: 'Ошибка синтаксиса' }, 'a bad command is told on leaving its cell');
    await closeBox(p);
    same((await cells(p))[0][3], '', 'and its cell emptied');
    same(await focused(p), 'SGProg', 'focus stays in the table');
    // Already readable, yet naming a state the table lacks (Q0 to Q3 here).
    await typeCell(p, 0, 0, '0>7');
    same(await message(p), { id: Id.UndefinedState, text: 'Заданное внутренее состояние НЕопределено' },
         'a readable command to a state the table lacks is told on leaving its cell');
    await closeBox(p);
    same((await cells(p))[0][0], '', 'and its cell emptied');
    await typeCell(p, 3, 0, '1  <  3');
    same((await cells(p))[0][3], '1<3', 'a command takes its readable form');
    await p.key('Alt+2');
    await p.key('x');
    same((await message(p)).text, "Символ 'x' отсутствует во внешнем алфавите!", 'a symbol outside the alphabet is told');
    await closeBox(p);
    same(await focused(p), 'SGLenta', 'focus back on the tape');
  }

  // A stop mark: the instant run suspends there without a word, and goes on to the end.
  {
    await p.key('Alt+3');
    await p.key('ArrowDown');
    same(await p.eval(`document.activeElement.dataset.state + document.activeElement.dataset.symbol`), '31', 'the table\'s cell Q3, "1"');
    await p.key('Alt+m');
    check(await p.eval(`document.querySelector('#SGProg td[data-state="3"][data-symbol="1"]').classList.contains('mark')`), 'Alt+M marks the cell');
    await p.key('Control+r');
    await p.waitFor(`document.getElementById('TBRunInstant').disabled === false && document.getElementById('Status2').textContent !== ''`);
    const at = await p.eval(`document.getElementById('Status2').textContent`);
    check(!(await boxOpen(p)) && at !== 'шаг: 15' && (await p.eval(`document.querySelector('#SGProg td.current').dataset.state`)) === '3',
      `the run suspends at the mark (${at})`);
    // Each visit of the marked cell suspends the run again.
    let marks = 0;
    for (; marks < 10 && !(await boxOpen(p)); ++marks) {
      await p.key('F9');
      await p.waitFor(`document.getElementById('TBRun').disabled === false || document.getElementById('MessageBox').open`);
    }
    same((await message(p)).id, Id.ProgramDone, `and runs on to the end, suspended at the mark ${marks} times more`);
    await closeBox(p);
    await p.key('Control+F3');
    await p.key('Alt+3');
    await p.key('Alt+m');
    check(!(await p.eval(`document.querySelector('#SGProg td.mark')`)), 'Alt+M again takes the mark away');
  }

  // The mouse: a cell clicked is the one typed into, in the table and on the tape.
  {
    await p.click('#SGProg td[data-state="2"][data-symbol="0"]');
    await p.type('1<3');
    await p.key('Enter');
    same((await cells(p))[0][2], '1<3', 'a clicked table cell takes what is typed');
    await p.click('#SGLenta td[data-cell="14"]');
    await p.key('1');
    same(await p.eval(`document.querySelector('#SGLenta td[data-cell="14"]').textContent`), '1', 'a clicked tape cell takes the key');
    await p.key(' ');
    await typeCell(p, 2, 0, '0>3');
  }

  // The task typed: a character a machine file cannot hold is told and left out.
  {
    await p.key('Alt+1');
    await p.type('Сумма λ');
    const m = await message(p);
    same(m.id, 8, `a character outside Windows-1251 is told: ${m.text}`);
    await closeBox(p);
    same(await p.eval(`document.getElementById('MemoDano').value`), 'Сумма ', 'and is not typed');
    same(await focused(p), 'MemoDano', 'focus back in the task');
  }

  // Save to a file (the download) and open it again (the file chooser).
  {
    await p.downloadsTo(join(work, 'downloads'));
    await p.key('Control+s');
    const file = join(work, 'downloads', 'машина.vx0');
    for (let i = 0; i < 100 && !existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
    check(existsSync(file), 'Ctrl+S saves the machine as a download');
    const q = await browser.page(url);
    await q.key('Control+o');
    await q.choose([file]);
    await q.waitFor(`document.querySelector('#SGProg td[data-state="3"][data-symbol="1"]')?.textContent === '1<1'`);
    same(await cells(q), await cells(p), 'the saved file opens with the same program');
    await q.close();
  }

  // The link: the machine in the fragment, opened in a new page.
  {
    await p.key('Control+Shift+L');
    await p.waitFor(`document.getElementById('ShareBox').open`);
    const link = await p.eval(`document.getElementById('ShareLink').value`);
    check(link.startsWith(url + '#m=') && link.length < 2000, `the link holds the machine (${link.length} characters)`);
    same(await focused(p), 'ShareLink', 'focus in the link');
    await p.key('Escape');
    const q = await browser.page(link);
    same(await cells(q), await cells(p), 'the link opens the same program in a new page');
    await q.close();
  }

  // A machine too big for a link: said so, with the file offered instead.
  {
    const bytes = await p.eval(`(async () => {
      const M = await TuringModule();
      const call = (name, ...args) => JSON.parse(M.ccall(name, 'string', args.map(a => typeof a === 'number' ? 'number' : 'string'), args));
      call('tm_set_states', 1500, '');
      let x = 12345;
      const next = () => (x = (x * 1103515245 + 12345) % 2147483648);
      for (let s = 1; s < 1500; ++s)
        for (let y = 0; y < 2; ++y) { call('tm_set_cell_text', s, y, '01'[next() % 2] + '<>!'[next() % 3] + (next() % 1500)); call('tm_leave_cell', s, y, ''); }
      const at = M.ccall('tm_save', 'number', [], []);
      const n = M.ccall('tm_saved_size', 'number', [], []);
      return btoa(String.fromCharCode(...M.HEAPU8.slice(at, at + n)));
    })()`);
    const big = join(work, 'big.vx0');
    writeFileSync(big, Buffer.from(bytes, 'base64'));
    await p.key('Control+o');
    await p.choose([big]);
    await p.waitFor(`document.getElementById('StateCount').value === '1500'`);
    await p.key('Control+Shift+L');
    await p.waitFor(`document.getElementById('ShareBox').open`);
    const text = await p.eval(`document.getElementById('ShareText').textContent`);
    const length = await p.eval(`document.getElementById('ShareLink').value.length`);
    check(length > 2000 && /длиннее 2000/.test(text) && /в файл/.test(text), `a link of ${length} characters says so and offers the file`);
    await p.key('Escape');
  }

  // A loop proved by the instant run, and Pause of a long one.
  {
    await p.key('Alt+n');
    await typeProgram(p, [[1, 0, '0>2'], [2, 0, '0<1']]);
    await p.key('Control+r');
    const m = await message(p);
    same(m.id, Id.MachineLoops, `the instant run tells the loop: ${m.text}`);
    await p.screenshot(join(work, 'loop.png'));
    await closeBox(p);
    check(await p.eval(`document.getElementById('TBNew').disabled`), 'the run stays open after the loop, as after a pause');
    // Stepping back after the instant run: the machine made again to the step before.
    const shown = () => p.eval(`document.getElementById('Status2').textContent`);
    const atLoop = await shown();
    await p.key('Control+Backspace');
    await p.key('Control+Backspace');
    // The loop is told where the window's run tells it: at step 5, its second visit of step 3's configuration.
    same([atLoop, await shown()], ['шаг: 5', 'шаг: 3'], 'two steps back from the instant run\'s end');
    await p.key('F8');
    same(await shown(), 'шаг: 4', 'and a step on from there');
    await p.key('Control+F2');
    same((await message(p)).id, Id.ProgramDone, 'Stop of the suspended run tells its end');
    await closeBox(p);

    // The binary counter never repeats: the run goes on until paused.
    await p.key('Alt+n');
    await dontSave(p);
    await p.key('Alt+q');
    await p.eval(`(() => { const e = document.getElementById('StateCount'); e.value = '5'; e.dispatchEvent(new Event('change')); })()`);
    await typeProgram(p, [[1, 1, '0<2'], [1, 0, '1>3'], [2, 1, '1<1'], [2, 0, '1<1'], [3, 1, '1>4'], [3, 0, '0<1'], [4, 0, '0>3'], [4, 1, '1>3']]);
    await p.key('Alt+2');
    for (let i = 0; i < 900; ++i) await p.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 });
    await p.key('Alt+h');
    await p.key('Control+r');
    await p.waitFor(`document.getElementById('TBPause').disabled === false`);
    await new Promise((r) => setTimeout(r, 300));
    await p.key('F6');
    await p.waitFor(`document.getElementById('TBRunInstant').disabled === false`);
    const steps = Number((await p.eval(`document.getElementById('Status2').textContent`)).replace(/\D/g, ''));
    check(steps > 100000 && !(await boxOpen(p)), `Pause suspends the instant run without a word, after ${steps} steps`);
    check(await p.eval(`document.getElementById('TBStop').disabled === false`), 'the paused run stays open');
    await p.key('Control+F2');
    await closeBox(p);
    // Stop while the instant run computes: the run is closed with what it left on the tape.
    await p.key('Control+r');
    await p.waitFor(`document.getElementById('TBPause').disabled === false`);
    await new Promise((r) => setTimeout(r, 200));
    await p.key('Control+F2');
    same((await message(p)).id, Id.ProgramDone, 'Stop during an instant run closes it, told as the window tells it');
    await closeBox(p);
    check(await p.eval(`document.getElementById('TBStop').disabled && !document.getElementById('TBRunInstant').disabled`), 'and the run is closed');
    check((await tape(p)).length > 10, 'and leaves the counter\'s bits on the tape');
  }

  // Loops of a million and of some 10^8 steps proved by the instant run,
  // with the start and period of the native run (pinned in
  // tests/exec/RunCasesTest.cpp, RunCases.LongLoopsAreProvedInSlicesWithTheUncutRunsFigures):
  // a counter between two walls that wraps to zero. And the page answers
  // Pause and Stop while the long one computes.
  {
    const counter = async (ones, head) => {
      const q = await browser.page(url);
      await q.key('Alt+a');
      await q.waitFor(`document.getElementById('DAlphabet').open`);
      await q.key('Control+a');
      await q.type('0 1 #');
      await q.key('Tab');
      await q.key('Control+a');
      await q.key('Delete');
      await q.key('Enter');
      await q.waitFor(`!document.getElementById('DAlphabet').open`);
      await q.eval(`(() => { const e = document.getElementById('StateCount'); e.value = '3'; e.dispatchEvent(new Event('change')); })()`);
      await typeProgram(q, [[1, 0, '1>2'], [1, 1, '0<1'], [1, 2, '#>2'], [2, 0, '0>2'], [2, 1, '1>2'], [2, 2, '#<1']]);
      // The walls at 5 and 5 + bits + 1; an empty cell reads as 0.
      const walls = [5, ones === 0 ? 24 : 31];
      for (const at of walls) { await q.click(`#SGLenta td[data-cell="${at}"]`); await q.key('#'); }
      for (let i = 0; i < ones; ++i) { await q.click(`#SGLenta td[data-cell="${6 + i}"]`); await q.key('1'); }
      await q.click(`#SGLenta td[data-cell="${head}"]`);
      await q.key('Alt+h');
      return q;
    };
    const figures = (m) => [m.id, ...(m.text.replace(/\u00a0/g, '').match(/\d+/g) ?? []).map(Number)];
    const cases = [
      { what: '18 bits, a loop of a million steps', ones: 0, head: 23, loop: [524269, 1048574] },
      { what: '25 bits, a loop of 2^27 - 2 steps', ones: 23, head: 6, loop: [28, 2 ** 27 - 2] },
    ];
    for (const c of cases) {
      const q = await counter(c.ones, c.head);
      const began = Date.now();
      await q.key('Control+r');
      const m = await message(q);
      same(figures(m), [Id.MachineLoops, ...c.loop], `${c.what}: the loop\'s start and period are the native run\'s (${Date.now() - began} ms; ${m.text})`);
      await closeBox(q);
      same(q.errors, [], `${c.what}: no script error`);
      await q.close();
    }
    // How long the page takes to act on Pause and on Stop: from the key's
    // event to the run's buttons as the command leaves them.
    const q = await counter(23, 6);
    await q.eval(`(() => {
      window.acted = {};
      addEventListener('keydown', (e) => { if (e.key === 'F6' || e.key === 'F2') window.acted.key = e.timeStamp; }, true);
      new MutationObserver(() => {
        if (window.acted.key !== undefined && window.acted.at === undefined && !document.getElementById('TBRunInstant').disabled)
          window.acted.at = performance.now();
      }).observe(document.getElementById('TBRunInstant'), { attributes: true });
    })()`);
    const answer = async (key, what) => {
      await q.eval(`window.acted = {}`);
      await q.key('Control+r');
      await q.waitFor(`document.getElementById('TBPause').disabled === false`);
      await new Promise((r) => setTimeout(r, 400));
      check(!(await boxOpen(q)), `${what}: the run still computes`);
      await q.key(key);
      await q.waitFor(`window.acted.at !== undefined`);
      return Math.round(await q.eval(`window.acted.at - window.acted.key`));
    };
    const paused = await answer('F6', 'before Pause');
    check(!(await boxOpen(q)) && (await q.eval(`!document.getElementById('TBStop').disabled`)), `Pause suspends the 10^8 run, acted on after ${paused} ms`);
    await q.key('Control+F2');
    await closeBox(q);
    const stopped = await answer('Control+F2', 'before Stop');
    same((await message(q)).id, Id.ProgramDone, `Stop closes the 10^8 run, acted on after ${stopped} ms`);
    await closeBox(q);
    same(q.errors, [], 'no script error in the long runs');
    await q.close();
  }

  // The exercise: open the model machine, check it, load a case, break it, check again.
  {
    await p.key('Control+o');
    await dontSave(p);
    await p.choose([join(source, 'examples/increment-model.vx0')]);
    await p.waitFor(`document.getElementById('MemoDano').value.includes('Прибавить единицу')`);
    check(true, 'the example machine opens with its task');
    await p.key('Control+e');
    await p.choose([join(source, 'examples/increment.toml')]);
    await p.waitFor(`document.getElementById('CheckResultsWindow').open`);
    const summary = await p.eval(`document.getElementById('CheckSummary').textContent`);
    check(/пройдено 6 из 6/.test(summary), `the model passes: ${summary}`);
    same(await focused(p), 'CheckCases', 'focus on the cases');
    await p.key('ArrowDown');
    await p.screenshot(join(work, 'check-passed.png'));
    const input = await p.eval(`document.querySelector('#CheckTapes tbody tr').textContent.replace(/[^01]/g, '')`);
    await p.key('Enter');
    same((await tape(p)).replace(/ /g, ''), input, 'the case\'s input is put on the tape');

    // A wrong command: the cases fail with their tapes told apart.
    await typeCell(p, 1, 1, '0!0');
    await p.key('Control+e');
    await p.choose([join(source, 'examples/increment.toml')]);
    await p.waitFor(`document.getElementById('CheckResultsWindow').open`);
    const failed = await p.eval(`document.getElementById('CheckSummary').textContent`);
    check(!/пройдено 6 из 6/.test(failed), `the broken machine fails: ${failed}`);
    check(await p.eval(`document.querySelectorAll('#CheckTapes td.diff').length > 0`), 'the differing cells are marked');
    check(await p.eval(`document.querySelector('#CheckCases .failed').textContent === 'НЕ ПРОЙДЕН'`), 'a failed case says so');
    await p.screenshot(join(work, 'check-failed.png'));
    await p.key('Escape');
    check(!(await p.eval(`document.getElementById('CheckResultsWindow').open`)), 'Escape closes the results');
  }

  // Another alphabet: refused when a symbol repeats, asked before rows with
  // commands go, then a program over it run, and its machine through a link.
  {
    await p.key('Alt+n');
    await dontSave(p);
    await typeCell(p, 1, 1, '1>1');
    await p.key('Alt+a');
    await p.waitFor(`document.getElementById('DAlphabet').open`);
    same(await focused(p), 'EditAlphabet', 'the alphabet dialog opens on its symbols');
    await p.key('Control+a');
    await p.type('a a');
    await p.key('Enter');
    const problem = await p.eval(`document.getElementById('LabelProblem').textContent`);
    check(problem !== '' && (await p.eval(`document.getElementById('DAlphabet').open`)), `a repeated symbol is refused: ${problem}`);
    await p.key('Control+a');
    await p.type('□ a b');
    await p.key('Tab');
    await p.type('□');
    await p.key('Enter');
    const question = await p.eval(`document.getElementById('LabelProblem').textContent`);
    check(/«1»/.test(question), `the row of "1" with its command is asked about first: ${question}`);
    await p.screenshot(join(work, 'alphabet.png'));
    await p.key('Enter');
    await p.waitFor(`!document.getElementById('DAlphabet').open`);
    same(await p.eval(`[...document.querySelectorAll('#SGProg tbody th')].map(th => th.textContent)`), ['□', 'a', 'b'], 'the table\'s rows are the new symbols');
    // Swap a and b up to the first empty cell.
    await typeProgram(p, [[1, 1, 'b>1'], [1, 2, 'a>1']]);
    await typeTape(p, 10, 'abba');
    same(await tape(p), 'abba', 'the tape takes the new symbols from the keys');
    // The machine's own symbols go into its task: its file is UTF-8.
    await p.key('Alt+1');
    await p.type(' □ ∑');
    check((await p.eval(`document.getElementById('MemoDano').value`)).endsWith(' □ ∑'), 'the task of a machine over □ a b takes □ and ∑');
    same(await focused(p), 'MemoDano', 'with no box about them');
    await p.click('#SGLenta td[data-cell="14"]');
    await p.key('Control+r');
    same((await message(p)).id, Id.ProgramDone, 'the run over the new alphabet ends');
    await closeBox(p);
    same(await tape(p), 'baab', 'and swapped every symbol');
    await p.screenshot(join(work, 'alphabet-run.png'));
    await p.key('Control+F2');
    await p.key('Control+Shift+L');
    await p.waitFor(`document.getElementById('ShareBox').open`);
    const link = await p.eval(`document.getElementById('ShareLink').value`);
    await p.key('Escape');
    const q = await browser.page(link);
    same([await q.eval(`[...document.querySelectorAll('#SGProg tbody th')].map(th => th.textContent)`), await cells(q), await tape(q)],
      [['□', 'a', 'b'], await cells(p), 'baab'], 'the link carries the alphabet, the program and the tape');
    await q.close();
    const rows = () => p.eval(`[...document.querySelectorAll('#SGProg tbody th')].map(th => th.textContent).join(' ')`);
    for (let i = 0; i < 20 && (await rows()) !== '0 1'; ++i) await p.key('Control+z');
    same(await rows(), '0 1', 'undo gives the old alphabet back');
    same((await cells(p))[1][1], '1>1', 'with the command of the row that went');
  }

  // A file dropped on the page opens; a damaged one is refused.
  {
    await p.send('Input.dispatchDragEvent', { type: 'dragEnter', x: 300, y: 300, data: { items: [], files: [join(source, 'examples/parity-model.vx0')], dragOperationsMask: 1 } });
    await p.send('Input.dispatchDragEvent', { type: 'drop', x: 300, y: 300, data: { items: [], files: [join(source, 'examples/parity-model.vx0')], dragOperationsMask: 1 } });
    await dontSave(p);
    await p.waitFor(`document.title.startsWith('parity-model.vx0')`);
    check(true, 'a dropped file opens');
    writeFileSync(join(work, 'notes.md'), 'no machine here\n');
    await p.key('Control+o');
    await p.choose([join(work, 'notes.md')]);
    same((await message(p)).id, Id.BadFileFormat, 'a file that is no machine is refused');
    await closeBox(p);
    check(await p.eval(`document.title.startsWith('parity-model.vx0')`), 'and the machine stays');
    // The README holds turingmachine.io's keys: the registry's content test
    // takes it for that format, which the page refuses, as the window's drop
    // tries it as one.
    await p.key('Control+o');
    await p.choose([join(source, 'README.md')]);
    same((await message(p)).id, Id.ImportFailed, 'a text that reads as YAML is refused as an import');
    await closeBox(p);
    check(await p.eval(`document.title.startsWith('parity-model.vx0')`), 'and the machine stays');
    rmSync(join(work, 'notes.md'));
  }

  // Files larger than the window reads are refused before they are read:
  // a machine followed by 70 MB of spaces, rules with 9 MB of comments.
  {
    const model = readFileSync(join(source, 'examples/increment-model.vx0'));
    const rules = readFileSync(join(source, 'tests/formats/cases/morphett/unary-doubles.txt'));
    const files = [
      ['huge.vx0', Buffer.concat([model, Buffer.alloc(70 << 20, 0x20)]), Id.BadFileFormat],
      ['huge.txt', Buffer.concat([rules, Buffer.from('\n;'), Buffer.alloc(9 << 20, 0x20)]), Id.ImportFailed],
    ];
    for (const [name, bytes, id] of files) {
      writeFileSync(join(work, name), bytes);
      await p.key('Control+o');
      await p.choose([join(work, name)]);
      const m = await message(p);
      same(m.id, id, `${name} of ${bytes.length} bytes is refused unread: ${m.text}`);
      await closeBox(p);
      check(await p.eval(`document.title.startsWith('parity-model.vx0')`), `${name}: the machine stays`);
      rmSync(join(work, name));
    }
  }

  // Other simulators' files: morphett.info's rules are imported; JFLAP is
  // refused with its reason (the desktop program reads it).
  {
    await p.key('Control+o');
    await p.choose([join(source, 'tests/formats/cases/morphett/unary-doubles.txt')]);
    await p.waitFor(`document.getElementById('MemoCom').value.includes('morphett')`);
    check(true, 'a morphett.info file is imported, its origin in the comments');
    if (await boxOpen(p)) await closeBox(p);
    check((await cells(p)).flat().some((c) => c !== ''), 'with its program in the table');
    await p.key('Control+o');
    await p.choose([join(source, 'tests/formats/cases/jflap/' + readdirSync(join(source, 'tests/formats/cases/jflap')).find((f) => f.endsWith('.jff')))]);
    const m = await message(p);
    check(/страница/.test(m.text), `a JFLAP file is refused on the page: ${m.text}`);
    await closeBox(p);
  }

  // Links that hold no machine, or one bigger than any machine file: told,
  // and the page keeps its machine; a machine of 100,000 states opens and
  // is edited as a small one is.
  {
    const b64 = (bytes) => Buffer.from(bytes).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    const pack = (bytes) => '#m=' + b64(zlib.deflateRawSync(bytes, { level: 9 }));
    const model = readFileSync(join(source, 'examples/increment-model.vx0'));
    const good = pack(model);
    let seed = 7;
    const random = Buffer.from(Array.from({ length: 300 }, () => (seed = (seed * 1103515245 + 12345) % 2147483648) >> 16 & 255));
    // A machine followed by 1 GiB of spaces: 1.4 MB of link.
    const bomb = zlib.createDeflateRaw({ level: 9 });
    const parts = [];
    bomb.on('data', (d) => parts.push(d));
    const packed = new Promise((r) => bomb.on('end', r));
    bomb.write(model);
    const spaces = Buffer.alloc(1 << 20, 0x20);
    for (let i = 0; i < 1024; ++i) bomb.write(spaces);
    bomb.end();
    await packed;
    const links = [
      ['marks that are no base64', '#m=!!!***', Id.LinkDamaged],
      ['a link cut in half by mail', good.slice(0, good.length >> 1), Id.LinkDamaged],
      ['random bytes', '#m=' + b64(random), Id.LinkDamaged],
      ['a packed text that is no machine', pack(Buffer.from('Здравствуйте! Вот ссылка.')), Id.LinkDamaged],
      ['nothing after the mark', '#m=', Id.LinkDamaged],
      ['a machine followed by 1 GiB of spaces', '#m=' + b64(Buffer.concat(parts)), Id.LinkTooLarge],
    ];
    for (const [what, link, id] of links) {
      const q = await browser.page(url + link);
      const m = await message(q);
      same(m.id, id, `${what} (${link.length} characters): ${m.text}`);
      if (what.startsWith('marks') || id === Id.LinkTooLarge) await q.screenshot(join(work, `link-${id}.png`));
      await closeBox(q);
      same([await tape(q), await q.eval(`document.getElementById('StateCount').value`), await q.eval(`document.title`)],
           ['', '4', 'машина.vx0 — Машина Тьюринга'], `${what}: the page keeps its new machine`);
      same(q.errors, [], `${what}: no script error`);
      await q.close();
    }
    // Pasted into the address of a page with a machine of its own: that machine stays.
    const q = await browser.page(url);
    await typeCell(q, 1, 1, '0<1');
    await q.eval(`location.hash = '#m=!!!***'`);
    same((await message(q)).id, Id.LinkDamaged, 'a damaged link pasted into the address is told');
    await closeBox(q);
    same((await cells(q))[1][1], '0<1', 'and the machine typed stays, nothing asked');
    await q.eval(`location.hash = ${JSON.stringify(good)}`);
    await dontSave(q);
    await q.waitFor(`document.getElementById('MemoDano').value.includes('Прибавить единицу')`);
    check(true, 'a good link pasted into the address asks about the changed machine, then opens');
    await q.close();

    // 100,000 states, every cell a command.
    const n = 100000;
    const program = [];
    for (let y = 0; y < 2; ++y) for (let c = 0; c < n; ++c) program.push(c === 0 ? '!!' : y === 0 ? `1>${c % n}` : `0<${(c * 7) % n}`);
    const text = model.toString('latin1').replace(/ 2 !! 1!0 !! 0<1\s*$/, ` ${n} ${program.join(' ')} `);
    const r = await browser.page(url + pack(Buffer.from(text, 'latin1')));
    same(await r.eval(`document.getElementById('StateCount').value`), String(n), 'a link of 100,000 states opens');
    const drawn = await r.eval(`document.querySelectorAll('#SGProg td[data-state]').length`);
    check(drawn < 400, `the table draws the columns in view and a few beside, not all 200,000 cells (${drawn})`);
    await r.eval(`document.getElementById('TableScroll').scrollLeft = 1e9`);
    await r.waitFor(`document.querySelector('#SGProg td[data-state="${n - 1}"][data-symbol="0"]')`);
    same(await r.eval(`document.querySelector('#SGProg td[data-state="${n - 1}"][data-symbol="1"]').textContent`), `0<${((n - 1) * 7) % n}`,
         'the last state\'s cells are drawn when scrolled to');
    await r.click(`#SGProg td[data-state="${n - 2}"][data-symbol="1"]`);
    await r.type('1!1');
    await r.key('Enter');
    same(await r.eval(`document.querySelector('#SGProg td[data-state="${n - 2}"][data-symbol="1"]').textContent`), '1!1', 'a far cell is typed in');
    await r.key('ArrowLeft');
    await r.key('ArrowLeft');
    same(await focused(r), 'SGProg', 'the keys move along the far columns');
    same(await r.eval(`document.activeElement.dataset.state`), String(n - 4), 'to the state left of them');
    await r.key('Control+z');
    same(await r.eval(`document.querySelector('#SGProg td[data-state="${n - 2}"][data-symbol="1"]').textContent`), `0<${((n - 2) * 7) % n}`, 'and undone');
    same(r.errors, [], 'no script error with 100,000 states');
    await r.close();
  }

  // Work is not lost: New, Open and a dropped file ask about a changed
  // machine, closing the tab asks the browser's question, and the page's keys
  // do not reach the browser under a box of ours.
  {
    const q = await browser.page(url);
    await q.downloadsTo(join(work, 'downloads-ask'));
    await typeCell(q, 1, 1, '0<1');
    await q.key('Alt+n');
    await q.waitFor(`document.getElementById('SaveChangesBox').open`);
    same(await q.eval(`document.getElementById('SaveChangesText').textContent`), 'Сохранить изменения в машине «машина.vx0»?', 'New asks about the changed machine');
    same(await focused(q), 'SaveButton', 'Save is the default');
    await q.screenshot(join(work, 'save-changes.png'));
    await q.key('Escape');
    same((await cells(q))[1][1], '0<1', 'Escape keeps the machine');
    await q.key('Control+o');
    await q.waitFor(`document.getElementById('SaveChangesBox').open`);
    check(true, 'Open asks too');
    await q.click('#CancelButton');
    await new Promise((r) => setTimeout(r, 200));
    same([q.choosers.length, (await cells(q))[1][1]], [0, '0<1'], 'Cancel opens no file and keeps the machine');
    // Save: the file downloaded, then the new machine.
    await q.key('Alt+n');
    await q.waitFor(`document.getElementById('SaveChangesBox').open`);
    await q.key('Enter');
    const file = join(work, 'downloads-ask', 'машина.vx0');
    for (let i = 0; i < 100 && !existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
    same([existsSync(file), (await cells(q))[1][1]], [true, ''], 'Save downloads the machine, then New makes a new one');
    // A change undone by hand is no change, as in the window.
    await typeCell(q, 2, 0, '1>1');
    await q.key('Delete');
    same((await cells(q))[0][2], '', 'a command typed and deleted');
    await q.key('Alt+n');
    await new Promise((r) => setTimeout(r, 200));
    check(!(await q.eval(`document.getElementById('SaveChangesBox').open`)), 'nothing asked when the machine is as it was');
    // The tab: the browser asks with a changed machine (the answer here: stay).
    await typeCell(q, 1, 0, '1>1');
    const asked = new Promise((resolve) => {
      const t = setTimeout(() => resolve(null), 3000);
      browser.listeners.push((m) => {
        if (m.sessionId === q.sessionId && m.method === 'Page.javascriptDialogOpening') {
          clearTimeout(t);
          resolve(m.params.type);
          void q.send('Page.handleJavaScriptDialog', { accept: false });
        }
      });
    });
    await q.send('Page.close');
    same(await asked, 'beforeunload', 'closing the tab with a changed machine asks first');
    same((await cells(q))[0][1], '1>1', 'and staying keeps the machine');
    // Under a message box: Ctrl+R and Ctrl+O are the page's, and do nothing.
    await typeCell(q, 3, 0, '1<<');
    await message(q);
    await q.eval(`window.keptKeys = []; window.addEventListener('keydown', (e) => keptKeys.push(e.defaultPrevented))`);
    await q.key('Control+r');
    await q.key('Control+o');
    await new Promise((r) => setTimeout(r, 300));
    same([await q.eval('window.keptKeys'), q.choosers.length, await boxOpen(q)], [[true, true], 0, true],
         'Ctrl+R and Ctrl+O under the box reach neither the browser nor the page');
    await closeBox(q);
    same((await cells(q))[0][1], '1>1', 'the machine is still there');
    await q.close();
  }

  // The table's keys as the window has them: Escape gives the cell back
  // untold, Ctrl+Shift+Z redoes, and the state count follows an undo.
  {
    const q = await browser.page(url);
    await typeCell(q, 1, 0, '0<1');
    for (const text of ['1>2', '1<<']) {
      await q.key('Enter');
      await q.key('Control+a');
      await q.type(text);
      await q.key('Escape');
      await new Promise((r) => setTimeout(r, 100));
      same([(await cells(q))[0][1], await boxOpen(q), await focused(q)], ['0<1', false, 'SGProg'], `Escape after typing ${text} gives the cell back without a word`);
    }
    same(await q.eval(`document.getElementById('TBUndo').title`), 'Отменить: ввод команды (Ctrl+Z)', 'and adds nothing to undo');
    await q.key('Control+z');
    same((await cells(q))[0][1], '', 'Ctrl+Z undoes the typed command');
    await q.key('Control+Shift+z');
    same((await cells(q))[0][1], '0<1', 'Ctrl+Shift+Z redoes it');
    await q.key('Alt+q');
    await q.key('Control+a');
    await q.type('7');
    await q.key('Enter');
    await q.eval(`document.getElementById('StateCount').dispatchEvent(new Event('change'))`);
    same(await q.eval(`document.querySelectorAll('#SGProg thead th').length`), 8, 'seven states typed in the field');
    await q.key('Control+z');
    same([await focused(q), await q.eval(`document.getElementById('StateCount').value`), await q.eval(`document.querySelectorAll('#SGProg thead th').length`)],
         ['StateCount', '4', 5], 'an undo in the field shows the count it gives back');
    await q.key('Control+a');
    await q.type('1000000');
    await q.key('Enter');
    same([await q.eval(`document.getElementById('StateCount').value`), await q.eval(`document.querySelectorAll('#SGProg thead th').length`)],
         ['4', 5], 'a count beyond what a machine file holds is not taken');
    await q.close();
  }

  // The check window: symbols beyond ASCII as they are, a machine the check
  // refuses with its reason, and nothing of the check before.
  {
    const q = await browser.page(url);
    await q.key('Control+o');
    await q.choose([join(source, 'examples/palindrome-model.vx0')]);
    await q.waitFor(`document.getElementById('MemoDano').value.includes('палиндром')`);
    // Every Д written becomes Н: a palindrome is answered wrongly.
    const table = await cells(q);
    for (let y = 0; y < table.length; ++y)
      for (let s = 0; s < table[y].length; ++s)
        if (table[y][s].startsWith('Д')) await typeCell(q, s, y, 'Н' + table[y][s].slice(1));
    await q.key('Control+e');
    await q.choose([join(source, 'examples/palindrome.toml')]);
    await q.waitFor(`document.getElementById('CheckResultsWindow').open`);
    const rows = await q.eval(`Object.fromEntries([...document.querySelectorAll('#CheckTapes tbody tr')].map(r => [r.querySelector('th').textContent, [...r.querySelectorAll('td')].map(td => td.textContent).join('')]))`);
    same([rows['Вход'], rows['Ожидалось'], rows['Получено']], ['abba', 'Д', 'Н'], 'the case shows Д expected and Н written');
    check(!(await q.eval(`document.getElementById('CheckResultsWindow').textContent.includes('\uFFFD')`)), 'no symbol shown as �');
    await q.screenshot(join(work, 'check-symbols.png'));
    await q.key('Escape');
    // Over a b and a blank, against the increment over 0 and 1.
    await q.key('Alt+n');
    await dontSave(q);
    await q.key('Alt+a');
    await q.waitFor(`document.getElementById('DAlphabet').open`);
    await q.key('Control+a');
    await q.type('a b _');
    await q.key('Tab');
    await q.type('_');
    await q.key('Enter');
    await q.waitFor(`!document.getElementById('DAlphabet').open`);
    await q.key('Control+e');
    await q.choose([join(source, 'examples/increment.toml')]);
    await q.waitFor(`document.getElementById('CheckResultsWindow').open`);
    const shown = await q.eval(`({ summary: document.getElementById('CheckSummary').textContent, reason: document.getElementById('CheckReasons').textContent,
      cases: document.querySelectorAll('#CheckCases tbody tr').length, tapes: document.getElementById('CheckTapes').textContent,
      load: document.getElementById('BLoadCase').disabled })`);
    same([shown.summary, shown.cases, shown.tapes, shown.load], ['Задание «Двоичный инкремент»: машина не проверена', 0, '', true],
         'a machine over other symbols is not checked, and nothing of the check before stays');
    check(/алфавит|символ/.test(shown.reason), `with the reason: ${shown.reason}`);
    await q.screenshot(join(work, 'check-refused.png'));
    await q.key('Escape');
    same(q.errors, [], 'no script error in the check window');
    await q.close();
  }

  // The exercise's alphabet is the input alphabet: a morphett.info machine
  // over «_ 1 0» passes the increment over "0 1"; a case over letters beyond
  // ASCII goes onto the tape of a machine that orders them otherwise as its
  // symbols; a machine without the exercise's symbols is told why.
  {
    await p.key('Control+o');
    await p.choose([join(source, 'tests/check/cases/mixed-tools-increment/work/d-morphett.txt')]);
    await p.waitFor(`document.getElementById('MemoCom').value.includes('d-morphett.txt')`);
    if (await boxOpen(p)) await closeBox(p);
    await p.key('Control+e');
    await p.choose([join(source, 'examples/increment.toml')]);
    await p.waitFor(`document.getElementById('CheckResultsWindow').open`);
    const summary = await p.eval(`document.getElementById('CheckSummary').textContent`);
    check(/пройдено 6 из 6/.test(summary), `another tool's increment passes the increment: ${summary}`);
    await p.key('Escape');

    const exercise = join(work, 'greek.toml');
    writeFileSync(exercise, 'title = "α на β"\nalphabet = "α β _"\nblank = "_"\n[[case]]\ntape = "αβα"\nexpect = "βββ"\n');
    const machine = join(work, 'greek.txt');
    writeFileSync(machine, '0 β β r 0\n0 α ✗ r 0\n0 _ _ * halt\n');
    await p.key('Control+o');
    await p.choose([machine]);
    await p.waitFor(`document.getElementById('MemoCom').value.includes('greek.txt')`);
    if (await boxOpen(p)) await closeBox(p);
    await p.key('Control+e');
    await p.choose([exercise]);
    await p.waitFor(`document.getElementById('CheckResultsWindow').open`);
    const greek = await p.eval(`document.getElementById('CheckSummary').textContent`);
    check(/пройдено 0 из 1/.test(greek), `a machine with a marker of its own is checked: ${greek}`);
    const reasons = await p.eval(`document.getElementById('CheckReasons').textContent`);
    check(/в клетке 10 остался символ машины «✗»/.test(reasons), `the marker left is named with its cell: ${reasons}`);
    const written = await p.eval(`[...document.querySelectorAll('#CheckTapes tbody tr')].find(r => r.querySelector('th').textContent === 'Получено')?.textContent`);
    same(written, 'Получено✗β✗', 'the tape written shows the marker and the letters as they are');
    await p.key('Enter');
    check(!(await boxOpen(p)), 'the case goes onto the tape without a word');
    same((await tape(p)).replace(/ /g, ''), 'αβα', 'as its symbols');

    const refused = await p.eval(`(async () => {
      const M = await TuringModule();
      const toml = 'title = "t"\\nalphabet = "a b _"\\nblank = "_"\\n[[case]]\\ntape = "ab"\\nexpect = "bb"\\n';
      return JSON.parse(M.ccall('tm_check', 'string', ['string', 'string'], [toml, 't.toml']));
    })()`);
    check(refused.checked && refused.problem === 'в алфавите машины «0 1» нет символов задания «a», «b»',
      `a machine over other symbols is refused with the reason: ${refused.problem}`);
  }

  // No save while a run is open, paused or not, as in the window: Ctrl+S
  // during a pause writes nothing, and after Stop the file holds the tape
  // the run left.
  {
    const q = await browser.page(url);
    const dir = join(work, 'downloads-paused');
    await q.downloadsTo(dir);
    await typeCell(q, 1, 1, '0>1');
    await typeTape(q, 10, '111');
    for (let i = 0; i < 3; ++i) await q.key('F8');
    same(await tape(q), '001', 'the paused run has written two cells');
    same(await q.eval(`[document.getElementById('TBSave').disabled, document.getElementById('TBStop').disabled]`), [true, false],
      'Save is off during the paused run');
    const panels = () => q.eval(`[0, 1, 2, 3].map(i => document.getElementById('Status' + i).textContent)`);
    same(await panels(), ['мин 10', 'макс 12', 'шаг: 3', 'Идет выполнение программы'], 'the status bar of the paused run is the window\'s');
    await q.key('Control+s');
    await new Promise((r) => setTimeout(r, 500));
    const file = join(dir, 'машина.vx0');
    same(existsSync(file), false, 'Ctrl+S during a paused run writes nothing');
    await q.key('Control+F2');
    await closeBox(q);
    same(await q.eval(`document.getElementById('TBSave').disabled`), false, 'Stop gives Save back');
    same(await panels(), ['мин 10', 'макс 12', '', ''], 'and the status bar of the closed run is the window\'s');
    await q.key('Control+s');
    for (let i = 0; i < 100 && !existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
    check(existsSync(file), 'Ctrl+S saves after Stop');
    const saved = await browser.page(url);
    await saved.key('Control+o');
    await saved.choose([file]);
    await saved.waitFor(`document.querySelector('#SGProg td[data-state="1"][data-symbol="1"]')?.textContent === '0>1'`);
    same(await tape(saved), '001', 'the saved file holds the stopped run\'s tape');
    await saved.close();
    same(q.errors, [], 'no script error in a save after a run');
    await q.close();
  }

  // The whole road: the binary increment on 1011 run at full speed to its
  // end, saved, opened again: the start cell has followed the head, as the
  // window's does, so the next run adds one again.
  {
    const q = await browser.page(url);
    const dir = join(work, 'downloads-increment');
    await q.downloadsTo(dir);
    await q.key('Alt+s');
    await q.key('ArrowUp');
    await typeProgram(q, [[1, 1, '0<1'], [1, 0, '1!0']]);
    await typeTape(q, 7, '1011');
    await q.click('#SGLenta td[data-cell="9"]');
    await q.key('Alt+h');
    await q.key('F9');
    same(await message(q), { id: Id.ProgramDone, text: 'Программа выполнена' }, 'the increment ends');
    await closeBox(q);
    same(await tape(q), '1100', 'and leaves 1100');
    await q.key('Control+s');
    const file = join(dir, 'машина.vx0');
    for (let i = 0; i < 100 && !existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
    check(existsSync(file), 'the machine saved after the run');
    const saved = await browser.page(url);
    await saved.key('Control+o');
    await saved.choose([file]);
    await saved.waitFor(`document.querySelector('#SGProg td[data-state="1"][data-symbol="0"]')?.textContent === '1!0'`);
    same([await tape(saved), await saved.eval(`Number(document.querySelector('#SGLenta td.start').dataset.cell)`)], ['1100', 7],
      'the saved file holds the tape and the start cell where the head stopped');
    await saved.key('Alt+s');
    await saved.key('ArrowUp');
    await saved.key('F9');
    same(await message(saved), { id: Id.ProgramDone, text: 'Программа выполнена' }, 'the opened machine runs');
    await closeBox(saved);
    same(await tape(saved), '10000', 'and adds one from there');
    same([q.errors, saved.errors], [[], []], 'no script error on the whole road');
    await saved.close();
    await q.close();
  }

  // A save in Windows-1251 that cannot hold a character of the task asks
  // first, as the window does; Cancel writes nothing.
  {
    const q = await browser.page(url);
    const dir = join(work, 'downloads-lost');
    await q.downloadsTo(dir);
    const alphabet = async (symbols, blank) => {
      await q.key('Alt+a');
      await q.waitFor(`document.getElementById('DAlphabet').open`);
      await q.key('Control+a');
      await q.type(symbols);
      await q.key('Tab');
      await q.key('Control+a');
      if (blank) await q.type(blank); else await q.key('Delete');
      await q.key('Enter');
      await q.waitFor(`!document.getElementById('DAlphabet').open`);
    };
    await alphabet('□ a b', '□');
    await q.key('Alt+1');
    await q.type('Лента □');
    await alphabet('0 1', '');
    same(await q.eval(`document.getElementById('MemoDano').value`), 'Лента □', 'the task keeps □ over «0 1»');
    await q.key('Control+s');
    await q.waitFor(`document.getElementById('SaveChangesBox').open`);
    same(await q.eval(`[document.getElementById('SaveChangesText').textContent, document.getElementById('DontSaveButton').hidden]`),
      ['Машина над «0» и «1» сохраняется в кодировке Windows-1251, а в ней нет символа «□» из условия задачи или комментариев: такие символы будут записаны в файл как «?». Сохранить?', true],
      'Save asks before □ is lost, with Save and Cancel');
    await q.screenshot(join(work, 'save-loses.png'));
    await q.key('Escape');
    await new Promise((r) => setTimeout(r, 300));
    const file = join(dir, 'машина.vx0');
    same([existsSync(file), await q.eval(`document.title.includes('*')`)], [false, true], 'Cancel writes nothing and the machine stays unsaved');
    // Asked again before New: the answer Cancel there keeps the machine too.
    await q.key('Alt+n');
    await q.waitFor(`document.getElementById('SaveChangesBox').open`);
    await q.key('Enter');
    await q.waitFor(`document.getElementById('SaveChangesText').textContent.includes('Windows-1251')`);
    await q.click('#CancelButton');
    await new Promise((r) => setTimeout(r, 300));
    same([existsSync(file), await q.eval(`document.getElementById('MemoDano').value`)], [false, 'Лента □'], 'Cancel of the second question keeps the machine, unwritten');
    await q.key('Control+s');
    await q.waitFor(`document.getElementById('SaveChangesBox').open`);
    await q.key('Enter');
    for (let i = 0; i < 100 && !existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
    check(existsSync(file), 'Save after the question writes the file');
    const opened = await browser.page(url);
    await opened.key('Control+o');
    await opened.choose([file]);
    await opened.waitFor(`document.getElementById('MemoDano').value !== ''`);
    // The first revision keeps the task as lines, each ended.
    same(await opened.eval(`document.getElementById('MemoDano').value.trimEnd()`), 'Лента ?', 'with □ written as «?»');
    await opened.close();
    same(q.errors, [], 'no script error in the question');
    await q.close();
  }

  // The run cases marked for the page (tests/exec/cases/run-cases.json), each
  // in a page of its own, with the keys: what the native run and the window
  // leave, the page leaves.
  {
    const table = JSON.parse(readFileSync(join(source, 'tests/exec/cases/run-cases.json'), 'utf8'));
    const keys = { run: 'F9', instant: 'Control+r', step: 'F8', stepback: 'Control+Backspace', stop: 'Control+F2', return: 'Control+F3' };
    const setStates = async (q, n) => q.eval(`(() => { const e = document.getElementById('StateCount'); e.value = '${n}'; e.dispatchEvent(new Event('change')); })()`);
    for (const c of table.cases.filter((c) => c.page)) {
      const q = await browser.page(url);
      await q.key('Alt+s');
      await q.key('ArrowUp');
      await setStates(q, c.states ?? 4);
      for (const [s, y, text] of c.program) await typeCell(q, s, y, text);
      if (c.statesAfter) await setStates(q, c.statesAfter);
      for (const [i, ch] of [...(c.tape ?? '')].entries()) {
        if (ch === '.') continue;
        await q.click(`#SGLenta td[data-cell="${(c.at ?? 0) + i}"]`);
        await q.key(ch);
      }
      await q.click(`#SGLenta td[data-cell="${c.start ?? 9}"]`);
      await q.key('Alt+h');
      for (const [s, y] of c.marks ?? []) {
        await q.click(`#SGProg td[data-state="${s}"][data-symbol="${y}"]`);
        await q.key('Alt+m');
      }
      let n = 0;
      for (const step of c.do) {
        ++n;
        await q.key(keys[step.command]);
        // The run's end: no run going on, and each box it shows read and closed.
        await q.waitFor(`!document.getElementById('TBRun').disabled || document.getElementById('MessageBox').open`);
        const shown = [];
        for (;;) {
          await new Promise((r) => setTimeout(r, 150));
          if (!(await boxOpen(q))) break;
          shown.push(await q.eval(`document.getElementById('MessageText').textContent`));
          // The next box of the run, if any, opens as this one closes.
          await q.key('Enter');
        }
        const what = `${c.name}, command ${n} (${step.command})`;
        if (step.messages) same(shown, step.messages, `${what}: the messages`);
        if (step.tape !== undefined) {
          const written = (await tape(q)).replace(/ /g, '.');
          same(written, step.tape, `${what}: the tape`);
        }
        if (step.head !== undefined)
          same(await q.eval(`Number(document.querySelector('#SGLenta td.head').dataset.cell)`), step.head, `${what}: the head`);
        if (step.steps !== undefined)
          same(await q.eval(`document.getElementById('Status2').textContent`), step.steps ? `шаг: ${step.steps}` : '', `${what}: the steps`);
        if (step.open !== undefined)
          same(await q.eval(`!document.getElementById('TBStop').disabled`), step.open, `${what}: the run open`);
        for (const [s, y, text] of step.cells ?? []) same((await cells(q))[y][s], text, `${what}: cell Q${s}/${y}`);
      }
      same(q.errors, [], `no script error in the case ${c.name}`);
      await q.close();
    }
  }

  // The commands' hints, keys and the names of their actions are the
  // window's: its hints, its keys where it has them, its names of edits.
  {
    const q = await browser.page(url);
    const attrs = (id) => q.eval(`[document.getElementById('${id}').title, document.getElementById('${id}').getAttribute('aria-keyshortcuts')]`);
    same(await attrs('TBRunInstant'), ['Выполнить без показа (Ctrl+R)', 'Control+R'], 'Run without showing as the window has it');
    same(await attrs('TBStepBack'), ['Шаг назад (Ctrl+Backspace)', 'Control+Backspace'], 'Step back as the window has it');
    same(await attrs('TBRedo'), ['Повторить (Ctrl+Y)', 'Control+Y Control+Shift+Z'], 'Redo as the window has it');
    same(await attrs('TBSetStart'), ['Указать стартовую ячейку на ленте (Alt+H)', 'Alt+H'], 'the start cell in the window\'s words');
    same(await attrs('TBSetPause'), ['Поставить остановочную метку (Alt+M)', 'Alt+M'], 'the stop mark in the window\'s words');
    const undoTitle = () => q.eval(`document.getElementById('TBUndo').title`);
    await q.key('Alt+2');
    await q.key('ArrowRight');
    await q.key('Alt+h');
    same(await undoTitle(), 'Отменить: выбор стартовой ячейки (Ctrl+Z)', 'the start cell\'s action has the window\'s name');
    // A stop mark goes only on a command.
    await typeCell(q, 1, 0, '1>1');
    await q.key('Alt+m');
    same(await undoTitle(), 'Отменить: остановочная метка (Ctrl+Z)', 'the stop mark\'s action has the window\'s name');
    // Something on the tape to clear.
    await q.key('Alt+2');
    await q.type('1');
    same(await undoTitle(), 'Отменить: ввод на ленте (Ctrl+Z)', 'typing on the tape has the window\'s name');
    await q.key('Alt+c');
    same(await undoTitle(), 'Отменить: очистка ленты (Ctrl+Z)', 'the clear of the tape has the window\'s name');
    await q.key('Alt+1');
    await q.type('x');
    same(await undoTitle(), 'Отменить: ввод условия задачи (Ctrl+Z)', 'typing the task has the window\'s name');
    await q.key('Alt+4');
    await q.type('y');
    same(await undoTitle(), 'Отменить: ввод комментария (Ctrl+Z)', 'typing the comments has the window\'s name');
    same(q.errors, [], 'no script error');
    await q.close();
  }

  // Every control has a name, and a key.
  {
    const unnamed = await p.eval(`[...document.querySelectorAll('button, select, input:not([type=file]), textarea')]
      .filter(e => !e.closest('dialog')).filter(e => !(e.getAttribute('aria-label') || e.labels?.length || e.textContent.trim()))
      .map(e => e.id)`);
    same(unnamed, [], 'every control has a name');
    const keyless = await p.eval(`[...document.querySelectorAll('header button, header select, main button, main input, main textarea')]
      .filter(e => !e.getAttribute('aria-keyshortcuts') && !e.closest('td')).map(e => e.id)`);
    same(keyless, [], 'every control has a key');
  }
  same(p.errors, [], 'no script error on the page');
} catch (e) {
  console.log('FAIL ' + (e.stack || e));
  failures++;
} finally {
  clearTimeout(timer);
  browser.close();
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
