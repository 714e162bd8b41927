#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 with the headers a threaded page needs.

usage: web_serve.py FOLDER [PORT]   (PORT 0 picks a free one; the address is printed on stdout)

SharedArrayBuffer (the game's threads) is only given to a cross-origin isolated page, so every
answer carries Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy. Nothing is cached, so a
rebuilt page is the one loaded. Only the folder's own files are served (http.server's path rules).

/time is the page's network clock: an empty answer whose Date header is the time. A page reads the
Date header of another origin's answer only when that answer allows the page
(Access-Control-Allow-Origin) and exposes the header (Access-Control-Expose-Headers: Date); this one
does both, so one server can also be the clock of pages served from elsewhere.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        if not self.is_time():
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def is_time(self):
        return self.path.split("?", 1)[0] == "/time"

    def answer_time(self, status):
        # send_response adds the Date header.
        self.send_response(status)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Expose-Headers", "Date")
        self.send_header("Access-Control-Allow-Methods", "GET, HEAD, OPTIONS")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        if self.is_time():
            self.answer_time(204)
        else:
            super().do_GET()

    def do_HEAD(self):
        if self.is_time():
            self.answer_time(204)
        else:
            super().do_HEAD()

    def do_OPTIONS(self):
        if self.is_time():
            self.answer_time(204)
        else:
            self.send_error(405)

    def log_message(self, format, *args):
        if "-v" in sys.argv:
            super().log_message(format, *args)


def main():
    args = [a for a in sys.argv[1:] if a != "-v"]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    folder = args[0]
    port = int(args[1]) if len(args) > 1 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
