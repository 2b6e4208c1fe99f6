#include "CurlBasis.h"

#include <mutex>

namespace Platform {

void ZorgVoorCurl()
{
    static std::once_flag eenmaal;
    std::call_once(eenmaal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString CurlFoutTekst(CURLcode code, const char* detail)
{
    if (detail && *detail) {
        QString tekst = QString::fromUtf8(detail).trimmed();
        if (!tekst.isEmpty())
            return tekst;
    }
    return QString::fromUtf8(curl_easy_strerror(code));
}

} // namespace Platform
