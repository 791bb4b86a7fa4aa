#!/usr/bin/env python3
"""Serves the web build's dist/ folder (and nothing else) for playing in a browser.

Usage: tools/serve_web.py [DIST] [--port N] [--bind ADDRESS] [--cert FILE --key FILE]
                          [--throttle KBIT_PER_S,LATENCY_MS] [--stale]

DIST defaults to build-web/dist. Files asked for by a hashed address (name?v=HASH)
never change, so they may be kept for a year; every other file (the page, files.json,
sw.js, the manifest, the icons) is checked with the server each time (no-cache, with an
ETag), which is what lets the service worker see a new version at once. Text and the
program are sent gzip-compressed to a browser that accepts it. --bind 0.0.0.0 serves the
home network; a tablet keeps the game offline only over https (--cert and --key).
--throttle shares one slow link among all connections, and --stale sends every file as
fresh for ten days with no ETag, as careless servers do (both for tests and measurements).
"""

import argparse
import gzip
import hashlib
import http.server
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
    ".json": "application/json", ".webmanifest": "application/manifest+json", ".wasm": "application/wasm",
    ".png": "image/png", ".data": "application/octet-stream",
}
COMPRESSED = {".html", ".js", ".css", ".json", ".webmanifest", ".wasm"}
CHUNK = 16384


class Link:
    """One link of `rate` bytes a second shared by every response, with a delay per request."""

    def __init__(self, kbit_per_s, latency_ms):
        self.rate = kbit_per_s * 1000 / 8
        self.latency = latency_ms / 1000
        self.lock = threading.Lock()
        self.free_at = time.monotonic()

    def send(self, n):
        if self.rate <= 0:
            return
        with self.lock:
            now = time.monotonic()
            self.free_at = max(self.free_at, now) + n / self.rate
            wait = self.free_at - now
        time.sleep(wait)


class Files:
    """The served folder's files, read once per change, with their gzip form and ETag."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.cache = {}
        self.lock = threading.Lock()

    def get(self, name):
        path = os.path.realpath(os.path.join(self.root, name))
        if not path.startswith(self.root + os.sep) or not os.path.isfile(path):
            return None
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self.lock:
            hit = self.cache.get(path)
            if hit and hit["key"] == key:
                return hit
        with open(path, "rb") as f:
            body = f.read()
        ext = os.path.splitext(path)[1]
        entry = {"key": key, "body": body, "etag": '"' + hashlib.sha256(body).hexdigest()[:20] + '"',
                 "type": TYPES.get(ext, "application/octet-stream"),
                 "gzip": gzip.compress(body, 6, mtime=0) if ext in COMPRESSED else None}
        with self.lock:
            self.cache[path] = entry
        return entry


def handler_for(files, link, stale):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "hidden-objects-serve"
        sys_version = ""

        def log_message(self, fmt, *args):
            if os.environ.get("HO_SERVE_LOG"):
                super().log_message(fmt, *args)

        def do_HEAD(self):
            self.respond(head=True)

        def do_GET(self):
            self.respond(head=False)

        def respond(self, head):
            if link:
                time.sleep(link.latency)
            url = urllib.parse.urlsplit(self.path)
            name = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
            if name.endswith("/"):
                name += "index.html"
            entry = files.get(name)
            if entry is None:
                body = b"not found\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if not head:
                    self.wfile.write(body)
                return
            hashed = "v" in urllib.parse.parse_qs(url.query)
            cache = "public, max-age=31536000, immutable" if hashed else "no-cache"
            if stale:
                cache = "max-age=864000"
            if not stale and self.headers.get("If-None-Match") == entry["etag"]:
                self.send_response(304)
                self.send_header("ETag", entry["etag"])
                self.send_header("Cache-Control", cache)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            body = entry["body"]
            gzipped = entry["gzip"] is not None and "gzip" in self.headers.get("Accept-Encoding", "")
            if gzipped:
                body = entry["gzip"]
            self.send_response(200)
            self.send_header("Content-Type", entry["type"])
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", cache)
            if not stale:
                self.send_header("ETag", entry["etag"])
            self.send_header("X-Content-Type-Options", "nosniff")
            if entry["gzip"] is not None:
                self.send_header("Vary", "Accept-Encoding")
            if gzipped:
                self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            if head:
                return
            try:
                for at in range(0, len(body), CHUNK):
                    part = body[at:at + CHUNK]
                    if link:
                        link.send(len(part))
                    self.wfile.write(part)
            except (BrokenPipeError, ConnectionResetError):
                pass

    return Handler


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(prog="serve_web.py", description="Serves the web build's dist/ folder.")
    parser.add_argument("dist", nargs="?", default=os.path.join(here, "..", "build-web", "dist"))
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--cert", help="certificate file (PEM) for https")
    parser.add_argument("--key", help="its private key (PEM)")
    parser.add_argument("--throttle", help="KBIT_PER_S,LATENCY_MS: one slow link for every connection")
    parser.add_argument("--stale", action="store_true", help="every file fresh for ten days, no ETag (tests)")
    options = parser.parse_args(argv[1:])

    dist = options.dist
    if not os.path.isfile(os.path.join(dist, "index.html")) or not os.path.isfile(os.path.join(dist, "sw.js")):
        print(f"serve-web: {dist} is not a built game (no index.html and sw.js there); "
              "build it first with: bash tools/build-web.sh", file=sys.stderr)
        return 1
    if bool(options.cert) != bool(options.key):
        print("serve-web: https needs both --cert and --key", file=sys.stderr)
        return 2
    link = None
    if options.throttle:
        try:
            kbit, latency = (float(x) for x in options.throttle.split(","))
        except ValueError:
            print("serve-web: --throttle takes KBIT_PER_S,LATENCY_MS, for example 1600,150", file=sys.stderr)
            return 2
        link = Link(kbit, latency)

    http.server.ThreadingHTTPServer.allow_reuse_address = True
    http.server.ThreadingHTTPServer.daemon_threads = True
    try:
        server = http.server.ThreadingHTTPServer((options.bind, options.port), handler_for(Files(dist), link, options.stale))
    except OSError as e:
        if e.errno in (98, 48):  # in use (Linux, BSD)
            print(f"serve-web: port {options.port} on {options.bind} is already taken (is the game served "
                  f"already?); pick another with --port, for example --port {options.port + 1}", file=sys.stderr)
        else:
            print(f"serve-web: cannot listen on {options.bind} port {options.port}: {e.strerror}", file=sys.stderr)
        return 1
    scheme = "http"
    if options.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        try:
            context.load_cert_chain(options.cert, options.key)
        except (OSError, ssl.SSLError) as e:
            print(f"serve-web: cannot use the certificate: {e}", file=sys.stderr)
            return 1
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    port = server.server_address[1]
    host = options.bind if options.bind not in ("0.0.0.0", "::") else socket.gethostname()
    print(f"serve-web: serving {os.path.realpath(dist)} at {scheme}://{host}:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
