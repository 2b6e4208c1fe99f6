/*
 * Fetches one web page into the caller's byte array with a libcurl handle that lives for one call.
 * libcurl hands each received block to a write callback, which appends it unless the size limit
 * would be passed. On failure the partial body is dropped and the reason goes to fout.
 */
#include "HttpOphalen.h"

#include "CurlBasis.h"

namespace Platform {

namespace {

struct Ontvangst
{
    QByteArray* inhoud;
    qint64 max;
};

size_t ontvang(char* data, size_t grootte, size_t aantal, void* doel)
{
    auto* o = static_cast<Ontvangst*>(doel);
    const size_t n = grootte * aantal;
    // Tested before the append, so inhoud does not grow past max; a body of exactly max bytes is
    // accepted.
    if (o->inhoud->size() + static_cast<qint64>(n) > o->max)
        return 0; // aborts the transfer with a write error
    o->inhoud->append(data, static_cast<qsizetype>(n));
    return n;
}

} // namespace

bool HaalWebPagina(const QString& url, int tijdSeconden, QByteArray& inhoud, QString& fout, qint64 maxGrootte)
{
    ZorgVoorCurl();
    inhoud.clear();
    fout.clear();
    CURL* h = curl_easy_init();
    if (!h) {
        fout = QStringLiteral("libcurl kon niet worden gestart");
        return false;
    }
    char detail[CURL_ERROR_SIZE] = {};
    Ontvangst ontvangst{&inhoud, maxGrootte};
    const QByteArray adres = url.toUtf8();
    curl_slist* koppen =
        curl_slist_append(nullptr, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");

    curl_easy_setopt(h, CURLOPT_URL, adres.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Acts on statuses of 400 and up; a redirect is below that and returns its own body.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(tijdSeconden));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(tijdSeconden));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, koppen);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, ontvang);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &ontvangst);

    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        fout = CurlFoutTekst(rc, detail);
        inhoud.clear();
    }
    curl_easy_cleanup(h);
    // libcurl does not copy the header list, so it must outlive the handle.
    curl_slist_free_all(koppen);
    return rc == CURLE_OK;
}

} // namespace Platform
