#pragma once

#include "TBackUpTekstPaneel.h"
#include "TBackUpVenster.h"
#include "ui/TBezigPanel.h"

class QLabel;

// "Back-up wordt gemaakt": the busy panel of a backup run, fed by the run controller with the
// engine's latest state.
class TBackUpPanel : public TBezigPanel, public TBackUpPaneel
{
    Q_OBJECT

public:
    explicit TBackUpPanel(QWidget* venster);

    void Begin(const QString& kop, const QDateTime& start, bool compressieOnbekend,
               bool comprimeren) override;
    void Klaar(const QDateTime& eind) override;
    void Afgebroken(const QDateTime& eind) override;
    void ZetLog(const QStringList& regels) override;
    BackUpRapport::TPanelTeksten Teksten() const override;

    void Toon(const TBackUpStand& stand, const QStringList& nieuweRegels) override;

private:
    // The texts come from the panel every run without a window uses as well.
    void toonTeksten();

    TBackUpTekstPaneel m_tekst;
    QLabel* BTotGrt = nullptr;
    QLabel* BAlGedaan = nullptr;
    QLabel* BNietGedaan = nullptr;
    QLabel* BFNietGedaan = nullptr;
    QLabel* BBackGrt = nullptr;
    QLabel* BCompressie = nullptr;
    QLabel* BStart = nullptr;
    QLabel* LEind = nullptr;
    QLabel* BEind = nullptr;
    QLabel* BVoortgang = nullptr;
};
