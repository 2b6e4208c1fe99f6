#pragma once

#include <QByteArray>
#include <QString>

// The system's "ANSI" text files: written as UTF-8; files written by the Windows program arrive in
// Windows-1252, so a reader falls back to that when the bytes are not valid UTF-8.
namespace Platform {

QString DecodeerAnsi(const QByteArray& bytes);
QByteArray CodeerAnsi(const QString& tekst);

} // namespace Platform
