#!/usr/bin/env python3
"""Serves the web page's folder as the page wants to be served.

Python's own static file server, with three additions:
  - a file's brotli (.br) or gzip (.gz) copy, made at build time, is sent in its place with
    its Content-Encoding when the browser takes that encoding (Vary: Accept-Encoding);
  - cache lifetimes: names that carry their content's hash (skyswing.0123456789ab.wasm) are
    kept a year and never revalidated; everything else (index.html, the manifest, the
    service worker) is revalidated on every load, so a new build shows at once;
  - only files inside the folder are served: the request path is resolved as Python's server
    does (no "..", no drive or root), and the real path, symbolic links followed, must still
    lie inside the folder; the precompressed copies themselves are not asked for by name.

Usage: web-server.py [--bind ADDRESS] [--port PORT] DIR
Prints "serving http://ADDRESS:PORT/" once it listens (PORT 0 picks a free one).
"""

import argparse
import functools
import http.server
import os
import re
import sys

# Twelve hex digits between the name and its extension: the build's content hash.
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z0-9]+$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
YEAR = 365 * 24 * 3600


def accepted(header):
    """The encodings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        q = 1.0
        for f in fields[1:]:
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name)
    return taken


class PageHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # one connection for all the page's files
    extensions_map = {
        ".html": "text/html; charset=utf-8",
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def inside(self, path):
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        return real == root or real.startswith(root + os.sep)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        name = os.path.basename(path)
        if not self.inside(path) or name.endswith((".br", ".gz")) or not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        sent, encoding = path, None
        taken = accepted(self.headers.get("Accept-Encoding"))
        for enc, suffix in ENCODINGS:
            if enc in taken and os.path.isfile(path + suffix) and self.inside(path + suffix):
                sent, encoding = path + suffix, enc
                break
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            st = os.fstat(f.fileno())
            size = st.st_size
            # A revalidation of an unchanged file costs a 304 and no body.
            etag = f'"{st.st_mtime_ns:x}-{size:x}-{encoding or "identity"}"'
            if etag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
                f.close()
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("ETag", etag)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(size))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            if HASHED.search(name):
                self.send_header("Cache-Control", f"public, max-age={YEAR}, immutable")
            else:
                self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None

    def log_message(self, format, *args):
        if os.environ.get("SKY_WEB_QUIET") != "1":
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serves the web page's folder.")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("dir")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        print(f"web-server.py: {args.dir} has no index.html: build the page first", file=sys.stderr)
        return 1
    handler = functools.partial(PageHandler, directory=os.path.realpath(args.dir))
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        host, port = server.server_address[:2]
        print(f"serving http://{host}:{port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
