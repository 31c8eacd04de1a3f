#!/usr/bin/env python3
"""Serves the browser build's site folder on 127.0.0.1 with the MIME types the page needs
(application/wasm for the game, so the browser compiles it while it downloads).

  scripts/serve_web.py [--port N] [--quiet] [--tally] [DIR]     (DIR defaults to build/web/site)

Port 8080 unless told otherwise; when it is taken, a free one. The first line on standard
output is the address, e.g. "Serving build/web/site at http://127.0.0.1:8080/".
A file with a compressed copy beside it (name.br, name.gz; the build makes them) is sent as
that copy to a browser whose Accept-Encoding takes it, Brotli first, with Content-Encoding and
Vary: Accept-Encoding (which every answer for such a file carries, so a cache between keeps the
two apart); the others get the file itself.
--tally prints "sent N" on standard output after each answer: the bytes it wrote (headers and
body), what the browser received (bench/web_figures.mjs adds them up).
Every answer says "no-cache": the browser revalidates (a cheap 304 when nothing changed), so a
new build is never hidden behind an old copy; the service worker keeps the offline copy. The page
is served cross-origin isolated (COOP/COEP), which gives the game a 5 us clock in Chromium in place
of 100 us, so its --stats frame times mean something; the game needs nothing else from it.
"""

import argparse
import email.utils
import errno
import functools
import http
import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".ttf": "font/ttf",
}


# Content codings we keep copies for, best first: the copy's suffix beside the file.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted_codings(header):
    """The codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for item in (header or "").split(","):
        name, _, params = item.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class CountingWriter:
    """The connection's output stream, counting what goes through it."""

    def __init__(self, raw):
        self.raw = raw
        self.count = 0

    def write(self, data):
        n = self.raw.write(data)
        self.count += len(data) if n is None else n
        return n

    def flush(self):
        self.raw.flush()

    def __getattr__(self, name):
        return getattr(self.raw, name)


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    quiet = False
    tally = False

    def setup(self):
        super().setup()
        if self.tally:
            self.wfile = CountingWriter(self.wfile)

    def handle_one_request(self):
        super().handle_one_request()
        if self.tally and self.wfile.count:
            self.wfile.flush()
            print(f"sent {self.wfile.count}", flush=True)
            self.wfile.count = 0

    def send_head(self):
        path = self.translate_path(self.path)
        copies = [(c, path + s) for c, s in ENCODINGS if os.path.isfile(path + s)]
        self.vary = bool(copies) and os.path.isfile(path)
        if not self.vary:
            return super().send_head()
        taken = accepted_codings(self.headers.get("Accept-Encoding"))
        for coding, copy in copies:
            if coding in taken:
                return self.send_copy(path, copy, coding)
        return super().send_head()

    def send_copy(self, path, copy, coding):
        """send_head for a compressed copy: the original's type, the copy's bytes and time."""
        f = open(copy, "rb")
        try:
            fs = os.fstat(f.fileno())
            if self.headers.get("If-Modified-Since") and not self.headers.get("If-None-Match"):
                try:
                    since = email.utils.parsedate_to_datetime(self.headers["If-Modified-Since"])
                    if int(fs.st_mtime) <= since.timestamp():
                        self.send_response(http.HTTPStatus.NOT_MODIFIED)
                        self.end_headers()
                        f.close()
                        return None
                except (TypeError, IndexError, OverflowError, ValueError):
                    pass
            self.send_response(http.HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(fs.st_size))
            self.send_header("Last-Modified", self.date_time_string(fs.st_mtime))
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    def end_headers(self):
        if getattr(self, "vary", False):
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404, "No listing here")
        return None

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that stops a download (a page closed or reloaded, a download given up) is
        # no fault of the server's.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build on 127.0.0.1.")
    parser.add_argument("dir", nargs="?", default="build/web/site")
    parser.add_argument("--port", type=int, default=None,
                        help="port to listen on (default 8080, or a free one when it is taken; 0: any free)")
    parser.add_argument("--quiet", action="store_true", help="do not log requests")
    parser.add_argument("--tally", action="store_true",
                        help="print the bytes of each answer as it is sent")
    args = parser.parse_args()

    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve_web: no index.html in {args.dir}: build the page first (scripts/build.sh web)")

    Handler.quiet = args.quiet
    Handler.tally = args.tally
    handler = functools.partial(Handler, directory=args.dir)
    ports = [args.port] if args.port is not None else [8080, 0]
    for port in ports:
        try:
            server = Server(("127.0.0.1", port), handler)
            break
        except OSError as e:
            if e.errno != errno.EADDRINUSE or port == ports[-1]:
                sys.exit(f"serve_web: cannot listen on 127.0.0.1:{port}: {e.strerror}")
    print(f"Serving {args.dir} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
