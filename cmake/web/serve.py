#!/usr/bin/env python3
"""Serves the web build's site (build/web/site): a small static server on
localhost with the types browsers insist on (WebAssembly, the manifest), the
precompressed copy of a file (FILE.gz, with Content-Encoding: gzip) to a
browser that accepts gzip, and revalidation on every request, so a rebuilt
page is always the one loaded and the service worker sees a new build."""
import argparse, functools, http.server, os, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream',
                      '.txt': 'text/plain; charset=utf-8', '.html': 'text/html; charset=utf-8'}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if accepts and os.path.isfile(path) and os.path.isfile(path + '.gz'):
            try:
                f = open(path + '.gz', 'rb')
            except OSError:
                return super().send_head()
            st = os.fstat(f.fileno())
            self.send_response(200)
            self.send_header('Content-Type', self.guess_type(path))
            self.send_header('Content-Encoding', 'gzip')
            self.send_header('Content-Length', str(st.st_size))
            self.send_header('Last-Modified', self.date_time_string(int(st.st_mtime)))
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        # Every file may differ between builds; the service worker keeps them offline.
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('Vary', 'Accept-Encoding')
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)

def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument('--port', type=int, default=8080)
    p.add_argument('--dir', default='build/web/site')
    p.add_argument('--bind', default='127.0.0.1')
    p.add_argument('--quiet', action='store_true')
    a = p.parse_args()
    handler = functools.partial(Handler, directory=a.dir)
    try:
        server = http.server.ThreadingHTTPServer((a.bind, a.port), handler)
    except OSError as e:
        sys.exit(f'serve: cannot listen on {a.bind}:{a.port}: {e.strerror} (choose another with --port)')
    server.verbose = not a.quiet
    print(f'serve: http://localhost:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass

if __name__ == '__main__':
    main()
