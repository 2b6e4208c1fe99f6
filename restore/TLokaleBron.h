#pragma once

#include "TRestoreBron.h"
#include "platform/Bestanden.h"

#include <QString>

struct TRestoreKnoop;

// A store in a local folder: a fully ticked folder is read from the store's listing, a partly
// ticked one node by node, so folders never expanded on the page come back whole.
class TLokaleBron : public TRestoreBron
{
public:
    void Begin(TRestoreWerk& werk) override;
    void BepaalRoot() override;
    void TelGrootte() override;
    void ZetTerug() override;

    const TRestoreKnoop* RootKnoop() const { return m_rootKnoop; }
    // The store folder of the root node, ending in a backslash.
    const QString& RootPad() const { return m_rootPad; }

private:
    void telGrootte(const TRestoreKnoop* knoop, const QString& src, bool heel);
    // nieuw: this run made dst.
    void zetMapTerug(const TRestoreKnoop* knoop, const QString& src, bool heel, const QString& dst,
                     bool nieuw);
    void zetSubmapTerug(const TRestoreKnoop* knoop, const QString& naam, bool heel, quint32 attributen,
                        const QString& src, const QString& dst);
    void telNietGedaan(const TRestoreKnoop* knoop, const QString& src, bool heel);
    void meldOngeldig(const QString& src, const Platform::MapItem& item);
    // What the listing of the store folder src left out (a link to a folder, a special file) is
    // named, never followed.
    void meldOvergeslagen(const QString& src, const QList<Platform::MapItem>& items);
    // A check of a several-drive store: entries beside the drive folders.
    void controleerStationsNiveau();

    const TRestoreKnoop* m_rootKnoop = nullptr;
    QString m_rootPad;
};
