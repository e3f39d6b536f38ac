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
  return Uint8Array.from(s, (c) => c.charCodeAt(0));
}

export async function linkOf(file: Uint8Array, base: string): Promise<string> {
  return base + kPrefix + base64url(await through(file, new CompressionStream('deflate-raw')));
}

export const isLink = (hash: string) => hash.startsWith(kPrefix);

// The file of a link's fragment, unpacked no further than `limit` bytes: a
// small link may unpack to gigabytes. 'damaged' when it does not unpack.
export async function machineOfLink(hash: string, limit: number): Promise<Uint8Array | 'damaged' | 'large'> {
  let reader: ReadableStreamDefaultReader<Uint8Array> | null = null;
  try {
    const packed = unbase64url(hash.slice(kPrefix.length));
    reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const parts: Uint8Array[] = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        void reader.cancel().catch(() => {});
        return 'large';
      }
      parts.push(value);
    }
    const file = new Uint8Array(size);
    let at = 0;
    for (const part of parts) { file.set(part, at); at += part.length; }
    return file;
  } catch {
    void reader?.cancel().catch(() => {});
    return 'damaged';
  }
}
