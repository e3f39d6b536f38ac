// Machines from links: for each link, a fresh headless Chromium opens the
// page with it; prints the time from navigation to the page ready for keys,
// the longest task that held the page meanwhile, the tab's peak memory
// (the renderer's VmHWM) and what the page said. Asserts nothing.
//   node link-bench.mjs TURING.HTML WORK-DIR NAME=LINK-FILE...
// A LINK-FILE holds the fragment ("#m=...").
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from '../tests/cdp.mjs';

const [pageFile, work, ...links] = process.argv.slice(2);
const url = 'file://' + pageFile;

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

const row = (...cells) => console.log(cells.map((c, i) => String(c).padEnd(i ? 14 : 16)).join(''));
row('link', 'characters', 'ready ms', 'longest ms', 'peak MB', 'said');
for (const spec of links) {
  const [name, file] = spec.split('=');
  const hash = readFileSync(file, 'utf8').trim();
  const browser = await launch(join(work, 'profile-' + name));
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
      if (ready) {
        // A load that goes on after the page is ready ends with a message or the machine drawn.
        const settled = await evaluate(`document.getElementById('MessageBox').open || !document.documentElement.dataset.loading`);
        if (settled) break;
      }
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
