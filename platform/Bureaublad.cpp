/*
 * Supplies the desktop side of the program: opening a URL and playing a short sound by name.
 * ZetBureaublad places both as callbacks in the object Bureaublad() returns, so callers reach them
 * through it once it has run. A sound name becomes a resource path, its WAV content is split into
 * format and samples, and an audio sink plays these on the application object's thread. A failure
 * on that path ends in silence, without a report to the caller.
 */
#include "Bureaublad.h"

#include "Shell.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QUrl>

namespace Platform {

namespace {

// The sounds are our own plain PCM files: RIFF, "fmt " and "data" chunks.
bool leesWav(const QByteArray& wav, QAudioFormat& formaat, QByteArray& pcm)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return false;
    // Little-endian, so the highest byte is taken first: the bytes 10 27 (hex) give 0x2710, 10000.
    auto getal = [&](qsizetype plek, int bytes) {
        quint32 w = 0;
        for (int i = bytes - 1; i >= 0; --i)
            w = (w << 8) | static_cast<unsigned char>(wav.at(plek + i));
        return w;
    };
    bool fmtGezien = false;
    for (qsizetype plek = 12; plek + 8 <= wav.size();) {
        const QByteArray id = wav.mid(plek, 4);
        const qsizetype lengte = getal(plek + 4, 4);
        const qsizetype begin = plek + 8;
        // A length of 2^31 or more turns negative where qsizetype has 32 bits; a chunk running
        // past the end fails the whole file.
        if (lengte < 0 || begin + lengte > wav.size())
            return false;
        if (id == "fmt " && lengte >= 16) {
            if (getal(begin, 2) != 1)
                return false;
            formaat.setChannelCount(static_cast<int>(getal(begin + 2, 2)));
            formaat.setSampleRate(static_cast<int>(getal(begin + 4, 4)));
            const quint32 bits = getal(begin + 14, 2);
            formaat.setSampleFormat(bits == 8    ? QAudioFormat::UInt8
                                    : bits == 16 ? QAudioFormat::Int16
                                                 : QAudioFormat::Unknown);
            // Other sample sizes, such as 24 bits, leave the format invalid, and the data chunk
            // then answers false.
            fmtGezien = formaat.isValid();
        } else if (id == "data") {
            pcm = wav.mid(begin, lengte);
            return fmtGezien;
        }
        // Chunks start at even offsets: 5 bytes from offset 20 put the next chunk at 26.
        plek = begin + lengte + (lengte & 1);
    }
    return false;
}

QString geluidPad(const QString& naam)
{
    const QString kaal = naam.trimmed().toUpper();
    // Without a slash the name cannot point into another resource folder.
    if (kaal.isEmpty() || kaal.contains(QLatin1Char('/')))
        return {};
    const QString pad = QStringLiteral(":/geluiden/") + kaal + QStringLiteral(".wav");
    return QFile::exists(pad) ? pad : QString();
}
void speel(const QString& naam)
{
    const QString pad = geluidPad(naam);
    QCoreApplication* app = QCoreApplication::instance();
    if (pad.isEmpty() || !app)
        return;
    // Played through an audio sink of our own rather than QSoundEffect: Qt 6.4's sample cache can
    // deadlock the process at exit while it still decodes a sound. A sound never blocks and is
    // never waited for; without an audio device nothing is heard.
    QMetaObject::invokeMethod(app, [app, pad] {
        // Only touched on the application's thread, so it needs no lock; it turns null by itself
        // once the sink is deleted.
        static QPointer<QAudioSink> sink;
        // A new sound cuts off the one still playing.
        if (sink)
            sink->deleteLater();
        QFile bestand(pad);
        if (!bestand.open(QIODevice::ReadOnly))
            return;
        QAudioFormat formaat;
        QByteArray pcm;
        if (!leesWav(bestand.readAll(), formaat, pcm))
            return;
        const QAudioDevice apparaat = QMediaDevices::defaultAudioOutput();
        if (apparaat.isNull() || !apparaat.isFormatSupported(formaat))
            return;
        sink = new QAudioSink(apparaat, formaat, app);
        // As a child of the sink the buffer outlives this call and goes when the sink does.
        auto* buffer = new QBuffer(sink);
        buffer->setData(pcm);
        buffer->open(QIODevice::ReadOnly);
        QAudioSink* deze = sink;
        QObject::connect(deze, &QAudioSink::stateChanged, deze, [deze](QAudio::State toestand) {
            if (toestand == QAudio::IdleState || toestand == QAudio::StoppedState)
                deze->deleteLater();
        });
        deze->start(buffer);
    });
}

} // namespace

void ZetBureaublad()
{
    Bureaublad().openUrl = [](const QUrl& url) {
        // Without a GUI application the answer is false and no URL is opened.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QDesktopServices::openUrl(url);
    };
    Bureaublad().speelGeluid = speel;
}

bool GeluidBestaat(const QString& naam)
{
    return !geluidPad(naam).isEmpty();
}

} // namespace Platform
