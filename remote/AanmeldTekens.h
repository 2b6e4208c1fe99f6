#pragma once

#include <QString>

// A stored login name or password is scrambled, and the scrambling gives back only characters
// from space to "}". The settings dialogs refuse other characters with this message rather than
// store a value that comes back changed.
extern const QString kAanmeldTekensMelding;

// True when the text comes back from the file as typed; otherwise shows the information message.
bool AanmeldTekstBewaarbaar(const QString& tekst);
