"""FTP server for the tests: one user on a home folder, on 127.0.0.1 with a free port.

Prints "PORT <n>" once it listens, then what reached it, so a test can follow it: "VERBINDING" for
every connection, "LOGIN <user>" for every successful login, "ONTVANGEN <path>" for every upload
(path relative to the home folder) and "WEG" when a connection ends. With --commandolog every
command it receives is appended to a file as well, so a test can count what a run asked for.

Options make it a poorer server: without MLSD or MDTM, hanging up after a change into a folder
named "ophangen", refusing one command on entries of a given name with 550, as a server would
that lacks permission there, or answering the listing of a folder of a given name with 425, as a
server does that cannot open the data connection, or refusing options of LIST ("LIST -a") with 501
as a server does that knows none; each refusal prints "WEIGER <command> <name>".

With --tls the server offers explicit TLS (AUTH TLS, PBSZ, PROT) with a certificate and key from
one PEM file (pyftpdlib's TLS handler, python3-openssl), and refuses a log-in before AUTH and a
transfer before PROT P. It then prints "TLS MISLUKT" when the handshake of the control
connection fails and "GEGEVENS TLS NIEUW" or "GEGEVENS TLS HERGEBRUIKT" for every protected data
connection, so a test sees whether the session was reused. A data connection may be secured
before its transfer command arrives (pyftpdlib would close it).
--tls-ophangen answers AUTH TLS with 234 and hangs up instead of the handshake; --weiger-prot
refuses protected data connections. --tls-versie 1.3 takes TLS 1.3 only; --tls-versie 1.1 at most
TLS 1.1, as an old NAS box does.
--vertraging MS holds every reply back by MS milliseconds, and --op / --af throttle plain data
connections to that many bytes a second up (to the server) and down: a server behind an office's
internet line, for the benchmarks.
"""
import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler

