#!/usr/bin/env python3
"""Sends one message to QLC+'s web socket (its web API, `qlcplus -w`) and prints the reply.

    qlc-ws.py PORT 'QLC+API|setFunctionStatus|2|1'          starts function 2 (no reply awaited)
    qlc-ws.py PORT 'QLC+API|getChannelsValues|1|1|4'        prints the reply: "address|value|type|..." per channel

The standard library only, so that the measuring script needs no Python package.
"""
import base64
import os
import socket
import struct
import sys


def send_text(sock, text):
    data = text.encode()
    mask = os.urandom(4)
    header = bytes([0x81])
    if len(data) < 126:
        header += bytes([0x80 | len(data)])
    else:
        header += bytes([0x80 | 126]) + struct.pack("!H", len(data))
    sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))


def read_exact(sock, n):
    buf = b""
    while len(buf) < n:
        chunk = sock.recv(n - len(buf))
        if not chunk:
            raise EOFError("connection closed")
        buf += chunk
    return buf


def read_text(sock):
    while True:
        b0, b1 = read_exact(sock, 2)
        length = b1 & 0x7F
        if length == 126:
            length = struct.unpack("!H", read_exact(sock, 2))[0]
        elif length == 127:
            length = struct.unpack("!Q", read_exact(sock, 8))[0]
        payload = read_exact(sock, length)
        if b0 & 0x0F == 1:
            return payload.decode(errors="replace")


def main():
    port, message = int(sys.argv[1]), sys.argv[2]
    want_reply = "|get" in message
    with socket.create_connection(("127.0.0.1", port), timeout=5) as sock:
        key = base64.b64encode(os.urandom(16)).decode()
        sock.sendall(
            (
                "GET /qlcplusWS HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n"
            ).encode()
        )
        head = b""
        while b"\r\n\r\n" not in head:
            head += read_exact(sock, 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            sys.exit("no web socket: " + head.decode(errors="replace").splitlines()[0])
        send_text(sock, message)
        if want_reply:
            # Widget updates may come first; the API reply starts with the request's name.
            name = message.split("|")[1]
            while True:
                reply = read_text(sock)
                if reply.startswith("QLC+API|" + name) or not reply.startswith("QLC+API"):
                    print(reply)
                    return


if __name__ == "__main__":
    main()
