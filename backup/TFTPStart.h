#pragma once

#include "TFTPBackUp.h"
#include "TFTPStartStappen.h"

class TFTPModule;

// The server steps of the start checks and of the run, over the program's one FTP connection
// (the data module). Created once by the program and handed to the main window.
class TFTPStart : public TFTPStartStappen
{
public:
    explicit TFTPStart(TFTPModule& ftp);

    bool OpenKlantMap(bool& verbonden, QString& foutmelding) override;
    bool LeesServerIndex(bool& bestaat, bool& gelezen, QStringList& regels) override;
    bool MaakStoreMap(bool& nieuw) override;
    void Verbreek() override;
    TFTPBackUpStappen* WerkerStappen() override { return &m_stappen; }

private:
    TFTPModule& m_ftp;
    TFTPBackUp m_stappen;
};
