/*
 * Feeds raw FTP directory listings to Platform::LeesFtpLijst as bytes and compares the entries it
 * returns with an expected list. regels_data() lays out the listings, each with a flag for the
 * MLSD form, and Qt Test runs regels() once per row. Entries are compared by position, so a row
 * must name them in the order of its input lines.
 */
#include "platform/net/FtpLijst.h"

#include <QtTest>

using Platform::FtpItem;

// Lets a QList<FtpItem> travel through the test table as a column type.
Q_DECLARE_METATYPE(FtpItem)

class TstFtpLijst : public QObject
{
    Q_OBJECT

private slots:
    void regels_data();
    void regels();
};

void TstFtpLijst::regels_data()
{
    QTest::addColumn<QByteArray>("lijst");
    QTest::addColumn<bool>("mlsd");
    QTest::addColumn<QList<FtpItem>>("verwacht");
    using L = QList<FtpItem>;
    // Folders and other kinds are expected with size 0 even where the listing gives one:
    // BackUpData shows 4096 and link shows 11.
    const auto map = [](const char* n) { return FtpItem{QString::fromUtf8(n), FtpItem::Map, 0}; };
    const auto bestand = [](const char* n, qint64 g) {
        return FtpItem{QString::fromUtf8(n), FtpItem::Bestand, g};
    };
    const auto anders = [](const char* n) { return FtpItem{QString::fromUtf8(n), FtpItem::Anders, 0}; };

    // One space ends the time or year and the rest is the name, so "23:59  twee spaties" keeps a
    // leading space. " -> doel map" is cut off the link, and the total line gives no entry.
    QTest::newRow("unix") << QByteArray(
                                 "total 12\r\n"
                                 "drwxr-xr-x   2 klant    users        4096 Jan  5 12:01 BackUpData\r\n"
                                 "-rw-r--r--   1 klant    users    12345678 Mar 14  2019 Run index.zip\r\n"
                                 "-rw-r--r--   1 1000     1000            7 Dec 31 23:59  twee spaties\r\n"
                                 "lrwxrwxrwx   1 klant    users          11 Jan  5 12:01 link -> doel map\r\n"
                                 "prw-r--r--   1 klant    users           0 Jan  5 12:01 fifo\r\n")
                          << false
                          << L{map("BackUpData"), bestand("Run index.zip", 12345678),
                               bestand(" twee spaties", 7), anders("link"), anders("fifo")};
    // Without a group the size moves up one field. The folder's name looks like a date itself, so
    // the parse must stop at the first date.
    QTest::newRow("unix zonder groep, acl-teken")
        << QByteArray("-rw-r--r--+ 1 owner 42 Feb 29 2020 a\n"
                      "drwxr-xr-x 1 owner 0 Feb 29 10:00 Mar 14 2019\n")
        << false << L{bestand("a", 42), map("Mar 14 2019")};
    // The second line's bytes are not valid UTF-8 and are read as Windows-1252, which gives the
    // same name as the first.
    QTest::newRow("unix utf8 en cp1252")
        << QByteArray("-rw-r--r-- 1 o g 3 Jan 1 2020 caf\xc3\xa9 \xe2\x82\xac\n"
                      "-rw-r--r-- 1 o g 3 Jan 1 2020 caf\xe9 \x80\n")
        << false << L{bestand("caf\xc3\xa9 \xe2\x82\xac", 3), bestand("caf\xc3\xa9 \xe2\x82\xac", 3)};
    QTest::newRow("dos") << QByteArray("01-16-20  03:32PM       <DIR>          aspnet client\r\n"
                                       "01-16-2020  15:32               1234 Index.KVQBckDat\r\n"
                                       "12-01-19  09:00AM                  0 leeg\r\n")
                         << false
                         << L{map("aspnet client"), bestand("Index.KVQBckDat", 1234), bestand("leeg", 0)};
    // The name starts after the first space that follows the facts, so inner and trailing spaces
    // stay. Fact names and values match in either case. The cdir, pdir and typeless lines give no
    // entry.
    QTest::newRow("mlsd") << QByteArray("type=cdir;modify=20200101000000; .\r\n"
                                        "type=pdir;modify=20200101000000; ..\r\n"
                                        "type=dir;size=4096;modify=20200101000000; BackUpData\r\n"
                                        "Type=File;Size=99;Modify=20200101000000; met  spaties \r\n"
                                        "type=OS.unix=symlink;size=5; link\r\n"
                                        "size=5; zonder soort\r\n")
                          << true << L{map("BackUpData"), bestand("met  spaties ", 99), anders("link")};
    // Whatever the server sends, no entry may name another folder.
    // Found by fuzzing: a negative size from the server must not become a negative count.
    QTest::newRow("mlsd negatieve grootte")
        << QByteArray("type=file;size=-20; x\r\ntype=file;size=12x; y\r\n") << true
        << L{bestand("x", 0), bestand("y", 0)};
    // The last line must still come through: a refused name skips its own line and does not end
    // the parse.
    QTest::newRow("onbruikbare namen mlsd")
        << QByteArray("type=dir; a/b\r\ntype=file;size=1; ..\\x\r\n"
                      "type=dir; ..\r\ntype=dir; .\r\ntype=file;size=1; \r\n"
                      "type=file;size=1; goed\r\n")
        << true << L{bestand("goed", 1)};
    QTest::newRow("onbruikbare namen list") << QByteArray("drwxr-xr-x 2 o g 0 Jan 1 2020 .\r\n"
                                                          "drwxr-xr-x 2 o g 0 Jan 1 2020 ..\r\n"
                                                          "drwxr-xr-x 2 o g 0 Jan 1 2020 ../../etc\r\n"
                                                          "-rw-r--r-- 1 o g 1 Jan 1 2020 C:\\boot.ini\r\n"
                                                          "01-16-20  03:32PM       <DIR>          a/b\r\n"
                                                          "onzin zonder formaat\r\n")
                                            << false << L{};
}

void TstFtpLijst::regels()
{
    QFETCH(QByteArray, lijst);
    QFETCH(bool, mlsd);
    QFETCH(QList<FtpItem>, verwacht);
    const QList<FtpItem> items = Platform::LeesFtpLijst(lijst, mlsd);
    // A different count ends the test here, so the loop cannot index past the end of verwacht.
    QCOMPARE(items.size(), verwacht.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i).naam, verwacht.at(i).naam);
        QCOMPARE(items.at(i).soort, verwacht.at(i).soort);
        QCOMPARE(items.at(i).grootte, verwacht.at(i).grootte);
    }
}

QTEST_APPLESS_MAIN(TstFtpLijst)
#include "tst_ftplijst.moc"
