"""The page's own server, scripts/serve.py, run as web.sh runs it on a folder made here: it
serves the files inside the folder and nothing outside it (a link to /etc/passwd is refused),
answers each bad request with an error status, never a traceback or a dropped connection,
streams a big file (stalled clients hold none of it in memory), compresses as the client
asks, and listens on the machine's network only when told to (--lan).

    python3 serve_test.py
"""

import gzip
import http.client
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

try:
    import brotli
except ImportError:
    brotli = None

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "serve.py")
BIG = 400 * 1024 * 1024
TEXT = b"function guess(letter) { return word.includes(letter); }\n" * 64


class Server:
    """serve.py serving a folder on a free port, its standard error kept in a file."""

    def __init__(self, folder, *options):
        self.errors = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([sys.executable, SERVE, *options, folder, "0"],
                                        stdout=subprocess.PIPE, stderr=self.errors, text=True)
        self.said = self.process.stdout.readline().strip()
        address = urllib.parse.urlsplit(self.said)
        self.host, self.port = address.hostname, address.port

    def stop(self):
        """Ends the server; what it wrote to its standard error."""
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()
        self.errors.seek(0)
        errors = self.errors.read()
        self.errors.close()
        return errors

    def memory(self):
        """The server's resident memory, in bytes."""
        with open(f"/proc/{self.process.pid}/status") as status:
            line = next(line for line in status if line.startswith("VmRSS:"))
        return int(line.split()[1]) * 1024


def ask(port, target, headers=(), method="GET", host="127.0.0.1"):
    """The status, headers and body of the answer to one request, sent as it is written."""
    with socket.create_connection((host, port), timeout=30) as connection:
        lines = [f"{method} {target} HTTP/1.1", "Host: test", *(f"{k}: {v}" for k, v in headers)]
        connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))
        answer = http.client.HTTPResponse(connection, method=method)
        answer.begin()
        return answer.status, answer, answer.read()


