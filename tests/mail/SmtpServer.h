#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// The aiosmtpd server of smtp_server.py in a process of its own: its port, the events it reports
// on stdout and the messages it accepted (as Python's email package read them).
class SmtpServer
{
public:
    ~SmtpServer()
    {
        if (m_proces.state() != QProcess::NotRunning) {
            m_proces.kill();
            m_proces.waitForFinished(5000);
        }
    }

    bool start(const QStringList& opties = {})
    {
        const QString python = qEnvironmentVariable("KVQ_PYTHON", QStringLiteral("/usr/bin/python3"));
        m_proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proces.start(python,
                       QStringList{QStringLiteral(KVQ_SMTP_SERVER), QStringLiteral("--map"), m_map.path()} +
                           opties);
        const QString klaar = wachtOp(QStringLiteral("KLAAR "));
        m_poort = klaar.mid(6).toInt();
        return m_poort > 0;
    }

    int poort() const { return m_poort; }

    // Reads events until one starts with begin; returns it, or an empty text when the server
    // stays silent too long (a hung test fails instead of waiting forever).
    QString wachtOp(const QString& begin)
    {
        QDeadlineTimer grens(20000);
        for (;;) {
            while (m_proces.canReadLine()) {
                const QString regel = QString::fromUtf8(m_proces.readLine()).trimmed();
                m_gebeurtenissen << regel;
                if (regel.startsWith(begin))
                    return regel;
            }
            if (grens.hasExpired() || !m_proces.waitForReadyRead(static_cast<int>(grens.remainingTime())))
                return {};
        }
    }

    // Events since the last call, once every connection the server saw has closed again. A send
    // is over when it returns, so every connection it made has already been reported as opened.
    QStringList verbindingen()
    {
        m_gebeurtenissen.clear();
        QDeadlineTimer grens(20000);
        for (;;) {
            while (m_proces.canReadLine())
                m_gebeurtenissen << QString::fromUtf8(m_proces.readLine()).trimmed();
            const qsizetype open = m_gebeurtenissen.count(QStringLiteral("VERBINDING"));
            if (open > 0 && open == m_gebeurtenissen.count(QStringLiteral("GESLOTEN")) &&
                !m_proces.waitForReadyRead(0))
                break;
            if (grens.hasExpired() || !m_proces.waitForReadyRead(static_cast<int>(grens.remainingTime())))
                break;
        }
        return std::exchange(m_gebeurtenissen, {});
    }

    QList<QJsonObject> berichten() const
    {
        QList<QJsonObject> lijst;
        const QStringList namen =
            QDir(m_map.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QString& naam : namen) {
            QFile f(m_map.filePath(naam));
            if (f.open(QIODevice::ReadOnly))
                lijst << QJsonDocument::fromJson(f.readAll()).object();
        }
        return lijst;
    }

private:
    QTemporaryDir m_map;
    QProcess m_proces;
    QStringList m_gebeurtenissen;
    int m_poort = 0;
};
