#pragma once

#include "TRestoreBron.h"

#include <QString>
#include <QStringList>

class TFTPModule;
struct TRestoreKnoop;
struct TStructuurKnoop;

// A store on the FTP server. The run's connection stands in the store folder "BackUpData"; the
// walk moves down and up the server's folders in step with the structure file's tree (which the
// page's tree was built from, child for child), enters only folders with something ticked, and
// fetches each ticked file into the temporary folder before extracting it. A refused folder is a
// failure of that folder; a lost connection or a refused way back up ends the walk.
class TFTPBron : public TRestoreBron
{
public:
    explicit TFTPBron(TFTPModule& ftp) : m_ftp(ftp) {}

    void Begin(TRestoreWerk& werk) override;
    void BepaalRoot() override;
    void TelGrootte() override;
    void ZetTerug() override;
    // The run list from the customer folder above the store folder.
    Lijst HaalLijst(QString& bestand, QString& spoor, QString& reden) override;

private:
    // The selection below knoop counted from the structure tree, as totals or as not restored.
    void telGrootte(const TRestoreKnoop& knoop, const TStructuurKnoop& map, bool nietGedaan);
    void telAlles(const TStructuurKnoop& map, bool nietGedaan);
    void zetMapTerug(const TRestoreKnoop& knoop, const TStructuurKnoop& map, const QString& src,
                     const QString& dst, bool stationsNiveau, bool tak);
    void haalBestandOp(const TStructuurKnoop& bestand, const QString& src, const QString& dst);
    // A check: entries of the current server folder that the structure file does not list.
    void vergelijkMetServer(const TStructuurKnoop& map, const QString& src);
    void breekAf();
    QString lijstPad(const QString& naam) const;
    bool gestopt() const;

    TFTPModule& m_ftp;
    const TRestoreKnoop* m_root = nullptr;
    const TStructuurKnoop* m_rootMap = nullptr;
    bool m_afgebroken = false;
    // The store folders the walk stands in, below "BackUpData": the run list path.
    QStringList m_lijstPad;
};
