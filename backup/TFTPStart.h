#pragma once

#include "TFTPStartStappen.h"
#include "TFTPStore.h"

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
    TStoreDoel* WerkerStappen() override { return &m_store; }

private:
    TFTPModule& m_ftp;
    TFTPStore m_store;
};
