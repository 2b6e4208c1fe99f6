#pragma once

#include <QString>

#include <curl/curl.h>

namespace Platform {

// libcurl's global set-up, done once for the process before the first handle is made.
void ZorgVoorCurl();

// The reason of a failed transfer: curl's own detail when it left one, else the code's text.
// The detail buffer is only read after a failure, as curl may leave text in it on success too.
QString CurlFoutTekst(CURLcode code, const char* detail);

} // namespace Platform
