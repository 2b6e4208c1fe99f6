// Turns the manual's Markdown into Handleiding.pdf with Qt alone: a title page, a table of contents
// with page numbers, chapters on new pages, pictures scaled to the text width and a page number on
// every page. Usage: KVQMaakPdf <manual.md> <picture folder> <output.pdf> <version>.
// Qt's own text layout places the headings, so the contents can name their real pages: the
// document is laid out with placeholder numbers, the pages are read back, and it is built again.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cstdio>
#include <memory>

namespace {

constexpr int kDpi = 300;
// Qt's text layout scales every length of a format from 96 dpi to the device; the page size and
// the painter work in device pixels.
constexpr double kMm = 96 / 25.4;
constexpr double kMmApparaat = kDpi / 25.4;
constexpr double kNaarApparaat = kDpi / 96.0;
const QColor kMarine(0, 0, 128);
const QString kLetter = QStringLiteral("DejaVu Sans");

struct Kop
{
    int niveau;
    QString tekst;
};

int fout(const QString& tekst)
{
    std::fprintf(stderr, "KVQMaakPdf: %s\n", qPrintable(tekst));
    return 1;
}

QTextCharFormat letter(double punten, bool vet = false, const QColor& kleur = Qt::black)
{
    QTextCharFormat f;
    f.setFontFamilies({kLetter});
    f.setFontPointSize(punten);
    f.setFontWeight(vet ? QFont::Bold : QFont::Normal);
    f.setForeground(kleur);
    return f;
}

class Maker
{
public:
    Maker(QString markdown, QString plaatjes, QString versie, QSizeF pagina)
        : m_markdown(std::move(markdown)), m_plaatjes(std::move(plaatjes)), m_versie(std::move(versie)),
          m_pagina(pagina)
    {
    }

