#!/usr/bin/env python3
"""A party on the network path between an FTP client and its server.

Forwards every connection to the server untouched, until the file given by --strip exists: from
then on it answers the client's AUTH itself with 500, as if the server offered no TLS, and passes
the rest of the session on in plain text. Every command a stripped client sends is written to
--log (the verb, and for USER its argument), so a test can tell whether a login went out.
Prints "PORT <n>" once listening.
"""
import argparse
import os
import socket
import threading


def sluit(*sokken):
    for s in sokken:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def pomp(van, naar):
    try:
        while True:
            data = van.recv(65536)
            if not data:
                break
            naar.sendall(data)
    except OSError:
        pass
    sluit(van, naar)


def noteer(log, regel):
    with open(log, "a", encoding="utf-8") as f:
        f.write(regel + "\n")


def strip(klant, server, log):
    # Server to client as it comes; client to server line by line, AUTH answered here.
    threading.Thread(target=pomp, args=(server, klant), daemon=True).start()
    buffer = b""
    try:
        while True:
            data = klant.recv(65536)
            if not data:
                break
            buffer += data
            while b"\n" in buffer:
                regel, buffer = buffer.split(b"\n", 1)
                tekst = regel.decode("utf-8", "replace").strip()
                woord = tekst.split(" ", 1)[0].upper()
                noteer(log, tekst if woord == "USER" else woord)
                if woord == "AUTH":
                    klant.sendall(b"500 Command not understood.\r\n")
                else:
                    server.sendall(regel + b"\n")
    except OSError:
        pass
    sluit(klant, server)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--server-poort", type=int, required=True)
    p.add_argument("--strip", required=True, metavar="BESTAND")
    p.add_argument("--log", required=True, metavar="BESTAND")
    args = p.parse_args()
    luister = socket.socket()
    luister.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    luister.bind(("127.0.0.1", 0))
    luister.listen(8)
    print("PORT %d" % luister.getsockname()[1], flush=True)
    while True:
        klant, _ = luister.accept()
        server = socket.create_connection(("127.0.0.1", args.server_poort))
        if os.path.exists(args.strip):
            threading.Thread(target=strip, args=(klant, server, args.log), daemon=True).start()
        else:
            threading.Thread(target=pomp, args=(klant, server), daemon=True).start()
            threading.Thread(target=pomp, args=(server, klant), daemon=True).start()


if __name__ == "__main__":
    main()
