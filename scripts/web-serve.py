#!/usr/bin/env python3
"""Serves the browser build (scripts/web.sh) as a web server for it should: each file gzip-compressed
once beside itself (<file>.gz) and sent so to a browser that accepts gzip, a release's program and data
(asked for as salvo.*?r=<release>) cached for good, everything else revalidated (an unchanged file
answers 304). Prints every answer with the bytes that went out.

    web-serve.py DIR PORT
    web-serve.py DIR --precompress     (only writes the .gz files)
"""
import email.utils
import gzip
import http.server
import os
import sys
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".json": "application/manifest+json", ".png": "image/png"}
COMPRESSED = {".html", ".js", ".wasm", ".data", ".json"}


def precompress(root):
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.splitext(name)[1] not in COMPRESSED:
                continue
            packed = path + ".gz"
            if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
                continue
            with open(path, "rb") as source, open(packed + ".part", "wb") as out:
                out.write(gzip.compress(source.read(), 9, mtime=0))
            os.replace(packed + ".part", packed)


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"  # a phone's many requests over one connection

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        url = urllib.parse.urlsplit(self.path)
        name = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
        if name.endswith("/"):
            name += "index.html"
        path = os.path.realpath(os.path.join(self.root, name))
        if not path.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        extension = os.path.splitext(path)[1]
        modified = email.utils.formatdate(os.path.getmtime(path), usegmt=True)
        release = "r" in urllib.parse.parse_qs(url.query)
        self.send_response_only(200 if self.headers.get("If-Modified-Since") != modified else 304)
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if release else "no-cache")
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        if self.headers.get("If-Modified-Since") == modified:
            self.end_headers()
            self.log_sent(name, 0, "not modified")
            return
        body_path = path
        encoding = "identity"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.exists(path + ".gz"):
            body_path, encoding = path + ".gz", "gzip"
            self.send_header("Content-Encoding", "gzip")
        size = os.path.getsize(body_path)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        self.send_header("Date", self.date_time_string())
        self.end_headers()
        if send_body:
            with open(body_path, "rb") as body:
                self.wfile.write(body.read())
        self.log_sent(name, size if send_body else 0, encoding)

    def log_sent(self, name, size, how):
        print(f"  {self.command} {name:<28} {size:>9} bytes sent ({how})", flush=True)

    def log_message(self, *args):
        pass  # log_sent says what matters


def main():
    root = sys.argv[1]
    precompress(root)
    if sys.argv[2] == "--precompress":
        return
    port = int(sys.argv[2])
    Handler.root = root
    server = http.server.ThreadingHTTPServer(("0.0.0.0", port), Handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