    // The document with the given page numbers in its contents (placeholders when empty).
    std::unique_ptr<QTextDocument> Bouw(QPaintDevice* apparaat, const QList<int>& paginas, QList<Kop>& koppen,
                                        QString& fouten)
    {
        auto doc = std::make_unique<QTextDocument>();
        doc->documentLayout()->setPaintDevice(apparaat);
        doc->setDefaultFont(QFont(kLetter, 10));
        doc->setPageSize(m_pagina);

        doc->setMarkdown(m_markdown, QTextDocument::MarkdownDialectGitHub);
        // Resources too: setMarkdown would have dropped them.
        static const QRegularExpression plaatje(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
        for (auto it = plaatje.globalMatch(m_markdown); it.hasNext();) {
            const QString naam = it.next().captured(1);
            QImage beeld(m_plaatjes + QLatin1Char('/') + naam);
            if (beeld.isNull())
                fouten += QStringLiteral("afbeelding ontbreekt: ") + naam + QLatin1Char('\n');
            doc->addResource(QTextDocument::ImageResource, QUrl(naam), beeld);
        }
        // After setMarkdown, which starts the document afresh; the margins hold on every page.
        QTextFrameFormat wortel = doc->rootFrame()->frameFormat();
        wortel.setLeftMargin(22 * kMm);
        wortel.setRightMargin(22 * kMm);
        wortel.setTopMargin(22 * kMm);
        wortel.setBottomMargin(24 * kMm);
        doc->rootFrame()->setFrameFormat(wortel);
        opmaak(*doc);

        koppen.clear();
        for (QTextBlock blok = doc->begin(); blok.isValid(); blok = blok.next())
            if (const int n = blok.blockFormat().headingLevel(); n == 1 || n == 2)
                koppen.append({n, blok.text()});
        voorpaginaEnInhoud(*doc, koppen, paginas);
        return doc;
    }

    // The page (from 1) of each heading of the contents, in order.
    static QList<int> PaginasVanKoppen(QTextDocument& doc)
    {
        QList<int> paginas;
        const double hoogte = doc.pageSize().height();
        bool inInhoud = true;
        for (QTextBlock blok = doc.begin(); blok.isValid(); blok = blok.next()) {
            if (blok.blockFormat().property(kInhoudRegel).toBool())
                continue;
            const int n = blok.blockFormat().headingLevel();
            if (n == 1 && inInhoud && blok.text() == QStringLiteral("Inhoud")) {
                inInhoud = false;
                continue;
            }
            if (n == 1 || n == 2) {
                // The first line, not the block: a heading that does not fit at the foot of a page
                // has its lines pushed onto the next one, while its margin stays behind.
                const QTextLayout* regels = blok.layout();
                const double y =
                    regels->position().y() + (regels->lineCount() > 0 ? regels->lineAt(0).y() : 0);
                paginas.append(static_cast<int>(y / hoogte) + 1);
            }
        }
        return paginas;
    }

    static constexpr int kInhoudRegel = QTextFormat::UserProperty + 1;

private:
    void opmaak(QTextDocument& doc)
    {
        QTextCursor c(&doc);
        for (QTextBlock blok = doc.begin(); blok.isValid(); blok = blok.next()) {
            QTextBlockFormat bf = blok.blockFormat();
            const int n = bf.headingLevel();
            c.setPosition(blok.position());
            c.setPosition(blok.position() + blok.length() - 1, QTextCursor::KeepAnchor);
            if (n == 1) {
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                bf.setTopMargin(0);
                bf.setBottomMargin(4 * kMm);
                c.setBlockFormat(bf);
                c.mergeCharFormat(letter(18, true, kMarine));
            } else if (n == 2) {
                bf.setTopMargin(6 * kMm);
                bf.setBottomMargin(2 * kMm);
                c.setBlockFormat(bf);
                c.mergeCharFormat(letter(13, true, kMarine));
            } else if (n >= 3) {
                bf.setTopMargin(4 * kMm);
                bf.setBottomMargin(1.5 * kMm);
                c.setBlockFormat(bf);
                c.mergeCharFormat(letter(10.5, true));
            } else if (!blok.textList() && !c.currentTable()) {
                bf.setBottomMargin(2.5 * kMm);
                bf.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
                c.setBlockFormat(bf);
            }
        }
        schaalPlaatjes(doc);
        for (QTextFrame* frame : doc.rootFrame()->childFrames())
            if (auto* tabel = qobject_cast<QTextTable*>(frame)) {
                QTextTableFormat tf = tabel->format();
                tf.setBorder(0.6 * kMm / 3);
                tf.setBorderBrush(QColor(150, 150, 150));
                tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                tf.setBorderCollapse(true);
                tf.setCellPadding(1.6 * kMm);
                tf.setCellSpacing(0);
                tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
                tf.setTopMargin(1 * kMm);
                tf.setBottomMargin(4 * kMm);
                // The problem tables: quoted report lines, a narrow level, the explanation.
                if (tabel->columns() == 3 &&
                    tabel->cellAt(0, 1).firstCursorPosition().block().text() == QStringLiteral("Niveau"))
                    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 41),
                                                  QTextLength(QTextLength::PercentageLength, 12),
                                                  QTextLength(QTextLength::PercentageLength, 47)});
                tabel->setFormat(tf);
                for (int k = 0; k < tabel->columns(); ++k) {
                    QTextTableCell cel = tabel->cellAt(0, k);
                    QTextCharFormat kop = cel.format();
                    kop.setBackground(QColor(225, 228, 240));
                    cel.setFormat(kop);
                }
            }
    }

    // Screenshots at their natural size on a 96-dpi screen, shrunk to fit the text width.
    static void schaalPlaatjes(QTextDocument& doc)
    {
        const QTextFrameFormat wortel = doc.rootFrame()->frameFormat();
        const double breedte =
            doc.pageSize().width() / kNaarApparaat - wortel.leftMargin() - wortel.rightMargin();
        for (QTextBlock blok = doc.begin(); blok.isValid(); blok = blok.next())
            for (auto it = blok.begin(); !it.atEnd(); ++it) {
                const QTextFragment stuk = it.fragment();
                if (!stuk.charFormat().isImageFormat())
                    continue;
                QTextImageFormat beeld = stuk.charFormat().toImageFormat();
                const QImage bron =
                    doc.resource(QTextDocument::ImageResource, QUrl(beeld.name())).value<QImage>();
                if (bron.isNull())
                    continue;
                const double schaal = std::min(0.8, breedte / bron.width());
                beeld.setWidth(bron.width() * schaal);
                beeld.setHeight(bron.height() * schaal);
                QTextCursor c(&doc);
                c.setPosition(stuk.position());
                c.setPosition(stuk.position() + stuk.length(), QTextCursor::KeepAnchor);
                c.setCharFormat(beeld);
                QTextBlockFormat bf = blok.blockFormat();
                bf.setAlignment(Qt::AlignHCenter);
                bf.setTopMargin(2 * kMm);
                bf.setBottomMargin(4 * kMm);
                c.setBlockFormat(bf);
            }
    }

    void voorpaginaEnInhoud(QTextDocument& doc, const QList<Kop>& koppen, const QList<int>& paginas)
    {
        const QTextFrameFormat wortel = doc.rootFrame()->frameFormat();
        const double breedte =
            doc.pageSize().width() / kNaarApparaat - wortel.leftMargin() - wortel.rightMargin();
        // An empty block before the first chapter takes the title; the chapter keeps its own page
        // break, which then follows the contents.
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::Start);
        c.insertBlock();
        c.movePosition(QTextCursor::Start);
        QTextBlockFormat ruimte;
        ruimte.setLineHeight(60 * kMm, QTextBlockFormat::FixedHeight);
        c.setBlockFormat(ruimte);
        QTextBlockFormat titel;
        titel.setAlignment(Qt::AlignHCenter);
        c.insertBlock(titel, letter(32, true, kMarine));
        c.insertText(QStringLiteral("KVQ Back-up"));
        QTextBlockFormat onder;
        onder.setAlignment(Qt::AlignHCenter);
        onder.setTopMargin(8 * kMm);
        c.insertBlock(onder, letter(20, false, kMarine));
        c.insertText(QStringLiteral("Handleiding"));
        onder.setTopMargin(20 * kMm);
        c.insertBlock(onder, letter(11));
        c.insertText(QStringLiteral("Versie ") + m_versie);
        onder.setTopMargin(3 * kMm);
        c.insertBlock(onder, letter(11));
        c.insertText(QStringLiteral("KVQ Halvik B.V."));

        QTextBlockFormat inhoudKop;
        inhoudKop.setHeadingLevel(1);
        inhoudKop.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        inhoudKop.setBottomMargin(6 * kMm);
        c.insertBlock(inhoudKop, letter(18, true, kMarine));
        c.insertText(QStringLiteral("Inhoud"));
        for (int i = 0; i < koppen.size(); ++i) {
            QTextBlockFormat regel;
            regel.setProperty(kInhoudRegel, true);
            // Sections are indented with spaces rather than a block margin, which would move the
            // right tab of their page numbers away from that of the chapters.
            regel.setTabPositions({QTextOption::Tab(breedte - 1, QTextOption::RightTab)});
            regel.setTopMargin(koppen[i].niveau == 1 ? 3 * kMm : 0.8 * kMm);
            c.insertBlock(regel, letter(koppen[i].niveau == 1 ? 10.5 : 9.5, koppen[i].niveau == 1));
            c.insertText((koppen[i].niveau == 1 ? QString() : QStringLiteral("\u2003\u2003")) +
                         koppen[i].tekst + QLatin1Char('\t') +
                         (i < paginas.size() ? QString::number(paginas[i]) : QStringLiteral("000")));
        }
    }

    QString m_markdown;
    QString m_plaatjes;
    QString m_versie;
    QSizeF m_pagina;
};

