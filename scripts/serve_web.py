#!/usr/bin/env python3
"""Serves the browser build's site folder on 127.0.0.1 with the MIME types the page needs
(application/wasm for the game, so the browser compiles it while it downloads).

  scripts/serve_web.py [--port N] [--quiet] [DIR]     (DIR defaults to build/web/site)

Port 8080 unless told otherwise; when it is taken, a free one. The first line on standard
output is the address, e.g. "Serving build/web/site at http://127.0.0.1:8080/".
Every answer says "no-cache": the browser revalidates (a cheap 304 when nothing changed), so a
new build is never hidden behind an old copy; the service worker keeps the offline copy. The page
is served cross-origin isolated (COOP/COEP), which gives the game a 5 us clock in Chromium in place
of 100 us, so its --stats frame times mean something; the game needs nothing else from it.
"""

import argparse
import errno
import functools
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
}


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    quiet = False

    def end_headers(self):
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
    args = parser.parse_args()

    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve_web: no index.html in {args.dir}: build the page first (scripts/build.sh web)")

    Handler.quiet = args.quiet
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
