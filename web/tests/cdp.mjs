// A small driver of headless Chromium over the DevTools protocol: pages,
// real key and mouse events, file choosers, downloads, screenshots.
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

// Node 22 has a WebSocket of its own (Node 20 behind a flag); Debian 12's
// Node 18 has none, and Debian's node-ws gives one.
const Socket = globalThis.WebSocket ?? createRequire(import.meta.url)('/usr/share/nodejs/ws').WebSocket;

export async function launch(profile) {
  mkdirSync(profile, { recursive: true });
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    '--window-size=1200,900', '--allow-file-access-from-files', 'about:blank'];
  // The sandbox needs a user other than root.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const proc = spawn(process.env.CHROMIUM || 'chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start: ' + text)), 30000);
    proc.stderr.on('data', (d) => {
      text += d;
      const m = /DevTools listening on (ws:\S+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on('exit', (code) => reject(new Error(`chromium ended (${code}): ${text}`)));
  });
  const browser = new Browser(proc, new Socket(url));
  await new Promise((resolve, reject) => { browser.ws.onopen = resolve; browser.ws.onerror = reject; });
  return browser;
}

class Browser {
  constructor(proc, ws) {
    this.proc = proc;
    this.ws = ws;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    ws.onmessage = (e) => {
      const m = JSON.parse(e.data);
      if (m.id && this.waiting.has(m.id)) {
        const { resolve, reject } = this.waiting.get(m.id);
        this.waiting.delete(m.id);
        if (m.error) reject(new Error(m.error.message)); else resolve(m.result);
      } else if (m.method) {
        for (const l of this.listeners) l(m);
      }
    };
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async page(url) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const p = new Page(this, sessionId, targetId);
    await p.send('Page.enable');
    await p.send('Runtime.enable');
    await p.send('Page.setInterceptFileChooserDialog', { enabled: true });
    await p.goto(url);
    return p;
  }
  close() {
    try { this.ws.close(); } catch {}
    this.proc.kill();
  }
}

const keyCodes = { Enter: 13, Escape: 27, Tab: 9, Backspace: 8, Delete: 46, ArrowLeft: 37, ArrowUp: 38,
  ArrowRight: 39, ArrowDown: 40, Home: 36, End: 35, F2: 113, F3: 114, F6: 117, F8: 119, F9: 120, ' ': 32,
  // Signs whose character code is another key's code (# is End, . is Delete): their keys on a US keyboard.
  '#': 51, $: 52, '%': 53, '&': 55, "'": 222, '(': 57, '-': 189, '.': 190 };

class Page {
  constructor(browser, sessionId, targetId) {
    this.b = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.errors = [];
    this.choosers = [];
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.exceptionThrown') this.errors.push(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text);
      if (m.method === 'Page.fileChooserOpened') this.choosers.push(m.params);
    });
  }
  send(method, params) { return this.b.send(method, params, this.sessionId); }
  async goto(url) {
    await this.send('Page.navigate', { url });
    await this.waitFor('document.documentElement.dataset.ready === "true"', 20000);
  }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }
  async waitFor(expression, ms = 10000) {
    const until = Date.now() + ms;
    for (;;) {
      let v;
      try { v = await this.eval(expression); } catch { v = false; }
      if (v) return v;
      if (Date.now() > until) throw new Error(`waited in vain for ${expression}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }
  // One key as a keyboard gives it: "a", ">", "Enter", "Control+z", "Alt+3".
  async key(combo) {
    const parts = combo.split('+');
    const key = parts.length > 1 && parts.at(-1) === '' ? '+' : parts.at(-1);
    const mods = parts.slice(0, -1);
    const modifiers = (mods.includes('Alt') ? 1 : 0) | (mods.includes('Control') ? 2 : 0) | (mods.includes('Shift') ? 8 : 0);
    const single = key.length === 1;
    const code = single ? (/[a-z]/i.test(key) ? 'Key' + key.toUpperCase() : /[0-9]/.test(key) ? 'Digit' + key : '') : key;
    const vk = keyCodes[key] ?? (single ? key.toUpperCase().charCodeAt(0) : 0);
    const text = key === 'Enter' && !modifiers ? '\r' : single && !(modifiers & 3) ? key : undefined;
    const base = { modifiers, key, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
    await this.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, unmodifiedText: text, ...base });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }
  async type(text) { for (const ch of text) await this.key(ch); }
  async click(selector) {
    const r = await this.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
      e.scrollIntoView({block: 'nearest', inline: 'nearest'}); const r = e.getBoundingClientRect();
      return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()`);
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: r.x, y: r.y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: r.x, y: r.y, button: 'left', buttons: 1, clickCount: 1 });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: r.x, y: r.y, button: 'left', buttons: 0, clickCount: 1 });
  }
  // The file chooser the last action opened gets these files.
  async choose(files) {
    const until = Date.now() + 5000;
    while (!this.choosers.length) {
      if (Date.now() > until) throw new Error('no file chooser opened');
      await new Promise((r) => setTimeout(r, 20));
    }
    const c = this.choosers.shift();
    await this.send('DOM.setFileInputFiles', { files, backendNodeId: c.backendNodeId });
  }
  async downloadsTo(dir) {
    await this.b.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, eventsEnabled: true });
  }
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(file, Buffer.from(data, 'base64'));
  }
  async close() { await this.b.send('Target.closeTarget', { targetId: this.targetId }); }
}
