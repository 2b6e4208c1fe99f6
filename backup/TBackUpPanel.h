#pragma once

#include "TBackUpVenster.h"
#include "ui/TBezigPanel.h"

#include <functional>

class QLabel;

// "Back-up wordt gemaakt": the busy panel of a backup run. The worker's notifications arrive on
// its thread and are shown on the window thread while the worker waits.
class TBackUpPanel : public TBezigPanel, public TBackUpPaneel
{
    Q_OBJECT

public:
    explicit TBackUpPanel(QWidget* venster);

    void Begin(const QString& kop, const QDateTime& start, bool compressieOnbekend,
               bool comprimeren) override;
    void Klaar(const QDateTime& eind) override;
    void ZetLog(const QStringList& regels) override;
    BackUpRapport::TPanelTeksten Teksten() const override;

    void ToonBezig(const TBackUpWerk& werker) override;
    void ToonTotaal(const TBackUpWerk& werker) override;
    void ToonVoortgangCompressie(const TBackUpWerk& werker) override;
    void ToonVoortgangKopie(const TBackUpWerk& werker) override;
    void ToonNietGedaan(const TBackUpWerk& werker) override;
    void ToonLog(const TBackUpWerk& werker) override;

private:
    void toonVoortgang(const TBackUpWerk& werker, bool gecomprimeerd);
    void opVensterDraad(const std::function<void()>& stap);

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
    QDateTime m_start;
    int m_getoondeDeelStand = 0;
};
