/*
 * Declares a class that is both the visible widget and the TUpdateVenster the flow writes to, so
 * the flow needs to know only the interface. The constructor creates the controls once, and later
 * calls only change their text, value or visibility. Besides the controls the window holds just
 * two flags of its own; the progress of the update is kept in the flow.
 */
#pragma once

#include "TUpdateVenster.h"

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TToonBericht;
class TUpdateBesturing;

// The updater's one window, "KVQ Back-up update": the start page, the progress page and the
// status bar with "Einde". It only shows what the flow (TUpdateBesturing) tells it.
class TUpdateMain : public QWidget, public TUpdateVenster
{
    Q_OBJECT

public:
    // updaterMap: the native folder of the updater's executable.
    explicit TUpdateMain(const QString& updaterMap, QWidget* ouder = nullptr);
    ~TUpdateMain() override;

    // Valid once the constructor is done; the window keeps ownership.
    TUpdateBesturing& Besturing() const { return *m_besturing; }
    TToonBericht* ToonBericht() const { return m_toonBericht; }

    void VulStartPagina(const QString& plaats, const QString& huidigeVersie,
                        const QString& nieuweVersie) override;
    void ToonUitvoeren() override;
    void ZetBezigMet(const QString& tekst) override;
    void ZetPijl(int stap, bool zichtbaar, const QString& tekst) override;
    void ZetVoortgangZichtbaar(bool zichtbaar) override;
    void ZetVoortgang(int procent) override;
    void ZetBestandZichtbaar(bool zichtbaar) override;
    void ZetBestand(const QString& naam) override;
    void ZetEindeKnop(bool aan) override;
    void ZetZandloper(bool aan) override;
    void Verwerk() override;
    void Sluit() override;

    // The fixed window size in pixels, from which the panels and the status bar take their
    // measures.
    static constexpr int kBreedte = 520;
    static constexpr int kHoogte = 260;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Refuses to close while TerugKnop is off, which keeps the window alive while the worker
    // thread uses it.
    void closeEvent(QCloseEvent* event) override;

private:
    void StartKnopClick();
    void TerugKnopClick();
    // Handles a released key and returns whether it was used.
    bool toetsLos(int toets);

    // Created last in the constructor, because it fills the labels straight away.
    TUpdateBesturing* m_besturing = nullptr;
    TToonBericht* m_toonBericht = nullptr;
    QFrame* StartPanel = nullptr;
    QFrame* UitvoerenPanel = nullptr;
    QLabel* PlaatsLabel = nullptr;
    QLabel* HuidigeVersieLabel = nullptr;
    QLabel* NieuweVersieLabel = nullptr;
    QPushButton* StartKnop = nullptr;
    QLabel* Pijl1 = nullptr;
    QLabel* Pijl3 = nullptr;
    QLabel* Stap3Label = nullptr;
    QLabel* BezigMet = nullptr;
    QLabel* Voortgang2Tekst = nullptr;
    QProgressBar* Voortgang2 = nullptr;
    QLabel* Bestand = nullptr;
    QPushButton* TerugKnop = nullptr;
    // True until the first paint, which schedules the flow's EerstePaint() once.
    bool m_eersteKeer = true;
    // Whether this window has an override cursor set, so that settings and restores stay paired.
    bool m_zandloper = false;
};
