#pragma once

#include <QString>
#include <QStringList>

class TBackUpThread;
class TCheckKnoop;

// The branches of a run whose store is on the FTP server. The worker keeps the order of the
// phases and the abort rules; these steps do the server work and report through the worker
// (its problem list, level, abort flag and structure lines).
class TFTPBackUpStappen
{
public:
    virtual ~TFTPBackUpStappen() = default;

    // Empties "BackUpData" in the customer folder and deletes the old run index.
    virtual bool VerwijderOudeBackUp(TBackUpThread& werker) = 0;
    // Uploads the staged run index and drops a structure file of an earlier run.
    virtual bool PlaatsBackUpInfo(TBackUpThread& werker, const QString& gestaagd) = 0;
    // Several drives: enters "BackUpData" and gives the names of the folders in it. False when it
    // could not be entered; the step has then reported it and set the abort flag.
    virtual bool OpenStoreMap(TBackUpThread& werker, QStringList& mapNamen) = 0;
    virtual bool MaakStationMap(TBackUpThread& werker, const QString& letter) = 0;
    // Back into the customer folder; a failure is reported and sets the abort flag.
    virtual void VerlaatStoreMap(TBackUpThread& werker) = 0;
    virtual void BackUpMapFTP(TBackUpThread& werker, const TCheckKnoop* knoop, const QString& bron, bool heel,
                              const QString& map) = 0;
    virtual void SchrijfStructuur(TBackUpThread& werker) = 0;
};
