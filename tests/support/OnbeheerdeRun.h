#pragma once

#include "TestOmgeving.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// The environment the scheduler gives: no display, the test's settings and stations.
inline QProcessEnvironment OnbeheerdeOmgeving(const TestOmgeving& omgeving)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KVQ_COMMON_APPDATA"), omgeving.appData());
    // The runtime folder must be the user's alone, whatever the test made of its own folder.
    const QString run = omgeving.pad() + QStringLiteral("/run");
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("TEMP"), omgeving.pad());
    return env;
}

// Starts the set "/Nacht" (or the given arguments) with the program (KVQ_PROGRAMMA) as the
// scheduler would.
inline void StartOnbeheerd(QProcess& programma, const TestOmgeving& omgeving,
                           const QStringList& argumenten = {QStringLiteral("/Nacht")})
{
    programma.setProcessEnvironment(OnbeheerdeOmgeving(omgeving));
    programma.start(QStringLiteral(KVQ_PROGRAMMA), argumenten);
}

// The same run to its end; false when it did not end within the time.
inline bool DraaiOnbeheerd(QProcess& programma, const TestOmgeving& omgeving, int msec = 60000,
                           const QStringList& argumenten = {QStringLiteral("/Nacht")})
{
    StartOnbeheerd(programma, omgeving, argumenten);
    return programma.waitForFinished(msec);
}
