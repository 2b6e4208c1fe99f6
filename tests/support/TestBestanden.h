#pragma once

#include "platform/Bestanden.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// Files of the backup tests: made with a fixed time (even seconds: a DOS time holds it exactly),
// read back, listed; and the peers (unzip, 7z, Python) run as processes.
inline const QDateTime kT0(QDate(2024, 3, 1), QTime(12, 0, 0));

inline void Schrijf(const QString& pad, const QByteArray& inhoud, const QDateTime& tijd = kT0)
{
    QDir().mkpath(QFileInfo(pad).absolutePath());
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhoud);
    f.close();
    QVERIFY(Platform::ZetBestandTijd(pad, tijd));
}

inline QByteArray Lees(const QString& pad)
{
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ontbreekt>");
}

// Every file below a folder, relative, sorted.
inline QStringList Bestanden(const QString& map)
{
    QStringList lijst;
    QDirIterator it(map, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        lijst << QDir(map).relativeFilePath(it.next());
    lijst.sort();
    return lijst;
}

inline QByteArray Draai(const QString& programma, const QStringList& args, int* code = nullptr)
{
    QProcess p;
    p.start(programma, args);
    p.waitForFinished(120000);
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// The two forms of a stored file as the rows of a data-driven test: a copy and an archive.
inline void RijenKopieEnZip()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::newRow("kopie") << false;
    QTest::newRow("zip") << true;
}

inline QString Python()
{
    return qEnvironmentVariable("KVQ_PYTHON", QStringLiteral("/usr/bin/python3"));
}
