#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <signal.h>

// A Python server started for one test: waits for the line that names its port, keeps the
// rest of its standard output for the test to read, and is killed when the test ends.
class PythonServer
{
public:
    ~PythonServer() { stop(); }

    // Starts `python <argumenten>` and waits for a line matching poortPatroon (one capture: the
    // port). False when the server ended or did not get ready.
    bool start(const QStringList& argumenten, const QString& poortPatroon)
    {
        const QByteArray python = qgetenv("KVQ_PYTHON");
        m_proces.setProgram(python.isEmpty() ? QStringLiteral("/usr/bin/python3")
                                             : QString::fromLocal8Bit(python));
        m_proces.setArguments(QStringList{QStringLiteral("-u")} + argumenten);
        m_proces.setProcessChannelMode(QProcess::SeparateChannels);
        m_proces.start();
        if (!m_proces.waitForStarted())
            return false;
        const QRegularExpression patroon(poortPatroon);
        QDeadlineTimer grens(60000);
        while (!grens.hasExpired()) {
            QString regel;
            if (!leesRegel(regel, grens))
                return false;
            const auto m = patroon.match(regel);
            if (m.hasMatch()) {
                m_poort = m.captured(1).toUShort();
                return m_poort != 0;
            }
        }
        return false;
    }

    quint16 poort() const { return m_poort; }
    qint64 pid() const { return m_proces.processId(); }

    // The next output line; false when none came before the deadline or the server ended.
    bool leesRegel(QString& regel, QDeadlineTimer grens = QDeadlineTimer(30000))
    {
        while (!m_proces.canReadLine()) {
            if (m_proces.state() != QProcess::Running || grens.hasExpired())
                return false;
            m_proces.waitForReadyRead(static_cast<int>(qMax<qint64>(1, grens.remainingTime())));
        }
        regel = QString::fromUtf8(m_proces.readLine()).trimmed();
        return true;
    }

    // Reads lines up to one equal to eind and returns those before it; when eind never came,
    // a last line says so, so that a comparison fails.
    QStringList leesTot(const QString& eind)
    {
        QStringList regels;
        QString regel;
        while (leesRegel(regel)) {
            if (regel == eind)
                return regels;
            regels << regel;
        }
        return regels << QStringLiteral("<geen ") + eind + QLatin1Char('>');
    }

    // Drops what the server printed so far. A test that never reads its lines calls this now and
    // then: a full pipe would stop the server in the middle of a print.
    void vergeetUitvoer()
    {
        while (m_proces.waitForReadyRead(10))
            m_proces.readAllStandardOutput();
        m_proces.readAllStandardOutput();
    }

    void pauzeer() { ::kill(static_cast<pid_t>(pid()), SIGSTOP); }
    void stop()
    {
        if (m_proces.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(pid()), SIGCONT);
        m_proces.kill();
        m_proces.waitForFinished();
    }

private:
    QProcess m_proces;
    quint16 m_poort = 0;
};

// The FTP server of the tests (ftpserver.py) for one user, whose home is `home`.
inline bool StartFtpServer(PythonServer& server, const QString& home, const QString& gebruiker,
                           const QString& wachtwoord, const QStringList& extra = {})
{
    return server.start(QStringList{QStringLiteral(KVQ_FTPSERVER_PY), QStringLiteral("--home"), home,
                                    QStringLiteral("--gebruiker"), gebruiker, QStringLiteral("--wachtwoord"),
                                    wachtwoord} +
                            extra,
                        QStringLiteral("^PORT (\\d+)$"));
}

// A plain HTTP server on a folder.
inline bool StartHttpServer(PythonServer& server, const QString& map)
{
    return server.start(QStringList{QStringLiteral("-m"), QStringLiteral("http.server"),
                                    QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("--directory"), map, QStringLiteral("0")},
                        QStringLiteral("^Serving HTTP on \\S+ port (\\d+)"));
}
