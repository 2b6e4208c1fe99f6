#pragma once

#include <QString>
#include <QStringList>

// Mails the report lines to the recipients of the mail settings. True only when the server
// accepted the message for every recipient; every failure (no recipients, no server, TLS that
// does not verify, refused log-in, recipient or message) gives false, with the reason in
// *foutmelding when asked. Shows nothing and throws nothing; returns within ten minutes at most,
// even when the server stops answering.
bool VerzendLogMail(const QStringList& tekst, QString* foutmelding = nullptr);