try:
    from OpenSSL import SSL
    from OpenSSL._util import lib as openssl
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
except ImportError:  # python3-openssl missing: plain FTP only
    TLS_FTPHandler = None
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--home", required=True)
    p.add_argument("--gebruiker", required=True)
    p.add_argument("--wachtwoord", required=True)
    p.add_argument("--zonder-mlsd", action="store_true", help="list with LIST only")
    p.add_argument("--zonder-mdtm", action="store_true", help="refuse MDTM with 502")
    p.add_argument("--commandolog", metavar="BESTAND",
                   help="append every command the server receives to this file, one per line")
    p.add_argument("--ophangen", action="store_true",
                   help="hang up right after a successful change into a folder named 'ophangen'")
    for commando in ("cwd", "mkd", "stor", "dele", "rmd"):
        p.add_argument("--weiger-" + commando, action="append", default=[], metavar="NAAM",
                       help="refuse " + commando.upper() + " on entries of this name with 550")
    p.add_argument("--weiger-lijst", action="append", default=[], metavar="NAAM",
                   help="answer LIST and MLSD of a folder of this name with 425")
    p.add_argument("--zonder-lijstopties", action="store_true",
                   help="refuse LIST with an option such as -a with 501")
    p.add_argument("--tls", metavar="PEM", help="offer explicit TLS with this certificate and key")
    p.add_argument("--tls-ophangen", action="store_true",
                   help="answer AUTH TLS with 234, then hang up instead of the handshake")
    p.add_argument("--weiger-prot", action="store_true", help="refuse PROT P with 534")
    p.add_argument("--tls-versie", choices=["1.3", "1.1"], help="TLS 1.3 only, or TLS 1.1 at most")
    p.add_argument("--vertraging", type=float, default=0, metavar="MS", help="hold every reply back")
    p.add_argument("--op", type=int, default=0, metavar="B/S", help="throttle uploads (plain FTP)")
    p.add_argument("--af", type=int, default=0, metavar="B/S", help="throttle downloads (plain FTP)")
    p.add_argument("--geen-overschrijven", action="store_true",
                   help="refuse RNTO onto an existing file with 550, as some servers do")
    p.add_argument("--sluit-na", type=int, metavar="N",
                   help="after the N-th upload of a session, close it with 421 as a daemon does a session "
                        "idle too long (the client finds out at its next command)")
    p.add_argument("--vol", type=int, metavar="BYTES",
                   help="refuse STOR with 552 once the home folder holds this many bytes")
    a = p.parse_args()
    if a.tls and TLS_FTPHandler is None:
        sys.exit("--tls needs python3-openssl")
    # Uploads are reported relative to the home folder as the server resolves it.
    home = os.path.realpath(a.home)

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.gebruiker, a.wachtwoord, home, perm="elradfmwMT")

    basis = TLS_FTPHandler if a.tls else FTPHandler

    class Handler(basis):
        if a.vertraging:
            # Later, not by sleeping: the other sessions go on meanwhile, and replies keep their order.
            def push(self, s):
                self.ioloop.call_later(a.vertraging / 1000.0, basis.push, self, s)

        def on_connect(self):
            print("VERBINDING", flush=True)

        def on_login(self, username):
            print("LOGIN", username, flush=True)

        def on_disconnect(self):
            print("WEG", flush=True)

        def on_file_received(self, file):
            print("ONTVANGEN", os.path.relpath(file, home), flush=True)
            self.ontvangen = getattr(self, "ontvangen", 0) + 1

        def pre_process_command(self, line, cmd, arg):
            if a.commandolog:
                with open(a.commandolog, "a", encoding="utf-8") as log:
                    log.write(cmd + (" " + arg if arg and cmd != "PASS" else "") + "\n")
            if a.sluit_na and getattr(self, "ontvangen", 0) >= a.sluit_na:
                print("GESLOTEN", flush=True)
                self.respond("421 Timeout.")
                self.close_when_done()
                return None
            if a.zonder_lijstopties and cmd == "LIST" and arg.startswith("-"):
                print("WEIGER LIST", arg, flush=True)
                self.respond("501 Onbekende optie.")
                return None
            return basis.pre_process_command(self, line, cmd, arg)

        def ftp_STOR(self, file, mode="w"):
            if a.vol is not None:
                bezet = sum(os.path.getsize(os.path.join(d, f))
                            for d, _, namen in os.walk(home) for f in namen)
                if bezet >= a.vol:
                    print("VOL", os.path.basename(file), flush=True)
                    self.respond("552 Disk full - no space left on device.")
                    return None
            return basis.ftp_STOR(self, file, mode)

        def ftp_RNTO(self, path):
            if a.geen_overschrijven and os.path.isfile(path):
                print("WEIGER RNTO", os.path.basename(path), flush=True)
                self.respond("550 Bestand bestaat al.")
                return None
            return basis.ftp_RNTO(self, path)

        def ftp_CWD(self, path):
            antwoord = basis.ftp_CWD(self, path)
            if a.ophangen and path.rstrip("/").endswith("/ophangen"):
                self.close_when_done()
            return antwoord

    def weigeraar(commando, namen, antwoord):
        origineel = getattr(Handler, "ftp_" + commando)

        def ftp_x(self, path, *rest):
            naam = os.path.basename(path.rstrip("/"))
            # An upload on its way under the program's temporary name counts as the name it is for.
            voor = naam[5:naam.rindex("~")] if naam.startswith(".kvq~") and naam.count("~") >= 2 else None
            if naam in namen or voor in namen:
                print("WEIGER", commando, naam, flush=True)
                self.respond(antwoord)
                return None
            return origineel(self, path, *rest)
        return ftp_x

    for commando, namen, antwoord in (
            ("CWD", a.weiger_cwd, "550 Geweigerd."), ("MKD", a.weiger_mkd, "550 Geweigerd."),
            ("STOR", a.weiger_stor, "550 Geweigerd."), ("DELE", a.weiger_dele, "550 Geweigerd."),
            ("RMD", a.weiger_rmd, "550 Geweigerd."),
            ("LIST", a.weiger_lijst, "425 Geen gegevensverbinding."),
            ("MLSD", a.weiger_lijst, "425 Geen gegevensverbinding.")):
        if namen:
            setattr(Handler, "ftp_" + commando, weigeraar(commando, set(namen), antwoord))

    if a.tls:
        class Gegevens(TLS_DTPHandler):
            # A client may start the handshake of a passive data connection before it sends the
            # transfer command (libcurl does); pyftpdlib would take that first read for a hang-up.
            def readable(self):
                return self._ssl_accepting or TLS_DTPHandler.readable(self)

            def handle_ssl_established(self):
                hergebruikt = openssl.SSL_session_reused(self.socket._ssl)
                print("GEGEVENS TLS", "HERGEBRUIKT" if hergebruikt else "NIEUW", flush=True)

        def handshake_mislukt(self):
            print("TLS MISLUKT", flush=True)
            TLS_FTPHandler.handle_failed_ssl_handshake(self)

        def auth_ophangen(self, line):
            self.respond("234 AUTH TLS successful.")
            self.close_when_done()

        # Nothing in clear once TLS is offered: a log-in before AUTH and a transfer before PROT P
        # are refused, so a test that works proves the client did neither.
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        Handler.certfile = a.tls
        Handler.dtp_handler = Gegevens
        Handler.handle_failed_ssl_handshake = handshake_mislukt
        if a.tls_ophangen:
            Handler.ftp_AUTH = auth_ophangen
        if a.weiger_prot:
            Handler.ftp_PROT = lambda self, line: self.respond("534 Alleen onbeveiligde gegevens.")
        if a.tls_versie:
            context = Handler.get_ssl_context()
            if a.tls_versie == "1.3":
                context.set_min_proto_version(SSL.TLS1_3_VERSION)
            else:
                context.set_min_proto_version(SSL.TLS1_VERSION)
                context.set_max_proto_version(SSL.TLS1_1_VERSION)
                context.set_cipher_list(b"DEFAULT:@SECLEVEL=0")

    if (a.op or a.af) and not a.tls:
        class Gesmoord(ThrottledDTPHandler):
            read_limit = a.op
            write_limit = a.af
        Handler.dtp_handler = Gesmoord

    Handler.authorizer = authorizer
    Handler.proto_cmds = dict(basis.proto_cmds)
    if a.zonder_mlsd:
        del Handler.proto_cmds["MLSD"]
        del Handler.proto_cmds["MLST"]
    if a.zonder_mdtm:
        del Handler.proto_cmds["MDTM"]

    logging.basicConfig(level=logging.CRITICAL)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT", server.address[1], flush=True)
    try:
        server.serve_forever()
    finally:
        server.close_all()


if __name__ == "__main__":
    sys.exit(main())
