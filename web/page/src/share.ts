// A machine in the address's fragment: its file, deflated by the browser's
// CompressionStream and written in base64url. Nothing leaves the page.
const kPrefix = '#m=';

async function through(bytes: Uint8Array, stream: CompressionStream | DecompressionStream): Promise<Uint8Array> {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

function base64url(bytes: Uint8Array): string {
  let s = '';
  for (const b of bytes) s += String.fromCharCode(b);
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function unbase64url(text: string): Uint8Array {
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

export async function linkOf(file: Uint8Array, base: string): Promise<string> {
  return base + kPrefix + base64url(await through(file, new CompressionStream('deflate-raw')));
}

export const isLink = (hash: string) => hash.startsWith(kPrefix);

// The file of a link's fragment, unpacked no further than `limit` bytes: a
// small link may unpack to gigabytes. The packed bytes go in by the
// kilobyte, and deflate makes at most about a megabyte of one, so that no
// more than that is ever unpacked ahead of the limit. 'damaged' when the
// fragment does not unpack.
const kPackedChunk = 1024;
export async function machineOfLink(hash: string, limit: number): Promise<Uint8Array | 'damaged' | 'large'> {
  let packed: Uint8Array;
  try {
    packed = unbase64url(hash.slice(kPrefix.length));
  } catch {
    return 'damaged';
  }
  const stream = new DecompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  let stopped = false;
  const feeding = (async () => {
    for (let at = 0; at < packed.length && !stopped; at += kPackedChunk) {
      await writer.ready;
      await writer.write(packed.subarray(at, at + kPackedChunk));
    }
    if (!stopped) await writer.close();
  })();
  feeding.catch(() => {});
  const parts: Uint8Array[] = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        stopped = true;
        void reader.cancel().catch(() => {});
        return 'large';
      }
      parts.push(value);
    }
    await feeding;
  } catch {
    stopped = true;
    void reader.cancel().catch(() => {});
    return 'damaged';
  }
  const file = new Uint8Array(size);
  let at = 0;
  for (const part of parts) { file.set(part, at); at += part.length; }
  return file;
}
