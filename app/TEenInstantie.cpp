/*
 * Carries the parameters of a second start to the running program over a local socket. DraagOver
 * connects, writes one serialised string list and waits for a single byte; on the other side
 * Luister opens the socket and verwerkVerbinding reads the list, calls OpNieuweStart and sends
 * that byte. DraagOver belongs before Luister, because Luister removes a name it cannot listen on.
 */
#include "TEenInstantie.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int kMaxParameters = 10;
constexpr int kMaxLengte = 300;
constexpr char kAkkoord = 'K';
} // namespace

TEenInstantie::TEenInstantie(QString naam, QObject* ouder) : QObject(ouder), m_naam(std::move(naam)) {}

QString TEenInstantie::StandaardNaam()
{
    const QString programma = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The private runtime folder keeps other users from taking the name.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QLatin1Char('/') + programma + QStringLiteral(".instantie");
    // The user id keeps the names of two users apart, for instance a program name followed by
    // "-1000".
    return programma + QLatin1Char('-') + QString::number(::geteuid());
}

bool TEenInstantie::DraagOver(const QStringList& parameters, int wachtMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_naam);
    // wachtMs counts for each wait separately, so connecting, writing and reading can together
    // take about three times as long.
    if (!socket.waitForConnected(wachtMs))
        return false;
    QStringList mee;
    // Twelve parameters become the first ten, each cut to 300 characters.
    for (const QString& p : parameters.mid(0, kMaxParameters))
        mee.append(p.left(kMaxLengte));
    QByteArray bericht;
    QDataStream uit(&bericht, QIODevice::WriteOnly);
    uit << mee;
    socket.write(bericht);
    if (!socket.waitForBytesWritten(wachtMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(wachtMs))
            return false;
    }
    return socket.read(1) == QByteArray(1, kAkkoord);
}

bool TEenInstantie::Luister()
{
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_naam)) {
        QLocalServer::removeServer(m_naam);
        if (!m_server->listen(m_naam))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TEenInstantie::verwerkVerbinding);
    return true;
}

void TEenInstantie::verwerkVerbinding()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto lees = [this, socket] {
            QDataStream in(socket);
            // A list that has arrived in part is rolled back, and the next readyRead reads it
            // again from its start.
            in.startTransaction();
            QStringList parameters;
            in >> parameters;
            if (!in.commitTransaction())
                return;
            if (OpNieuweStart)
                OpNieuweStart(parameters);
            socket->write(QByteArray(1, kAkkoord));
            socket->flush();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, lees);
        // Data that came in before the connect above may give no new signal.
        if (socket->bytesAvailable() > 0)
            lees();
    }
}
