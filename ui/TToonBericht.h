#pragma once

#include "common/Berichten.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

// The program's own message dialog, used for every message instead of the system's boxes. It is
// the message target of the core. Without a display nothing is shown: the text goes to standard
// error and a question counts as closed (2).
class TToonBericht : public QDialog, public TBerichtDoel
{
    Q_OBJECT

public:
    explicit TToonBericht(QWidget* hoofdvenster);
    ~TToonBericht() override;

    void ToonInformatie(const QString& tekst) override;
    int ToonBevestiging(const QString& tekst) override;
    void ToonWaarschuwing(const QString& tekst) override;
    void ToonFout(const QString& tekst) override;

    // Sizes and places the dialog for a text over the main window, on a screen of the given size.
    void PasGrootteAan(const QString& tekst, const QRect& hoofdvenster, const QSize& scherm);

    // Test seam: the next dialogs answer these results without being shown; every text shown
    // (or answered) is kept with its kind as "I:", "B:", "W:" or "F:".
    static void ZetVolgendeAntwoorden(const QList<int>& antwoorden);
    static QStringList& Getoond();
    static bool& ZonderScherm();

    QPlainTextEdit* meldTekst() const { return m_meldTekst; }

private:
    int toon(const QString& soortTekst, const QString& kop, int plaatje, const QList<int>& knoppen,
             const QString& tekst);
    void ZetPlaatje(int soort);
    void VerbergKnoppen(const QList<QPushButton*>& knoppen);
    void ZetKnop(QPushButton* knop, int soort);
    int tekstBreedte(const QString& tekst) const;
    int regelsBij(int breedte) const;

    QLabel* m_plaatjes[4] = {};
    QPlainTextEdit* m_meldTekst = nullptr;
    QFrame* m_statusPanel = nullptr;
    QList<QPushButton*> m_knoppen;
    QWidget* m_hoofdvenster = nullptr;
    QString m_tekst;
};
