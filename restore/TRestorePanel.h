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
    void Afgebroken(const QDateTime& eind) override;
    void ZetControle(bool controle) override;
    void ControleUitslag(int foutNiveau, bool zonderLijst) override;

    QLabel* RFTotaal = nullptr;
    QLabel* RFGedaan = nullptr;
    QLabel* RFNietGedaan = nullptr;
    QLabel* RStart = nullptr;
    QLabel* LREind = nullptr;
    QLabel* REind = nullptr;
    QLabel* RVoortgang = nullptr;

private:
    QLabel* m_kopTotaal = nullptr;
    QLabel* m_kopGedaan = nullptr;
    QLabel* m_kopNietGedaan = nullptr;
    bool m_controle = false;
};
