#pragma once

#include "TBackUpVenster.h"

#include <QDateTime>
#include <QStringList>

// The busy panel of a backup as texts only: what each of its fields says after the run's calls.
// The window's panel shows these texts; a run without a window reports them.
class TBackUpTekstPaneel : public TBackUpPaneel
{
public:
    static inline const QString kOnbekend = QStringLiteral("< Onbekend >");

    // Every figure unknown until a run says otherwise, as a panel that never ran shows them.
    TBackUpTekstPaneel();

    void Begin(const QString& kop, const QDateTime& start, bool compressieOnbekend,
               bool comprimeren) override;
    void Klaar(const QDateTime& eind) override;
    void Afgebroken(const QDateTime& eind) override;
    void Toon(const TBackUpStand& stand, const QStringList& nieuweRegels) override;
    void ZetLog(const QStringList& regels) override { m_log = regels; }
    BackUpRapport::TPanelTeksten Teksten() const override { return m_teksten; }

    const QString& Kop() const { return m_kop; }
    // "Huidig bestand / actie".
    const QString& Bezig() const { return m_bezig; }
    // The caption of the end time: "Klaar op (geschat)", then "Voltooid op".
    const QString& EindKop() const { return m_eindKop; }
    int Balk() const { return m_balk; }
    const QString& BalkTekst() const { return m_balkTekst; }
    const QStringList& Log() const { return m_log; }

private:
    BackUpRapport::TPanelTeksten m_teksten;
    QString m_kop;
    QString m_bezig;
    QString m_eindKop;
    int m_balk = 0;
    QString m_balkTekst;
    QStringList m_log;
    QDateTime m_start;
};
