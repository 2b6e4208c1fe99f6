#pragma once

#include "TBackUpInfo.h"
#include "TIndexGegevens.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The run index "BackUpData.KVQBckDat": a ZIP archive with one encrypted entry "Data" holding five
// text lines. Writers write UTF-8 with CR LF; readers also take the Windows program's files
// (Windows-1252, any of CR LF, LF, CR).

inline const QString kStoreMap = QStringLiteral("BackUpData");
inline const QString kBackUpInfoBestand = QStringLiteral("BackUpData.KVQBckDat");
inline const QString kIndexItem = QStringLiteral("Data");
inline const QString kSchijvenRegel = QStringLiteral("\\>Schijven");

// Reasons of the restore side's reader, shown to the user as they are.
inline const QString kInfoOnleesbaar =
    QStringLiteral("Fout bij het inlezen van het configuratiebestand van deze back-up.");
inline const QString kInfoBeschadigd =
    QStringLiteral("Het configuratiebestand van de back-up is beschadigd en kan niet worden ingelezen.");

// "dinsdag 10 april 2012 14:05": Dutch names whatever the system locale is.
QString StartTijdTekst(const QDateTime& tijd);

// The entry text of a run index. verificatie is line 4's text after "J" (used only with Beveilig);
// taking it as a parameter keeps the text reproducible.
QByteArray BackUpInfoTekst(const TIndexGegevens& gegevens, const QString& verificatie);

// Writes the run index into archief (replacing an existing "Data" entry) with the settings'
// IndexArchiefWachtwoord, in the cipher the settings choose for new archives
// (ArchiefVersleutelingAES), as the run list and the structure file are; reading takes either. On
// failure reden holds the ZIP component's message.
bool SchrijfBackUpInfo(const QString& archief, const TIndexGegevens& gegevens, QString& reden);

// Splits a text file's bytes into lines: UTF-8 or else Windows-1252; CR LF, LF or CR end a line.
QStringList TekstRegels(const QByteArray& bytes);

// Extracts an index entry ("Data", IndexArchiefWachtwoord) and splits it into lines. A missing
// file, a missing entry, a wrong password or damaged data fail with the component's message.
bool LeesIndexRegels(const QString& archief, QStringList& regels, QString& reden);

// The restore side's rules on the lines: exactly five; line 5 "\>Schijven" or a root path
// "X:\...\" whose components are not empty, "." or ".." and hold no "/" or ":". Fails with
// kInfoBeschadigd. Line 2 that is not a whole number of bytes reads as 0.
bool VulBackUpInfo(const QStringList& regels, TBackUpInfo& info, QString& reden);

// Reads a run index for the restore side: kInfoOnleesbaar when the entry cannot be extracted,
// kInfoBeschadigd when its lines do not hold. info changes only on success.
bool LeesBackupInfo(const QString& archief, TBackUpInfo& info, QString& reden);

// Whether a typed password matches line 4 as the start checks compare it: "J" and a matching text.
bool WachtwoordRegelPast(const QString& regel4, const QString& wachtwoord);

// The problem lines a run adds when writing the run index or the structure file failed.
QStringList AfbreekRegelsBackUpInfo();
QStringList AfbreekRegelsStructuur();
