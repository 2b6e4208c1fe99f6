#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Platform {

// An INI file that is read whole before every access and written whole after every change, so
// that values written by another process are seen at once and each value written is on disk at
// once. Sections and keys compare without regard to case, as the Windows profile functions do.
// Writing goes through a temporary file and a rename: a crash or a full disk never leaves a
// half-written file. An unreadable or damaged file reads as empty; the next write replaces it.
class IniBestand
{
public:
    explicit IniBestand(QString natiefPad);

    const QString& pad() const { return m_pad; }

    QString LeesTekst(const QString& sectie, const QString& sleutel, const QString& standaard) const;
    int LeesGetal(const QString& sectie, const QString& sleutel, int standaard) const;
    // Any non-zero whole number is true.
    bool LeesBool(const QString& sectie, const QString& sleutel, bool standaard) const;
    bool SleutelBestaat(const QString& sectie, const QString& sleutel) const;
    QStringList LeesSleutels(const QString& sectie) const;
    QList<QPair<QString, QString>> LeesSectie(const QString& sectie) const;
    QStringList LeesSecties() const;

    bool SchrijfTekst(const QString& sectie, const QString& sleutel, const QString& waarde);
    bool SchrijfGetal(const QString& sectie, const QString& sleutel, int waarde);
    bool SchrijfBool(const QString& sectie, const QString& sleutel, bool waarde);
    bool VerwijderSleutel(const QString& sectie, const QString& sleutel);
    bool VerwijderSectie(const QString& sectie);

private:
    struct Regel
    {
        QString sleutel; // empty for comments and blank lines
        QString waarde;
        QString ruw;
    };
    struct Sectie
    {
        QString naam; // empty for lines before the first header
        QList<Regel> regels;
    };

    QList<Sectie> lees() const;
    bool schrijf(const QList<Sectie>& secties) const;

    QString m_pad;
};

// Makes a folder and every missing parent, each new one owner-only.
bool MaakMappenPrive(const QString& natiefPad);

} // namespace Platform
