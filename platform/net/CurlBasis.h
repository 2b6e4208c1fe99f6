#pragma once

#include <QString>

#include <curl/curl.h>

namespace Platform {

// libcurl's global set-up, done once for the process before the first handle is made.
void ZorgVoorCurl();

// The reason of a failed transfer: Dutch with curl's code for the common failures, else curl's own
// detail when it left one, else the code's text.
// The detail buffer is only read after a failure, as curl may leave text in it on success too.
// server (host:port) names the peer in a text that is about reaching it; antwoord is the code of
// the server's refusing reply, kept beside curl's own; toelichting, when given, follows a Dutch
// text as its detail.
QString CurlFoutTekst(CURLcode code, const char* detail, const QString& server = {}, int antwoord = 0,
                      const QString& toelichting = {});

// A TLS handshake that failed because the peer speaks no TLS version this side offered.
bool IsTlsVersieFout(CURLcode code, const char* detail);

} // namespace Platform
