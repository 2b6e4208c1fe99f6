#pragma once

#include "UpdateRegels.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TKopieerThread;
class TUpdateVenster;
class TZipComponent;

// The update flow without widgets: finds the installation through the settings, checks its
// version, makes the safety copy "CrashPBackup.zip" in the updater folder, has the new files of
// "PBestand" copied over the installation, migrates the settings, and puts the safety copy back
// when the copy fails. Written against the window interface TUpdateVenster; reports to the user
// through common/Berichten.h.
class TUpdateBesturing : public QObject
{
    Q_OBJECT

public:
    static inline const QString kProgramma = QStringLiteral("KVQBackUp");
    static inline const QString kPakketMap = QStringLiteral("PBestand");
    static inline const QString kVeiligheidskopie = QStringLiteral("CrashPBackup.zip");
    static inline const QString kVasteMap = QStringLiteral("TempReorg");

    // updaterMap: the native folder of the updater's own executable.
    TUpdateBesturing(TUpdateVenster& venster, const QString& updaterMap, QObject* ouder = nullptr);
    ~TUpdateBesturing() override;

    // Window creation: makes the ZIP engine ready, reads the installation and its version and
    // fills the start page.
    void Start();
    // The first paint: a start that cannot run says so and closes.
    void EerstePaint();
    // "Update starten".
    void StartKnopClick();

    bool Fout() const { return m_fout; }
    // The rollback could not put everything back: the safety copy stays for a manual restore.
    bool TerugzettenMislukt() const { return m_terugzettenMislukt; }
    // Native installation folder (without a trailing slash) and the version read at start.
    QString InstallatieMapNatief() const { return m_installatieNatief; }
    QString Versie() const { return m_versie; }
    // Where the safety copy of this run is (or was) kept.
    QString VeiligheidskopieNatief() const;

signals:
    // The flow ended (the window was asked to close) with its code: 0 rolled back, 1 refused or
    // no safety copy, 2 updated.
    void Klaar(int code);

private:
    bool ControleerVersieEnMaakKopie();
    void StartKopieren();
    void KopieerKlaar();
    void Beeindig(int code);
    void ZetOudeVersieTerug();
    bool LaatStaan(const QString& natief, bool isMap) const;
    void KoppelVoortgang(TZipComponent& zip);

    TUpdateVenster& m_venster;
    QString m_updaterMap;
    QString m_prgRoot;
    QString m_installatieNatief;
    QString m_versie;
    // Paths inside the installation that belong to the update package itself (the updater's
    // folder, or its program and "PBestand" when it sits in the installation folder): neither
    // backed up nor cleaned away.
    QStringList m_pakketDelen;
    bool m_fout = false;
    bool m_kopieGemaakt = false;
    bool m_terugzettenMislukt = false;
    bool m_kopieerThreadGeslaagd = false;
    qint64 m_totalSize2 = 0;
    qint64 m_totalProgress2 = 0;
    TKopieerThread* m_kopieerThread = nullptr;
};