void tekenKopEnVoet(QPainter& p, const QSizeF& pagina, int nummer)
{
    p.save();
    p.setPen(QColor(90, 90, 90));
    p.setFont(QFont(kLetter, 8));
    const QRectF voet(0, pagina.height() - 16 * kMmApparaat, pagina.width(), 8 * kMmApparaat);
    p.drawText(voet, Qt::AlignCenter, QString::number(nummer));
    const QRectF kop(22 * kMmApparaat, 9 * kMmApparaat, pagina.width() - 44 * kMmApparaat, 7 * kMmApparaat);
    p.drawText(kop, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("KVQ Back-up \u2013 Handleiding"));
    p.setPen(QPen(QColor(0, 0, 128), 0.3 * kMmApparaat));
    p.drawLine(QPointF(kop.left(), kop.bottom() + 1 * kMmApparaat),
               QPointF(kop.right(), kop.bottom() + 1 * kMmApparaat));
    p.restore();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 5)
        return fout(
            QStringLiteral("gebruik: KVQMaakPdf <handleiding.md> <map met afbeeldingen> <uit.pdf> <versie>"));
    QFile bron(QString::fromLocal8Bit(argv[1]));
    if (!bron.open(QIODevice::ReadOnly))
        return fout(QStringLiteral("kan %1 niet lezen").arg(bron.fileName()));
    const QString markdown = QString::fromUtf8(bron.readAll());
    const QString uit = QString::fromLocal8Bit(argv[3]);

    // Written beside the target and renamed at the end, so a failed run leaves no half file.
    const QString tijdelijk = uit + QStringLiteral(".tmp");
    {
        QPdfWriter schrijver(tijdelijk);
        schrijver.setResolution(kDpi);
        schrijver.setPageSize(QPageSize(QPageSize::A4));
        schrijver.setPageMargins(QMarginsF(0, 0, 0, 0));
        schrijver.setTitle(QStringLiteral("KVQ Back-up \u2013 Handleiding"));
        schrijver.setCreator(QStringLiteral("KVQ Halvik B.V."));
        const QSizeF pagina = schrijver.pageLayout().fullRectPixels(kDpi).size();

        Maker maker(markdown, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[4]), pagina);
        QList<Kop> koppen;
        QString fouten;
        QList<int> paginas;
        std::unique_ptr<QTextDocument> doc;
        // Real numbers are narrower or wider than the placeholders; settle within a few rounds.
        for (int ronde = 0; ronde < 4; ++ronde) {
            fouten.clear();
            doc = maker.Bouw(&schrijver, paginas, koppen, fouten);
            const QList<int> gevonden = Maker::PaginasVanKoppen(*doc);
            if (gevonden.size() != koppen.size())
                return fout(QStringLiteral("de inhoud telt %1 koppen, de tekst %2")
                                .arg(koppen.size())
                                .arg(gevonden.size()));
            if (gevonden == paginas)
                break;
            paginas = gevonden;
        }
        if (!fouten.isEmpty())
            return fout(fouten.trimmed());

        QPainter p(&schrijver);
        const int aantal = doc->pageCount();
        for (int i = 0; i < aantal; ++i) {
            if (i > 0)
                schrijver.newPage();
            p.save();
            p.translate(0, -i * pagina.height());
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = QRectF(0, i * pagina.height(), pagina.width(), pagina.height());
            p.setClipRect(ctx.clip);
            doc->documentLayout()->draw(&p, ctx);
            p.restore();
            if (i > 0)
                tekenKopEnVoet(p, pagina, i + 1);
        }
        p.end();
    }
    QFile::remove(uit);
    if (!QFile::rename(tijdelijk, uit))
        return fout(QStringLiteral("kan %1 niet schrijven").arg(uit));
    return 0;
}
