// Builds the one file of the page: the template with its style, the module
// (its WebAssembly inside) and the front end bundled by esbuild, all inline,
// so that the page opens from disk, from any server and offline.
//   node build.mjs MODULE.js OUT.html
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [moduleFile, out] = process.argv.slice(2);
const bundle = (entry) =>
  execFileSync('esbuild', [join(here, 'src', entry), '--bundle', '--minify', '--format=iife', '--target=es2020'], {
    encoding: 'utf8',
  });
// Text inside a script element must not close it.
const inline = (text) => text.replace(/<\/(script)/gi, '<\\/$1');
const page = readFileSync(join(here, 'turing.html'), 'utf8')
  .replace('/*STYLE*/', () => readFileSync(join(here, 'style.css'), 'utf8'))
  .replace('/*MODULE*/', () => inline(readFileSync(moduleFile, 'utf8')))
  .replace('/*APP*/', () => inline(bundle('main.ts')));
writeFileSync(out, page);
