#pragma once

#include <QString>
#include <QThread>

class TUpdateVenster;

// Copies the new program files, the whole tree below the update package's "PBestand", over the
// installation. Each file is written beside its target and renamed over it, so a running program
// does not stand in the way; a folder that cannot be made or a file that cannot be replaced asks
// whether to try again, and "Nee" stops the copy. The window is reached only through calls that
// run on its thread while the worker waits.
class TKopieerThread : public QThread
{
    Q_OBJECT

public:
    // Native folders. venster lives on the thread of context.
    TKopieerThread(const QString& vanDirectory, const QString& naarDirectory, TUpdateVenster& venster,
                   QObject* context);

    // Valid once the thread finished: everything was copied.
    bool Geslaagd() const { return m_geslaagd; }
    bool Afgebroken() const { return m_afbreken; }

protected:
    void run() override;

private:
    bool kopieerBoom(const QString& van, const QString& naar);
    bool kopieerBestand(const QString& van, const QString& naar, qint64 grootte);
    bool vraagOpnieuw(const QString& vraag);
    void toonVoortgang();
    template <typename F> void opVenster(F opdracht);

    QString m_vanDirectory;
    QString m_naarDirectory;
    TUpdateVenster& m_venster;
    QObject* m_context;
    QString m_bestandsnaam;
    qint64 m_bestandGrootte = 0;
    qint64 m_alGedaan = 0;
    bool m_afbreken = false;
    bool m_geslaagd = false;
};
