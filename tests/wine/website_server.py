#!/usr/bin/env python3
"""Loopback web server for the website icon fetcher's Wine tests.

Usage: website_server.py PORT_FILE [LIFETIME_SECONDS]

Listens on 127.0.0.1 on three free ports and writes "main errorsite silent" (the port numbers) to
PORT_FILE: "main" serves the test pages and icons below, "errorsite" answers "/favicon.ico" with an HTML
page and status 200, "silent" accepts connections and never answers. It stops on a request for "/quit"
on the main port, and by itself after LIFETIME_SECONDS (default 300) whatever happens.
"""
import gzip
import http.server
import urllib.parse
import socket
import struct
import sys
import threading
import time
import zlib


def png(red, green, blue):
    """A 16 x 16 PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes([red, green, blue]) * 16 for _ in range(16))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def ico(image):
    """An icon file holding one PNG image."""
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), 22) + image


# A 1 x 1 GIF and the start of a JPEG (the fetcher types images by their first bytes).
GIF = bytes.fromhex("47494638396101000100800000ff000000000021f90400000000002c00000000010001000002024401003b")
JPEG = bytes.fromhex("ffd8ffe000104a46494600010100000100010000ffd9")
BIG = 50 * 1024 * 1024

PAGE = "<!DOCTYPE html>\n<html><head>{head}</head><body>{body}</body></html>\n"

PAGES = {
    # path: (content type, head, charset the page text is encoded with)
    "/icon-relative/": ("text/html; charset=utf-8", '<title>Relative</title><link rel="icon" href="files/icon.dat">', "utf-8"),
    "/shortcut-absolute/": ("text/html; charset=utf-8",
                            '<title>Absolute</title><link rel="shortcut icon" href="http://127.0.0.1:{port}/img/a.ico">', "utf-8"),
    "/both/": ("text/html; charset=utf-8",
               '<title>Both</title><link rel="icon" href="/img/g.gif"><link rel="shortcut icon" href="/img/missing.ico">', "utf-8"),
    "/both-ok/": ("text/html; charset=utf-8",
                  '<title>Both ok</title><link rel="icon" href="/img/p.png"><link rel="shortcut icon" href="/img/j.jpg">', "utf-8"),
    "/charset-header/": ("text/html; charset=windows-1251", "<title>Привет, мир</title>", "cp1251"),
    "/meta-equiv/": ("text/html",
                     '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS"><title>日本語のページ</title>',
                     "shift_jis"),
    "/meta-charset-gbk/": ("text/html", '<meta charset="GBK"><title>中文网站</title>', "gbk"),
    "/meta-charset-utf8/": ("text/html",
                            '<meta charset="utf-8"><title>\n  Ünïcödé &amp; more &#8364;  </title><link rel=icon href=/img/p.png>',
                            "utf-8"),
    "/no-charset/": ("text/html", "<title>Ignored</title>", "utf-8"),
    "/big-icon/": ("text/html; charset=utf-8", '<title>Big</title><link rel="icon" href="/img/big.png">', "utf-8"),
    "/big-stream/": ("text/html; charset=utf-8", '<title>Big stream</title><link rel="icon" href="/img/big-stream">', "utf-8"),
    "/data-link/": ("text/html; charset=utf-8", '<title>Data</title><link rel="icon" href="data:image/png;base64,AAAA">', "utf-8"),
    "/plain.txt": ("text/plain", "not a page", "utf-8"),
    "/hops/0": ("text/html; charset=utf-8", '<title>Hops</title><link rel="icon" href="/img/p.png">', "utf-8"),
    "/icon-redirects-away/": ("text/html; charset=utf-8",
                              '<title>Away</title><link rel="icon" href="/redirect-to?target=file:///C:/windows/win.ini">',
                              "utf-8"),
}

IMAGES = {
    "/icon-relative/files/icon.dat": ("application/octet-stream", png(200, 30, 30)),
    "/img/a.ico": ("image/x-icon", ico(png(30, 30, 200))),
    "/img/g.gif": ("image/gif", GIF),
    "/img/p.png": ("image/png", png(30, 160, 30)),
    "/img/j.jpg": ("image/jpeg", JPEG),
    "/favicon.ico": ("image/x-icon", ico(png(240, 160, 0))),
}


class MainHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def send(self, status, content_type, body, extra=()):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?")[0]
        port = self.server.server_address[1]
        try:
            if path == "/quit":
                self.send(200, "text/plain", b"bye")
                threading.Thread(target=stop_all, daemon=True).start()
            elif path == "/redirect":
                self.send(302, "text/html", b"moved", [("Location", "/icon-relative/")])
            elif path == "/redirect-to":
                # A redirect to the address given as "target" (any scheme).
                target = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query).get("target", [""])[0]
                self.send(302, "text/html", b"moved", [("Location", target)])
            elif path.startswith("/hops/") and path != "/hops/0":
                # "/hops/N" redirects N times (with a 301, 302, 303, 307 or 308 in turn) before the page.
                hops = int(path[len("/hops/"):])
                status = (301, 302, 303, 307, 308)[hops % 5]
                self.send(status, "text/html", b"moved", [("Location", "/hops/%d" % (hops - 1))])
            elif path == "/slow-page/":
                time.sleep(3)
                head = '<title>Slow page</title><link rel="icon" href="/img/p.png">'
                self.send(200, "text/html; charset=utf-8", PAGE.format(head=head, body="").encode())
            elif path == "/loop":
                self.send(302, "text/html", b"moved", [("Location", "/loop")])
            elif path in ("/cookie-redirect", "/cookie-page/", "/cookie-icon.png"):
                # Every answer sets a cookie; a request that carries one is refused, so a fetch succeeds
                # with the PNG only when no cookie was ever sent back.
                cookie = [("Set-Cookie", "tapforge_session=secret; Path=/")]
                if self.headers.get("Cookie"):
                    self.send(403, "text/html", b"<html><head><title>Cookie seen</title></head></html>", cookie)
                elif path == "/cookie-redirect":
                    self.send(302, "text/html", b"moved", cookie + [("Location", "/cookie-page/")])
                elif path == "/cookie-page/":
                    head = '<title>Cookies</title><link rel="icon" href="/cookie-icon.png">'
                    self.send(200, "text/html; charset=utf-8", PAGE.format(head=head, body="").encode(), cookie)
                else:
                    self.send(200, "image/png", png(90, 90, 90), cookie)
            elif path == "/trickle-headers/":
                # The status line, then a header that does not end: one byte every 0.2 s for "seconds"
                # (default 10), then the connection closes.
                query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
                seconds = float(query.get("seconds", ["10"])[0])
                self.wfile.write(b"HTTP/1.0 200 OK\r\nX-Slow: ")
                self.wfile.flush()
                for _ in range(int(seconds * 5)):
                    self.wfile.write(b"z")
                    self.wfile.flush()
                    time.sleep(0.2)
            elif path == "/gzip/":
                body = gzip.compress(PAGE.format(head="<title>Packed ✓</title>", body="x" * 5000).encode("utf-8"))
                if "gzip" in self.headers.get("Accept-Encoding", ""):
                    self.send(200, "text/html; charset=utf-8", body, [("Content-Encoding", "gzip")])
                else:
                    self.send(406, "text/plain", b"gzip expected")
            elif path == "/never-ends/":
                # A head that never ends, sent as fast as the client takes it.
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.end_headers()
                self.wfile.write(b"<html><head><title>Endless</title>")
                while True:
                    self.wfile.write(b"<!-- more and more and more -->\n" * 64)
            elif path == "/trickle/":
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.end_headers()
                self.wfile.write(b"<html><head><title>Slow</title>")
                while True:
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(0.2)
            elif path == "/img/big.png":
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.send_header("Content-Length", str(BIG))
                self.end_headers()
                # The body trickles, as over a real network: Wine's WinINet, closing a request whose
                # announced body is unread, reads on for as long as data is waiting, so a body sent at
                # loopback speed would hold the close for seconds.
                self.wfile.write(png(1, 2, 3)[:8] + b"\0" * (64 * 1024 - 8))
                while True:
                    self.wfile.write(b"\0" * 1024)
                    self.wfile.flush()
                    time.sleep(0.2)
            elif path == "/img/big-stream":
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.end_headers()
                self.write_big()
            elif path in PAGES:
                content_type, head, charset = PAGES[path]
                self.send(200, content_type, PAGE.format(head=head.format(port=port), body="").encode(charset))
            elif path in IMAGES:
                content_type, body = IMAGES[path]
                self.send(200, content_type, body)
            else:
                self.send(404, "text/html", b"<html><head><title>Not found</title></head></html>")
        except (BrokenPipeError, ConnectionResetError):
            pass

    def write_big(self):
        block = png(1, 2, 3)[:8] + b"\0" * (1024 * 1024 - 8)
        for _ in range(BIG // len(block)):
            self.wfile.write(block)
            block = b"\0" * len(block)


class ErrorSiteHandler(MainHandler):
    def do_GET(self):
        if self.path == "/favicon.ico":
            self.send(200, "text/html", b"<html><head><title>Error</title></head><body>No such file</body></html>")
        else:
            self.send(200, "text/html; charset=utf-8", PAGE.format(head="<title>Error site</title>", body="").encode())


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def server_bind(self):
        # The base class asks the name service for the host's full name, which can hang for a long time on
        # a machine without one; the loopback address needs no name.
        http.server.socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]


servers = []
silent = None
held = []


def stop_all():
    for server in servers:
        server.shutdown()


def main():
    global silent
    port_file = sys.argv[1]
    lifetime = float(sys.argv[2]) if len(sys.argv) > 2 else 300.0
    for handler in (MainHandler, ErrorSiteHandler):
        servers.append(Server(("127.0.0.1", 0), handler))
    silent = socket.socket()
    silent.bind(("127.0.0.1", 0))
    silent.listen(16)

    def hold():
        while True:
            try:
                connection, _ = silent.accept()
                held.append(connection)  # accepted, never answered
            except OSError:
                return
    threading.Thread(target=hold, daemon=True).start()
    threads = [threading.Thread(target=s.serve_forever, daemon=True) for s in servers]
    for thread in threads:
        thread.start()
    timer = threading.Timer(lifetime, stop_all)
    timer.daemon = True
    timer.start()
    ports = [s.server_address[1] for s in servers] + [silent.getsockname()[1]]
    with open(port_file + ".tmp", "w") as out:
        out.write(" ".join(str(p) for p in ports))
    import os
    os.replace(port_file + ".tmp", port_file)
    for thread in threads:
        thread.join()
    silent.close()


if __name__ == "__main__":
    main()
