"""SMTP server for the mail tests (aiosmtpd), on 127.0.0.1 with an ephemeral port.

Prints "KLAAR <port>" once listening, then one line per event: "VERBINDING", "STARTTLS",
"AUTH <mechanism> <login> <ok|fout>", "RCPT <address>", "GESLOTEN". Every accepted message is saved in the
folder as <n>.json: envelope, log-in and the message as Python's email package reads it.
Refuses recipients whose address starts with "geweigerd" and messages from a sender whose
address starts with "weiger".
"""
import argparse
import asyncio
import json
import logging
import os
import ssl
import subprocess
import sys
import warnings
from email import message_from_bytes, policy
from email.utils import parsedate_to_datetime
from html.parser import HTMLParser

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def meld(*delen):
    print(*delen, flush=True)


class Alineas(HTMLParser):
    def __init__(self):
        super().__init__()
        self.alineas = []
        self.binnen = False

    def handle_starttag(self, tag, attrs):
        if tag == "p":
            self.binnen = True
            self.alineas.append("")

    def handle_endtag(self, tag):
        if tag == "p":
            self.binnen = False

    def handle_data(self, data):
        if self.binnen:
            self.alineas[-1] += data


class Handler:
    def __init__(self, map_):
        self.map = map_
        self.teller = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        meld("RCPT", address)
        if address.startswith("geweigerd"):
            return "550 5.1.1 Ontvanger geweigerd"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if envelope.mail_from.startswith("weiger"):
            return "554 5.7.1 Bericht geweigerd"
        ruw = envelope.original_content
        bericht = message_from_bytes(ruw, policy=policy.default)
        delen = []
        for deel in bericht.iter_parts():
            delen.append({"type": deel.get_content_type(), "inhoud": deel.get_content()})
        alineas = []
        for deel in delen:
            if deel["type"] == "text/html":
                p = Alineas()
                p.feed(deel["inhoud"])
                alineas = p.alineas
        ontvangers = [{"naam": a.display_name, "adres": a.addr_spec} for a in bericht["To"].addresses]
        afzender = bericht["From"].addresses[0]
        try:
            datum_ok = parsedate_to_datetime(bericht["Date"]) is not None
        except (TypeError, ValueError):
            datum_ok = False
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
        gegevens = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": login,
            "ascii": all(b < 128 for b in ruw),
            "ruw": ruw.decode("ascii", "replace"),
            "van_naam": afzender.display_name,
            "van_adres": afzender.addr_spec,
            "aan": ontvangers,
            "onderwerp": str(bericht["Subject"]),
            "mailer": str(bericht["X-Mailer"]),
            "datum_ok": datum_ok,
            "message_id": str(bericht["Message-ID"]),
            "type": bericht.get_content_type(),
            "delen": delen,
            "alineas": alineas,
            "defecten": [str(d) for d in bericht.defects],
        }
        self.teller += 1
        pad = os.path.join(self.map, "%d.json" % self.teller)
        with open(pad + ".tmp", "w", encoding="utf-8") as f:
            json.dump(gegevens, f, ensure_ascii=False)
        os.replace(pad + ".tmp", pad)
        return "250 OK"


class KvqSMTP(SMTP):
    weiger_starttls = False

    def connection_made(self, transport):
        # Called again after STARTTLS for the same connection.
        if not getattr(self, "_gemeld", False):
            self._gemeld = True
            meld("VERBINDING")
        super().connection_made(transport)

    def connection_lost(self, error):
        super().connection_lost(error)
        if not getattr(self, "_gesloten", False):
            self._gesloten = True
            meld("GESLOTEN")

    async def smtp_STARTTLS(self, arg):
        meld("STARTTLS")
        if self.weiger_starttls:
            await self.push("454 4.7.0 TLS niet beschikbaar")
            return
        await super().smtp_STARTTLS(arg)


def main():
    # A refused handshake is part of the tests; aiosmtpd would log it with a traceback.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore", DeprecationWarning)
    ap = argparse.ArgumentParser()
    ap.add_argument("--map", required=True)
    ap.add_argument("--login", default="")
    ap.add_argument("--wachtwoord", default="")
    ap.add_argument("--tls", action="store_true", help="offer STARTTLS with a self-signed certificate")
    ap.add_argument("--weiger-starttls", action="store_true", help="offer STARTTLS, then refuse it")
    args = ap.parse_args()

    def authenticator(server, session, envelope, mechanism, auth_data):
        login = auth_data.login.decode()
        ok = login == args.login and auth_data.password.decode() == args.wachtwoord
        meld("AUTH", mechanism, login, "ok" if ok else "fout")
        # Not "handled": aiosmtpd then answers 535 itself instead of staying silent.
        return AuthResult(success=ok, handled=False)

    tls_context = None
    if args.tls or args.weiger_starttls:
        cert = os.path.join(args.map, "cert.pem")
        sleutel = os.path.join(args.map, "sleutel.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", sleutel, "-out", cert], check=True, capture_output=True)
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(cert, sleutel)
    KvqSMTP.weiger_starttls = args.weiger_starttls

    handler = Handler(args.map)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def fabriek():
        return KvqSMTP(handler, authenticator=authenticator, auth_require_tls=False,
                       tls_context=tls_context, require_starttls=False, enable_SMTPUTF8=True)

    server = loop.run_until_complete(loop.create_server(fabriek, "127.0.0.1", 0))
    meld("KLAAR", server.sockets[0].getsockname()[1])
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
