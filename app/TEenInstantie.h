#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;

// One running program per user. A second start hands its parameters to the first, which comes
// to the front, and ends; when the first does not answer in time, the second goes on on its own.
class TEenInstantie : public QObject
{
    Q_OBJECT

public:
    explicit TEenInstantie(QString naam, QObject* ouder = nullptr);

    // Socket name for this program and user.
    static QString StandaardNaam();

    // True when a running instance took the parameters over (this start should end).
    bool DraagOver(const QStringList& parameters, int wachtMs = 10000);
    // Become the instance that later starts talk to; a stale socket of a crashed one is removed.
    bool Luister();

    std::function<void(const QStringList&)> OpNieuweStart;

private:
    void verwerkVerbinding();

    QString m_naam;
    QLocalServer* m_server = nullptr;
};
