#!/usr/bin/env python3
"""A web remote device for the cost scripts: opens the console's WebSocket as the page does, says
hello with its token and then reads every state update the console sends, answering pings, until it
is stopped or the console closes the connection. Prints the type of the console's first answer
("welcome" when it admitted the device). Standard library only.

    web-remote-device.py PORT TOKEN
"""
import base64
import json
import os
import socket
import struct
import sys


def send_frame(sock, opcode, payload):
    # A client masks every frame it sends.
    mask = os.urandom(4)
    head = bytes([0x80 | opcode])
    n = len(payload)
    if n < 126:
        head += bytes([0x80 | n])
    elif n < 65536:
        head += bytes([0x80 | 126]) + struct.pack(">H", n)
    else:
        head += bytes([0x80 | 127]) + struct.pack(">Q", n)
    sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def main():
    port, token = int(sys.argv[1]), sys.argv[2]
    sock = socket.create_connection(("127.0.0.1", port))
    key = base64.b64encode(os.urandom(16)).decode()
    sock.sendall(
        (
            f"GET /ws HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\nOrigin: http://127.0.0.1:{port}\r\n\r\n"
        ).encode()
    )
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = sock.recv(4096)
        if not chunk:
            sys.exit("the console refused the WebSocket")
        answer += chunk
    if b" 101 " not in answer.split(b"\r\n", 1)[0]:
        sys.exit("the console refused the WebSocket: " + answer.split(b"\r\n", 1)[0].decode(errors="replace"))
    send_frame(sock, 0x1, json.dumps({"type": "hello", "token": token}).encode())
    told = False
    try:
        while True:
            b0, b1 = read_exact(sock, 2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", read_exact(sock, 2))[0]
            elif n == 127:
                n = struct.unpack(">Q", read_exact(sock, 8))[0]
            payload = read_exact(sock, n)
            opcode = b0 & 0x0F
            if opcode == 0x1 and not told:
                # The console's first answer ("welcome", or why not), for the script to check.
                try:
                    print(json.loads(payload).get("type", "?"), flush=True)
                except ValueError:
                    print("?", flush=True)
                told = True
            elif opcode == 0x9:
                send_frame(sock, 0xA, payload)
            elif opcode == 0x8:
                return
    except (ConnectionError, KeyboardInterrupt):
        return


if __name__ == "__main__":
    main()
