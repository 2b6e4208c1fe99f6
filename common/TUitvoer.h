#pragma once

#include <QString>
#include <QStringList>

// Where a run without a window tells what happened: standard output and standard error for the
// command line and cron, a recorder in tests. The window's runs show it on their panels instead.
class TUitvoer
{
public:
    virtual ~TUitvoer() = default;
    // The run's report, whole, at its end.
    virtual void Verslag(const QStringList& regels) = 0;
    // A line that must not be missed (a refusal, a report mail that did not go out): it reaches
    // standard error as well as the report.
    virtual void Probleem(const QString& regel) = 0;
    // A line of ordinary output (a listing), as it comes.
    virtual void Regel(const QString& regel) = 0;
};

// Standard output and standard error, UTF-8, flushed at every call: cron mails what was written
// even when the process is killed afterwards.
class TStandaardUitvoer : public TUitvoer
{
public:
    void Verslag(const QStringList& regels) override;
    void Probleem(const QString& regel) override;
    void Regel(const QString& regel) override;
};
