#pragma once

#include <QString>

#include <memory>

class TRestoreWerk;

// Where a restore run reads the backup: the local store folder, or the FTP server, whose walk
// follows the structure lines instead of folder listings. The engine keeps the counters, the
// problem lines and the target side (folders made, files put in place); the source finds the
// root of the selection, counts it and walks its store, handing every file to the engine.
class TRestoreBron
{
public:
    virtual ~TRestoreBron() = default;

    // Ties the source to one run and forgets the state of an earlier one.
    virtual void Begin(TRestoreWerk& werk) { m_werk = &werk; }
    // The node from which the selection hangs; completes the run data's NaarPad.
    virtual void BepaalRoot() = 0;
    // The size phase: the files selected and their stored bytes.
    virtual void TelGrootte() = 0;
    // The restore phase; every loop ends once the target is full.
    virtual void ZetTerug() = 0;

    // A source whose run list is not beside a local store folder fetches it into a local file.
    // Geen: the store has no list (or this source keeps none); Fout: it could not be fetched,
    // reden says why. spoor: the local trace a killed backup run on this store left, if any.
    enum class Lijst
    {
        Geen,
        Opgehaald,
        Fout,
    };
    virtual Lijst HaalLijst(QString& bestand, QString& spoor, QString& reden)
    {
        (void)bestand;
        (void)spoor;
        (void)reden;
        return Lijst::Geen;
    }

protected:
    TRestoreWerk* m_werk = nullptr;
};

// The source of a store in a local folder (TLokaleBron), for the engine that has no other.
std::unique_ptr<TRestoreBron> MaakLokaleBron();
