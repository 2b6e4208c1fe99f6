"""FTP server for the tests: one user on a home folder, on 127.0.0.1 with a free port.

Prints "PORT <n>" once it listens, "VERBINDING" for every connection and "LOGIN <user>" for
every successful login and "WEG" when a connection ends, so a test can follow what reached the server.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--home", required=True)
    p.add_argument("--gebruiker", required=True)
    p.add_argument("--wachtwoord", required=True)
    p.add_argument("--zonder-mlsd", action="store_true", help="list with LIST only")
    p.add_argument("--zonder-mdtm", action="store_true", help="refuse MDTM with 502")
    p.add_argument("--ophangen", action="store_true",
                   help="hang up right after a successful change into a folder named 'ophangen'")
    a = p.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.gebruiker, a.wachtwoord, a.home, perm="elradfmwMT")

    class Handler(FTPHandler):
        def on_connect(self):
            print("VERBINDING", flush=True)

        def on_login(self, username):
            print("LOGIN", username, flush=True)

        def on_disconnect(self):
            print("WEG", flush=True)

        def ftp_CWD(self, path):
            antwoord = FTPHandler.ftp_CWD(self, path)
            if a.ophangen and path.rstrip("/").endswith("/ophangen"):
                self.close_when_done()
            return antwoord

    Handler.authorizer = authorizer
    Handler.proto_cmds = dict(FTPHandler.proto_cmds)
    if a.zonder_mlsd:
        del Handler.proto_cmds["MLSD"]
        del Handler.proto_cmds["MLST"]
    if a.zonder_mdtm:
        del Handler.proto_cmds["MDTM"]

    import logging
    logging.basicConfig(level=logging.CRITICAL)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT", server.address[1], flush=True)
    try:
        server.serve_forever()
    finally:
        server.close_all()


if __name__ == "__main__":
    sys.exit(main())
