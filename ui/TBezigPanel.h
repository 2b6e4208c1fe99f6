#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QPlainTextEdit;
class QProgressBar;

// A busy panel that covers the pages while a run is busy: a heading, captions with their values,
// "Voortgang" with its bar and the run's problem list. Backup and restore lay out their own rows
// on it and feed it; the values stay after the run for the user to read.
class TBezigPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kBreedte = 857;
    static constexpr int kHoogte = 510;
    static inline const QString kOnbekend = QStringLiteral("< Onbekend >");

    TBezigPanel(QWidget* venster, const QString& naam, const QString& kopNaam, const QString& kopTekst);

    QLabel* Kop() const { return m_kop; }
    QProgressBar* Balk() const { return m_balk; }
    QPlainTextEdit* Log() const { return m_log; }
    // "Stoppen": enabled only while a run is busy; the window asks and stops the run.
    QPushButton* StopKnop() const { return m_stop; }

    // The bar with its text; the value is clamped to 0..100.
    void ZetVoortgang(int waarde, const QString& tekst);
    void ZetLog(const QStringList& regels);
    // For a list that only grows during a run: adds lines after those shown, so a long list is
    // not laid out again for every new line.
    void VoegToe(const QStringList& nieuw);

protected:
    // A caption at the left and its value label (named naam) beside it.
    QLabel* Waarde(const QString& naam, const QString& kop, int y, QLabel** kopLabel = nullptr);
    QProgressBar* MaakBalk(const QString& naam, int y);
    QPlainTextEdit* MaakLog(const QString& naam, int y, int hoogte);

private:
    QLabel* m_kop = nullptr;
    QProgressBar* m_balk = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QPushButton* m_stop = nullptr;
    qsizetype m_logRegels = 0; // the lines of the list shown
};
