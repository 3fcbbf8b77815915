#!/usr/bin/env python3
"""Serves a folder of static files on 127.0.0.1 as a real web server does: HTTP/1.1 with
kept-alive connections, the types browsers check (application/wasm for the streaming
compile), validators so that a browser asks again cheaply, and each text or program file
compressed as the browser asks: brotli where it asks for br (when Python has the brotli
module), otherwise gzip. A file's precompressed copy beside it (FILE.br, FILE.gz) is sent as
it is; the others are compressed once and kept.

    python3 scripts/serve.py FOLDER [PORT]    PORT 0 takes a free one; the first line out
                                              is the address
"""

import email.utils
import functools
import gzip
import http.server
import os
import sys
import threading

try:
    import brotli
except ImportError:
    brotli = None

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
    ".gz": "application/gzip",
}
# The types worth compressing: images are compressed already.
COMPRESSIBLE = {".html", ".js", ".mjs", ".css", ".wasm", ".webmanifest", ".json", ".svg", ".txt"}


def accepted(header):
    """The content codings an Accept-Encoding header accepts (those not given q=0)."""
    codings = set()
    for part in header.split(","):
        name, _, parameters = part.strip().partition(";")
        quality = parameters.strip()
        if quality.replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            continue
        if name:
            codings.add(name.strip().lower())
    return codings


class Compressed:
    """Each file's compressed bodies, made once for each version of the file."""

    def __init__(self):
        self.lock = threading.Lock()
        self.kept = {}

    def body(self, path, coding, stat):
        """The file compressed by the coding, or None where it cannot be had."""
        # A precompressed copy that is not older than the file goes as it is.
        suffix = {"br": ".br", "gzip": ".gz"}[coding]
        try:
            if os.stat(path + suffix).st_mtime >= stat.st_mtime:
                with open(path + suffix, "rb") as copy:
                    return copy.read()
        except OSError:
            pass
        if coding == "br" and brotli is None:
            return None
        key = (path, coding, stat.st_mtime_ns, stat.st_size)
        with self.lock:
            if key in self.kept:
                return self.kept[key]
        with open(path, "rb") as source:
            data = source.read()
        body = brotli.compress(data, quality=11) if coding == "br" else gzip.compress(data, 9, mtime=0)
        with self.lock:
            self.kept[key] = body
        return body


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    compressed = Compressed()

    def log_message(self, format, *args):
        pass

    def do_HEAD(self):
        self.send(head_only=True)

    def do_GET(self):
        self.send(head_only=False)

    def send(self, head_only):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                self.send_response(301)
                self.send_header("Location", self.path.split("?")[0] + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            path = os.path.join(path, "index.html")
        try:
            stat = os.stat(path)
        except OSError:
            stat = None
        if stat is None or not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        extension = os.path.splitext(path)[1].lower()
        coding = None
        body = None
        if extension in COMPRESSIBLE:
            codings = accepted(self.headers.get("Accept-Encoding", ""))
            for coding in [each for each in ("br", "gzip") if each in codings]:
                body = self.compressed.body(path, coding, stat)
                if body is not None:
                    break
            else:
                coding = None
        tag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-" + coding if coding else "")
        if tag in [each.strip() for each in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return
        if body is None:
            with open(path, "rb") as source:
                body = source.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("ETag", tag)
        # Kept, but asked about again on each use: a new build shows at once.
        self.send_header("Cache-Control", "no-cache")
        if extension in COMPRESSIBLE:
            self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)
        self.end_headers()
        if not head_only:
            self.wfile.write(body)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: python3 scripts/serve.py FOLDER [PORT]")
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(Handler, directory=folder))
    server.daemon_threads = True
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
