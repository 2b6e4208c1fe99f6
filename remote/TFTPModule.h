#pragma once

#include "platform/net/FtpClient.h"

#include <QString>

// The program's one FTP connection and the operations that backup and restore use on it. The
// data module derives from this class. Every operation answers with a Boolean (or an empty
// string) and shows nothing; MaakFTPVerbinding leaves its reason in Foutmelding. Changing
// folders and listing them is done on FTPClient directly. Credentials are the shared state
// FTPLoginNaam and FTPLoginWachtwoord; staged files live in TempPad under their bare name.
// Used by one thread at a time.
class TFTPModule
{
public:
    TFTPModule() = default;
    virtual ~TFTPModule() = default;

    // Connects and logs in with the address of "FTPAdres" or, when that is empty, of the lookup
    // page. After a failed attempt the lookup is asked again; a new address it names is tried
    // and, once a login with it succeeded, stored in "FTPAdres".
    bool MaakFTPVerbinding();
    void VerbreekFTPVerbinding();

    // A folder entry of exactly that name (case counts) in the current server folder. False also
    // when the folder could not be listed; gelezen, when asked, tells that case apart (the reason
    // is then in FTPClient.Reden()).
    bool FTPDirExists(const QString& Directory, bool* gelezen = nullptr);
    bool FTPCreateDir(const QString& Directory);
    bool FTPDelFile(const QString& Bestand);
    // Uploads TempPad + Bestand to Bestand in the current server folder; the staged file is
    // removed afterwards, whether the upload succeeded or not.
    bool FTPPutFile(const QString& Bestand);
    // As FTPPutFile, after deleting Bestand on the server when MDTM reports a date for it.
    bool FTPDelPutFile(const QString& Bestand);
    // Downloads Bestand from the current server folder to TempPad + Bestand, after removing a
    // stale staged copy.
    bool FTPGetFile(const QString& Bestand);
    // The server's address from the lookup page; empty when there is none or it is unusable.
    QString GeefFTPAdres();

    // A local file beside the user's data for a backup run on the store in the server folder
    // map (relative to the log-in folder) of the account logged in: the run list paths a run is
    // about to change there, which a killed run leaves to the next one and to a check.
    QString LijstSpoor(const QStringList& map) const;

    // How long server replies and the lookup page are awaited, in seconds (60).
    void ZetAntwoordTijd(int seconden);

    Platform::FtpClient FTPClient;
    // Reason of the last failed MaakFTPVerbinding, ready to be shown; empty after a success.
    QString Foutmelding;
    // When that failure was the TLS of a server that offers it (handshake, certificate, the
    // "FTPCertificaat" setting): its bare reason, for a message that must not blame the login.
    QString TlsFout;
    // A log-in went through in plain text since this was last cleared (a run clears it at its
    // start and reports it at its end).
    bool Onversleuteld = false;

private:
    // opgezocht: the address came from the lookup page.
    bool verbind(const QString& adres, bool opgezocht);
    bool stagingNaam(const QString& Bestand) const;
};
