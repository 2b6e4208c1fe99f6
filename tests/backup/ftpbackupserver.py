"""FTP server for the remote backup tests: one user on a home folder, on 127.0.0.1 with a free port.

Prints "PORT <n>" once it listens and "ONTVANGEN <path>" for every upload (path relative to the
home folder). Options refuse one command on entries of a given name with 550, as a server would
that lacks permission there; each refusal prints "WEIGER <command> <name>".
"""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--home", required=True)
    p.add_argument("--gebruiker", required=True)
    p.add_argument("--wachtwoord", required=True)
    for commando in ("cwd", "mkd", "stor", "dele"):
        p.add_argument("--weiger-" + commando, action="append", default=[], metavar="NAAM")
    a = p.parse_args()
    home = os.path.realpath(a.home)

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.gebruiker, a.wachtwoord, home, perm="elradfmwMT")

    def weigeraar(commando, namen):
        origineel = getattr(FTPHandler, "ftp_" + commando)

        def ftp_x(self, path, *rest):
            naam = os.path.basename(path.rstrip("/"))
            if naam in namen:
                print("WEIGER", commando, naam, flush=True)
                self.respond("550 Geweigerd.")
                return None
            return origineel(self, path, *rest)
        return ftp_x

    class Handler(FTPHandler):
        def on_file_received(self, file):
            print("ONTVANGEN", os.path.relpath(file, home), flush=True)

    for commando, namen in (("CWD", a.weiger_cwd), ("MKD", a.weiger_mkd), ("STOR", a.weiger_stor),
                            ("DELE", a.weiger_dele)):
        if namen:
            setattr(Handler, "ftp_" + commando, weigeraar(commando, set(namen)))

    Handler.authorizer = authorizer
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
