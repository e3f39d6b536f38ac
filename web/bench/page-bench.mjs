// The page's figures beside the native engine's, in one run: the file's
// size, its load time in headless Chromium, the engine's speed in the page
// (the binary counter with loop detection, as engine_speed_bench runs it),
// the run at speed 0 and the instant run from the keys, and how soon Pause
// suspends an instant run. Prints a table; asserts nothing.
//   node page-bench.mjs TURING.HTML ENGINE_SPEED_BENCH WORK-DIR
import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from '../tests/cdp.mjs';

const [pageFile, nativeBench, work] = process.argv.slice(2);
const steps = 200_000_000;
const url = 'file://' + pageFile;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const native = Number(execFileSync(nativeBench, [String(steps)], { encoding: 'utf8' }));

const browser = await launch(join(work, 'profile'));
try {
  // Load: from the start of navigation to the machine drawn and ready for keys.
  const loads = [];
  let p;
  for (let i = 0; i < 5; ++i) {
    p = await browser.page(url);
    loads.push(await p.eval('Number(document.documentElement.dataset.readyMs)'));
    if (i < 4) await p.close();
  }
  // The engine of the page: a module of its own in the page, the counter
  // of tests/support/KnownMachines.h, one run of 200 million steps.
  const { best: page, back } = await p.eval(`(async () => {
    const M = await TuringModule();
    const call = (name, ...args) => JSON.parse(M.ccall(name, 'string', args.map(a => typeof a === 'number' ? 'number' : 'string'), args));
    // A page from before the run went through exec/ has no tm_instant: only the figures from the keys.
    if (!M._tm_instant) return { best: -1, back: -1 };
    call('tm_new');
    call('tm_set_states', 5, '');
    const counter = [[1, 1, '0<2'], [1, 0, '1>3'], [2, 1, '1<1'], [2, 0, '1<1'], [3, 1, '1>4'], [3, 0, '0<1'], [4, 0, '0>3'], [4, 1, '1>3']];
    for (const [s, y, t] of counter) { call('tm_set_cell_text', s, y, t); call('tm_leave_cell', s, y, ''); }
    call('tm_set_start', 900, '');
    // The instant run in the page's slices, until it has made the steps; then Pause.
    let best = 0, back = 0;
    for (let run = 0; run < 3; ++run) {
      const t0 = performance.now();
      let a = call('tm_instant');
      while (a.going && !(a.steps >= ${steps})) a = call('tm_instant_slice');
      const took = (performance.now() - t0) / 1000;
      if (!a.going) return -1;
      call('tm_pause');
      while (call('tm_instant_slice').going) {}
      best = Math.max(best, a.steps / took);
      // A step back after the long run: the record's, as in the window.
      const b0 = performance.now();
      call('tm_step_back');
      back = Math.max(back, performance.now() - b0);
      call('tm_stop');
    }
    return { best, back };
  })()`);
  // A link of a 100-state machine, every cell a command: what "Поделиться" adds to the address.
  const linkChars = await p.eval(`(async () => {
    const M = await TuringModule();
    const call = (name, ...args) => JSON.parse(M.ccall(name, 'string', args.map(a => typeof a === 'number' ? 'number' : 'string'), args));
    call('tm_set_states', 101, '');
    let x = 12345;
    const next = () => (x = (x * 1103515245 + 12345) % 2147483648);
    for (let s = 1; s <= 100; ++s)
      for (let y = 0; y < 2; ++y) { call('tm_set_cell_text', s, y, '01'[next() % 2] + '<>!'[next() % 3] + (next() % 101)); call('tm_leave_cell', s, y, ''); }
    const at = M.ccall('tm_save', 'number', [], []);
    const file = M.HEAPU8.slice(at, at + M.ccall('tm_saved_size', 'number', [], []));
    const packed = new Uint8Array(await new Response(new Blob([file]).stream().pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer());
    return { file: file.length, fragment: 3 + Math.ceil(packed.length * 4 / 3) };
  })()`);
  // Pause of an instant run: from the key to the run shown suspended.
  await p.eval(`(() => { const e = document.getElementById('StateCount'); e.value = '5'; e.dispatchEvent(new Event('change')); })()`);
  const pauses = [];
  for (const [s, y, t] of [[1, 1, '0<2'], [1, 0, '1>3'], [2, 1, '1<1'], [2, 0, '1<1'], [3, 1, '1>4'], [3, 0, '0<1'], [4, 0, '0>3'], [4, 1, '1>3']]) {
    await p.click(`#SGProg td[data-state="${s}"][data-symbol="${y}"]`);
    await p.type(t);
    await p.key('Enter');
  }
  await p.click('#SGLenta td[data-cell="900"]');
  await p.key('Alt+h');
  for (let i = 0; i < 10; ++i) {
    await p.key('Control+r');
    await p.waitFor(`document.getElementById('TBPause').disabled === false`);
    await new Promise((r) => setTimeout(r, 100));
    const t0 = await p.eval('performance.now()');
    await p.key('F6');
    await p.waitFor(`document.getElementById('TBRunInstant').disabled === false`, 5000);
    pauses.push((await p.eval('performance.now()')) - t0);
    await p.key('Control+F2');
    // Stop tells the run's end, as the window's does.
    await new Promise((r) => setTimeout(r, 50));
    if (await p.eval(`document.getElementById('MessageBox').open`)) await p.key('Enter');
  }
  // The run at speed 0 and the instant run as the user meets them: 3 s of
  // each from the keys, the count read from the status bar after Pause.
  const rateOf = async (key) => {
    await p.key('Control+F3');
    const t0 = await p.eval('performance.now()');
    await p.key(key);
    await new Promise((r) => setTimeout(r, 3000));
    await p.key('F6');
    await p.waitFor(`document.getElementById('TBRun').disabled === false`, 5000);
    const took = ((await p.eval('performance.now()')) - t0) / 1000;
    const steps = Number((await p.eval(`document.getElementById('Status2').textContent`)).replace(/\D/g, ''));
    await p.key('Control+F2');
    if (await p.eval(`document.getElementById('MessageBox').open`)) await p.key('Enter');
    return steps / took;
  };
  await p.eval(`(() => { const e = document.getElementById('SpeedGroup'); e.value = '0'; e.dispatchEvent(new Event('change')); })()`);
  const speed0 = await rateOf('F9');
  const instantUi = await rateOf('Control+r');
  const size = statSync(pageFile).size;
  const row = (what, value) => console.log(`${what.padEnd(58)} ${value}`);
  row('turing.html', `${(size / 1024 / 1024).toFixed(2)} MiB (${size} bytes; aim under 1.5 MB)`);
  row('load to a machine ready for keys, median of 5', `${median(loads).toFixed(0)} ms (best ${Math.min(...loads).toFixed(0)} ms)`);
  row('native engine, loop detection on, one core', `${(native / 1e6).toFixed(1)} M steps/s`);
  row('the page\'s engine in Chromium, the same machine and steps', `${(page / 1e6).toFixed(1)} M steps/s (${(100 * page / native).toFixed(0)} % of native; aim >= 50 %)`);
  row('a 100-state machine in a link, every cell a command', `${linkChars.fragment} characters after the page's address (file ${linkChars.file} bytes; aim under 2,000 in all)`);
  row('a step back after the instant run\'s 200 million steps, worst of 3', `${back.toFixed(1)} ms`);
  row('the run at speed 0 from F9, 3 s, steps shown', `${Math.round(speed0)} steps/s`);
  row('the instant run from Ctrl+R, 3 s', `${(instantUi / 1e6).toFixed(1)} M steps/s`);
  row('instant run, Pause to suspended, median / worst of 10', `${median(pauses).toFixed(1)} / ${Math.max(...pauses).toFixed(1)} ms (aim <= 50 ms; as seen through the driver)`);
} finally {
  browser.close();
}
