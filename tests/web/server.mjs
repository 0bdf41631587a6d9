// A small static server for the web build, bound to 127.0.0.1 only, serving
// as any static host of the page should: the Brotli or gzip twin a build
// wrote (NAME.br, NAME.gz) to a browser that takes it, with Content-Encoding
// and Vary; the real type of each file (application/wasm for the program);
// an ETag on everything and "no-cache", since the page's files keep their
// names from build to build, so a browser revalidates and gets 304 when
// nothing changed.
// Run alone (`node server.mjs DIR [PORT]`) it serves until stopped.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

// The twins a request may get, best first.
const encodings = [['br', '.br'], ['gzip', '.gz']];

const accepts = (header, coding) =>
  (header || '').split(',').some((part) => {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return name.trim() === coding && (!q || Number(q.slice(2)) > 0);
  });

async function fileOrNull(path) {
  try {
    return (await stat(path)).isFile() ? path : null;
  } catch {
    return null;
  }
}

// Resolves with { server, url, stats, use, close } once listening. stats
// counts the bytes of every answer's body (bytesSent) and of everything
// written, headers too (wireBytes(), for the transfer figures), and logs
// each answer ({ path, status, encoding, bytes, wireBefore: the wire bytes
// when the request came });
// use(dir) serves another folder from then on (a new build on the same
// address); close() drops every connection at once (the network gone).
export function serve(dir, port = 0) {
  let root = resolve(dir);
  const stats = { bytesSent: 0, requests: [], log: [] };
  const server = createServer(async (req, res) => {
    const wireBefore = stats.wireBytes();
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    const answer = (status, headers, body) => {
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      const bytes = req.method === 'HEAD' || !body ? 0 : body.length;
      stats.bytesSent += bytes;
      stats.log.push({ path, status, encoding: headers['Content-Encoding'] || null, bytes, wireBefore });
      if (status === 200) stats.requests.push(path);
    };
    if (file !== root && !file.startsWith(root + sep)) { answer(403, {}, null); return; }
    if (!(await fileOrNull(file))) { answer(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found')); return; }
    let sent = file;
    let coding = null;
    let twins = false;
    for (const [name, suffix] of encodings) {
      const twin = await fileOrNull(file + suffix);
      if (!twin) continue;
      twins = true;
      if (!coding && accepts(req.headers['accept-encoding'], name)) { sent = twin; coding = name; }
    }
    const body = await readFile(sent);
    const etag = `"${createHash('sha256').update(body).digest('hex').slice(0, 24)}${coding ? `-${coding}` : ''}"`;
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                      ETag: etag, 'X-Content-Type-Options': 'nosniff' };
    if (twins) headers.Vary = 'Accept-Encoding';
    if (coding) headers['Content-Encoding'] = coding;
    const known = (req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (known.includes(etag)) { answer(304, headers, null); return; }
    headers['Content-Length'] = body.length;
    answer(200, headers, body);
  });
  // Everything written to the sockets, headers included: the bytes on the wire.
  const sockets = new Set();
  server.on('connection', (socket) => sockets.add(socket));
  stats.wireBytes = () => [...sockets].reduce((n, s) => n + s.bytesWritten, 0);
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok({
      server, stats, url: `http://127.0.0.1:${server.address().port}/`,
      use: (next) => { root = resolve(next); },
      close: () => new Promise((done) => { server.close(() => done()); server.closeAllConnections(); }),
    }));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build/web';
  const { url } = await serve(dir, Number(process.argv[3] || 8080));
  console.log(`Quenbo is served at ${url} (Ctrl+C stops)`);
}
