#pragma once

#include <QString>

// The password line of the run index carries a verifier, never the password: Argon2id through
// libsodium's crypto_pwhash_str (interactive limits), a printable string with its own salt and
// parameters.

// False when the verifier cannot be made (libsodium unusable or out of memory).
bool MaakWachtwoordVerificatie(const QString& wachtwoord, QString& verificatie);

// Whether a typed password matches the text after "J" of line 4. Indexes of the earlier form hold
// the password itself there; it matches when equal, case included. A verifier is only ever
// verified, so typing a verifier's own text does not pass for the password.
bool WachtwoordPast(const QString& verificatie, const QString& wachtwoord);
