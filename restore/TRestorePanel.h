#pragma once

#include "TRestoreVenster.h"
#include "ui/TBezigPanel.h"

class QLabel;

// "Back-up wordt teruggezet": the busy panel of a restore run, fed by the run controller with the
// engine's latest state.
class TRestorePanel : public TBezigPanel, public TRestorePaneel
{
    Q_OBJECT

public:
    explicit TRestorePanel(QWidget* venster);

    void Begin(const QDateTime& start) override;
    void Toon(const TRestoreStand& stand, const QStringList& nieuweRegels, const QDateTime& start) override;
    void Klaar(const QDateTime& eind) override;

    QLabel* RFTotaal = nullptr;
    QLabel* RFGedaan = nullptr;
    QLabel* RFNietGedaan = nullptr;
    QLabel* RStart = nullptr;
    QLabel* LREind = nullptr;
    QLabel* REind = nullptr;
    QLabel* RVoortgang = nullptr;
};
