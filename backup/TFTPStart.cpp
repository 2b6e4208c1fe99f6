/*
 * Turns the outcomes of the FTPBackUpStart functions into flags for the start checks, which share
 * one connection with the store target.
 */
#include "TFTPStart.h"

#include "FTPBackUpStart.h"
#include "remote/TFTPModule.h"

using FTPBackUpStart::Aansluiting;
using FTPBackUpStart::ServerIndex;

TFTPStart::TFTPStart(TFTPModule& ftp) : m_ftp(ftp), m_store(ftp) {}

bool TFTPStart::OpenKlantMap(bool& verbonden, QString& foutmelding)
{
    // Cleared before connecting, so that a plain-text log-in of an earlier run does not count for
    // this one.
    m_ftp.Onversleuteld = false;
    const Aansluiting aansluiting = FTPBackUpStart::OpenKlantMap(m_ftp);
    verbonden = aansluiting != Aansluiting::GeenVerbinding;
    // Connected but not in the customer folder gives false with an empty foutmelding.
    foutmelding = verbonden ? QString() : m_ftp.Foutmelding;
    return aansluiting == Aansluiting::Verbonden;
}

bool TFTPStart::Onversleuteld() const
{
    return m_ftp.Onversleuteld;
}

bool TFTPStart::LeesServerIndex(bool& bestaat, bool& gelezen, QStringList& regels)
{
    const ServerIndex index = FTPBackUpStart::LeesServerIndex(m_ftp, regels);
    // Onleesbaar gives bestaat without gelezen and still returns true; only Onbekend returns
    // false.
    bestaat = index == ServerIndex::Gelezen || index == ServerIndex::Onleesbaar;
    gelezen = index == ServerIndex::Gelezen;
    return index != ServerIndex::Onbekend;
}

bool TFTPStart::MaakStoreMap(bool& nieuw, QString& leesFout)
{
    return FTPBackUpStart::MaakStoreMap(m_ftp, nieuw, &leesFout);
}

void TFTPStart::Verbreek()
{
    m_ftp.VerbreekFTPVerbinding();
}
