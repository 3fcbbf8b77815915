#!/usr/bin/env python3
"""Serves a folder of static files as a real web server does: HTTP/1.1 with kept-alive
connections, the types browsers check (application/wasm for the streaming compile),
validators so that a browser asks again cheaply, and each text or program file compressed as
the browser asks: brotli where it asks for br (when Python has the brotli module), otherwise
gzip. A file's precompressed copy beside it (FILE.br, FILE.gz) is sent as it is; the others
are compressed once and kept, up to a size; files are sent from the disk as they are read,
never held whole. It serves the files inside the folder alone (a link out of it is not
followed) and answers a bad request with an error status.

    python3 scripts/serve.py [--lan] FOLDER [PORT]

PORT (8080 unless given; 0 takes a free one): the first line out is the address to open.
It listens on 127.0.0.1, this machine alone; with --lan, on every network of the machine,
and the address it gives is the machine's on its network, for others to type.
"""

import argparse
import email.utils
import functools
import gzip
import http.server
import os
import socket
import stat as stat_module
import sys
import threading
import urllib.parse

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
# The largest file compressed here and kept: a larger one without a precompressed copy goes
# as it is, rather than be read whole into memory.
COMPRESSED_AT_MOST = 16 * 1024 * 1024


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

    def body(self, source, path, coding, stat):
        """The open file compressed by the coding, or None where it is not compressed here."""
        if stat.st_size > COMPRESSED_AT_MOST or (coding == "br" and brotli is None):
            return None
        key = (path, coding, stat.st_mtime_ns, stat.st_size)
        with self.lock:
            if key in self.kept:
                return self.kept[key]
        data = source.read()
        body = brotli.compress(data, quality=11) if coding == "br" else gzip.compress(data, 9, mtime=0)
        with self.lock:
            self.kept[key] = body
        return body


class Refused(Exception):
    """A request answered with an error status."""

    def __init__(self, status):
        super().__init__(status)
        self.status = status


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # A client that takes nothing for a minute is let go, rather than hold a thread for ever.
    timeout = 60
    compressed = Compressed()

    def log_message(self, format, *args):
        pass

    def do_HEAD(self):
        self.answer(head_only=True)

    def do_GET(self):
        self.answer(head_only=False)

    def answer(self, head_only):
        try:
            self.send(head_only)
        except (ConnectionError, TimeoutError):
            # The client went away or stopped reading: there is no one to answer.
            self.close_connection = True

    def inside(self, path):
        """The path, its links followed, where it lies inside the folder served."""
        real = os.path.realpath(path)
        if real != self.directory and not real.startswith(self.directory + os.sep):
            raise Refused(404)
        return real

    def asked(self):
        """The path inside the folder that the request names; a folder's only with its
        slash (None: a redirect to it was sent)."""
        address = self.path.split("?", 1)[0].split("#", 1)[0]
        if not address.startswith("/"):
            raise Refused(400)
        name = os.fsdecode(urllib.parse.unquote_to_bytes(address))
        parts = name.split("/")
        if "\0" in name or "." in parts or ".." in parts:
            raise Refused(400)
        path = self.inside(os.path.join(self.directory, *filter(None, parts)))
        if not os.path.isdir(path):
            return path
        if not address.endswith("/"):
            self.send_response(301)
            # One slash first: a path starting with // would name another host.
            self.send_header("Location", "/" + address.lstrip("/") + "/")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        return self.inside(os.path.join(path, "index.html"))

    @staticmethod
    def opened(path):
        """The regular file at path, open to read."""
        try:
            source = open(path, "rb")
        except PermissionError:
            raise Refused(403) from None
        except OSError:
            raise Refused(404) from None
        if not stat_module.S_ISREG(os.fstat(source.fileno()).st_mode):
            source.close()
            raise Refused(404)
        return source

    def copy(self, path, coding, stat):
        """The file's precompressed copy for the coding, open, where it is not older."""
        try:
            copy = self.opened(self.inside(path + {"br": ".br", "gzip": ".gz"}[coding]))
        except Refused:
            return None
        if os.fstat(copy.fileno()).st_mtime < stat.st_mtime:
            copy.close()
            return None
        return copy

    def send(self, head_only):
        try:
            path = self.asked()
            if path is None:
                return
            source = self.opened(path)
        except Refused as refused:
            self.send_error(refused.status)
            return
        # The body goes from an open file (the file or its copy), or from bytes compressed here.
        files = [source]
        try:
            stat = os.fstat(source.fileno())
            extension = os.path.splitext(path)[1].lower()
            coding, body = None, source
            if extension in COMPRESSIBLE:
                codings = accepted(self.headers.get("Accept-Encoding", ""))
                for each in [each for each in ("br", "gzip") if each in codings]:
                    copy = self.copy(path, each, stat)
                    if copy:
                        files.append(copy)
                    compressed = copy or self.compressed.body(source, path, each, stat)
                    if compressed:
                        coding, body = each, compressed
                        break
            self.send_body(head_only, stat, extension, coding, body)
        finally:
            for file in files:
                file.close()

    def send_body(self, head_only, stat, extension, coding, body):
        tag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-" + coding if coding else "")
        if tag in [each.strip() for each in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return
        size = len(body) if isinstance(body, bytes) else os.fstat(body.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("ETag", tag)
        # Kept, but asked about again on each use: a new build shows at once.
        self.send_header("Cache-Control", "no-cache")
        if extension in COMPRESSIBLE:
            self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)
        self.end_headers()
        if head_only:
            return
        if isinstance(body, bytes):
            self.wfile.write(body)
        elif self.connection.sendfile(body, 0, size) < size:
            # The file shrank as it went: the client must not wait for the rest.
            self.close_connection = True


def lan_address():
    """This machine's address on its network, or None where it has none: the address that
    a datagram out would leave from (connecting a UDP socket sends nothing), or else one of
    its host name's."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        try:
            probe.connect(("192.0.2.1", 9))
            if not probe.getsockname()[0].startswith("127."):
                return probe.getsockname()[0]
        except OSError:
            pass
    try:
        for *_, (address, _) in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            if not address.startswith("127."):
                return address
    except OSError:
        pass
    return None


def main():
    parser = argparse.ArgumentParser(description="Serves a folder of static files.")
    parser.add_argument("--lan", action="store_true",
                        help="listen on every network of this machine, not on 127.0.0.1 alone")
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=8080)
    options = parser.parse_args()
    handler = functools.partial(Handler, directory=os.path.realpath(options.folder))
    try:
        server = http.server.ThreadingHTTPServer(
            ("0.0.0.0" if options.lan else "127.0.0.1", options.port), handler)
    except OSError as error:
        sys.exit(f"serve.py: cannot listen on port {options.port}: {error.strerror}")
    server.daemon_threads = True
    port = server.server_address[1]
    address = lan_address() if options.lan else "127.0.0.1"
    print(f"http://{address or '127.0.0.1'}:{port}/", flush=True)
    if options.lan:
        print("Another computer of this network opens that address." if address else
              "This machine is on no network: only it can open that address.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
