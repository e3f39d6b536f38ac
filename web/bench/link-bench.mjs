// Machines from links: for each link, a fresh headless Chromium opens the
// page with it; prints the time from navigation to the page ready for keys,
// the longest task that held the page meanwhile, the tab's peak memory
// (the renderer's VmHWM) and what the page said. Asserts nothing.
//   node link-bench.mjs TURING.HTML SOURCE-DIR WORK-DIR
// The links: none; a machine of 100,000 states, every cell a command; the
// increment's model followed by 60 MiB, 256 MiB and 1 GiB of spaces; a damaged one.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import zlib from 'node:zlib';
import { launch } from '../tests/cdp.mjs';

const [pageFile, source, work] = process.argv.slice(2);
const url = 'file://' + pageFile;

const b64 = (bytes) => Buffer.from(bytes).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
const model = readFileSync(join(source, 'examples/increment-model.vx0'));
const n = 100000;
const program = [];
for (let y = 0; y < 2; ++y) for (let c = 0; c < n; ++c) program.push(c === 0 ? '!!' : y === 0 ? `1>${c % n}` : `0<${(c * 7) % n}`);
const states = Buffer.from(model.toString('latin1').replace(/ 2 !! 1!0 !! 0<1\s*$/, ` ${n} ${program.join(' ')} `), 'latin1');
async function spaces(mib) {
  const d = zlib.createDeflateRaw({ level: 9 });
  const parts = [];
  d.on('data', (x) => parts.push(x));
  const done = new Promise((r) => d.on('end', r));
  d.write(model);
  const chunk = Buffer.alloc(1 << 20, 0x20);
  for (let i = 0; i < mib; ++i) d.write(chunk);
  d.end();
  await done;
  return '#m=' + b64(Buffer.concat(parts));
}
const links = [
  ['none', ''],
  ['100,000 states', '#m=' + b64(zlib.deflateRawSync(states, { level: 9 }))],
  ['60 MiB spaces', await spaces(60)],
  ['256 MiB spaces', await spaces(256)],
  ['1 GiB spaces', await spaces(1024)],
  ['damaged', '#m=!!!***'],
];

// The renderers' peak resident memory, in MB: the tab's own process among them.
async function rendererPeakMb(browser) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  let peak = 0;
  for (const p of processInfo.filter((p) => p.type === 'renderer')) {
    try {
      const m = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${p.id}/status`, 'utf8'));
      if (m) peak = Math.max(peak, Number(m[1]) / 1024);
    } catch {}
  }
  return peak;
}

const row = (...cells) => console.log(cells.map((c, i) => String(c).padEnd(i ? 12 : 16)).join(''));
row('link', 'characters', 'ready ms', 'longest ms', 'peak MB', 'said');
for (const [name, hash] of links) {
  const browser = await launch(join(work, 'profile-' + name.replace(/\W/g, '')));
  try {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const send = (method, params = {}) => browser.send(method, params, sessionId);
    let crashed = false;
    browser.listeners.push((m) => { if (m.sessionId === sessionId && m.method === 'Inspector.targetCrashed') crashed = true; });
    await send('Inspector.enable');
    await send('Runtime.enable');
    // Long tasks seen from the first script on.
    await send('Page.addScriptToEvaluateOnNewDocument', { source: `window.__longest = 0;
      new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__longest = Math.max(window.__longest, e.duration); })
        .observe({ type: 'longtask', buffered: true });` });
    await send('Page.enable');
    const began = Date.now();
    await send('Page.navigate', { url: url + hash });
    const evaluate = async (expression) => {
      const r = await send('Runtime.evaluate', { expression, returnByValue: true });
      return r.result?.value;
    };
    let ready = false, said = '';
    const until = Date.now() + 120000;
    while (!crashed && Date.now() < until) {
      try {
        ready = await Promise.race([evaluate(`document.documentElement.dataset.ready === 'true'`),
          new Promise((r) => setTimeout(() => r(false), 2000))]);
      } catch { ready = false; }
      if (ready) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    const took = Date.now() - began;
    if (ready && !crashed) {
      said = await evaluate(`document.getElementById('MessageBox').open ? document.getElementById('MessageText').textContent
        : document.getElementById('StateCount').value + ' states'`);
    } else said = crashed ? 'the tab crashed' : 'no answer in 120 s';
    const longest = ready && !crashed ? Math.round(await evaluate('window.__longest')) : '-';
    row(name, hash.length, took, longest, (await rendererPeakMb(browser)).toFixed(0), said);
  } finally {
    browser.close();
  }
}