def lan_address():
    """This machine's address on its network, as --lan says it, or None without one."""
    server = Server(tempfile.gettempdir(), "--lan")
    server.stop()
    return None if server.host.startswith("127.") else server.host


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="hangman-serve-")
        files = {"index.html": b"<!doctype html><title>game</title>\n", "a.js": TEXT,
                 "b.wasm": b"\0asm" + bytes(2048), "b.wasm.br": b"brotli copy",
                 "b.wasm.gz": b"gzip copy", "picture.png": b"\x89PNG" + bytes(2048),
                 "sub/index.html": b"sub\n"}
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(cls.folder, name)), exist_ok=True)
            with open(os.path.join(cls.folder, name), "wb") as file:
                file.write(data)
        cls.files = files
        for name in ("big.bin", "big.txt"):
            with open(os.path.join(cls.folder, name), "wb") as file:
                file.truncate(BIG)
        os.symlink("/etc/passwd", os.path.join(cls.folder, "passwd"))
        os.symlink("/", os.path.join(cls.folder, "root"))
        os.symlink("a.js", os.path.join(cls.folder, "inside.js"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def setUp(self):
        self.server = Server(self.folder)
        self.port = self.server.port

    def tearDown(self):
        errors = self.server.stop()
        self.assertNotIn("Traceback", errors)

    def test_serves_only_what_the_folder_holds(self):
        refused = {400, 404}
        for target, wanted in [
            ("/%00", {400}),
            ("/index.html%00.png", {400}),
            ("/../../../../etc/passwd", refused),
            ("/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd", refused),
            ("/..%2f..%2f..%2f..%2fetc%2fpasswd", refused),
            ("/passwd", {404}),
            ("/root/etc/passwd", {404}),
            ("/%", refused),
            ("/%zz", refused),
            ("/%ff", refused),
            ("/\xff", refused),
            ("index.html", {400}),
            ("*", {400}),
            ("/ /", {400}),
            ("/" + "a" * 5000, {404}),
            ("/a.js/x", {404}),
            ("/missing.js", {404}),
        ]:
            with self.subTest(target=target):
                status, _, body = ask(self.port, target)
                self.assertIn(status, wanted)
                self.assertNotIn(b"root:", body)
        for target, wanted in [("/", "index.html"), ("/inside.js", "a.js"), ("/a.js?v=1", "a.js"),
                               ("/sub/", "sub/index.html")]:
            with self.subTest(target=target):
                status, _, body = ask(self.port, target)
                self.assertEqual((status, body), (200, self.files[wanted]))
        # A folder's address without its slash goes to this server's folder, never to the
        # host that a path starting with // would name.
        for target in ("/sub", "//sub", "/sub?x"):
            with self.subTest(target=target):
                status, answer, _ = ask(self.port, target)
                self.assertEqual((status, answer.getheader("Location")), (301, "/sub/"))
        status, answer, body = ask(self.port, "/a.js", method="HEAD")
        self.assertEqual((status, answer.getheader("Content-Length"), body),
                         (200, str(len(TEXT)), b""))

    def test_compresses_as_the_client_asks(self):
        best = "br" if brotli else "gzip"
        decoded = {"br": brotli and brotli.decompress, "gzip": gzip.decompress, None: bytes}
        for target, accept, coding, body in [
            ("/a.js", "gzip", "gzip", TEXT),
            ("/a.js", "br;q=0, gzip", "gzip", TEXT),
            ("/a.js", "gzip, deflate, br", best, TEXT),
            ("/a.js", "identity", None, TEXT),
            ("/a.js", "", None, TEXT),
            ("/picture.png", "gzip, deflate, br", None, self.files["picture.png"]),
        ]:
            with self.subTest(target=target, accept=accept):
                status, answer, got = ask(self.port, target, [("Accept-Encoding", accept)])
                self.assertEqual((status, answer.getheader("Content-Encoding")), (200, coding))
                self.assertEqual(decoded[coding](got), body)
        # A precompressed copy goes as it is.
        for accept, coding, copy in [("br", "br", "b.wasm.br"), ("gzip, br", "br", "b.wasm.br"),
                                     ("gzip", "gzip", "b.wasm.gz"), ("", None, "b.wasm")]:
            with self.subTest(target="/b.wasm", accept=accept):
                status, answer, got = ask(self.port, "/b.wasm", [("Accept-Encoding", accept)])
                self.assertEqual((status, answer.getheader("Content-Encoding"), got),
                                 (200, coding, self.files[copy]))

    def test_stalled_clients_hold_no_file_in_memory(self):
        ask(self.port, "/a.js", [("Accept-Encoding", "gzip")])
        before = self.server.memory()
        stalled = []
        try:
            # Each client reads the answer's head, then nothing more of the 400 MB.
            for target in ("/big.bin", "/big.txt", "/big.bin", "/big.txt"):
                client = socket.socket()
                client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                client.settimeout(60)
                client.connect(("127.0.0.1", self.port))
                client.sendall(f"GET {target} HTTP/1.1\r\nHost: test\r\n"
                               "Accept-Encoding: gzip, deflate, br\r\n\r\n".encode())
                head = b""
                while b"\r\n\r\n" not in head:
                    head += client.recv(1024)
                self.assertTrue(head.startswith(b"HTTP/1.1 200 "), head)
                stalled.append(client)
            grown = self.server.memory() - before
            self.assertLess(grown, 64 * 1024 * 1024, f"the server grew by {grown >> 20} MB")
            # And the server answers others meanwhile.
            self.assertEqual(ask(self.port, "/")[0], 200)
        finally:
            for client in stalled:
                client.close()

    def test_listens_on_the_network_only_with_lan(self):
        self.assertEqual(self.server.said, f"http://127.0.0.1:{self.port}/")
        address = lan_address()
        if address is None:
            self.skipTest("this machine has no network address besides 127.0.0.1")
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection((address, self.port), timeout=30).close()
        lan = Server(self.folder, "--lan")
        try:
            self.assertEqual(lan.said, f"http://{address}:{lan.port}/")
            status, _, body = ask(lan.port, "/", host=address)
            self.assertEqual((status, body), (200, self.files["index.html"]))
        finally:
            self.assertNotIn("Traceback", lan.stop())


if __name__ == "__main__":
    unittest.main()
