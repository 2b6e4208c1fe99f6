#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Certificates made by openssl while the test runs, in a folder of the test: a CA of its own and
// server certificates that it signs or that sign themselves. No key outlives the test.
class TestCertificaten
{
public:
    explicit TestCertificaten(const QString& map) : m_map(map) {}

    // The CA; false when openssl failed.
    bool maakCa()
    {
        QFile cnf(m_map + QStringLiteral("/openssl.cnf"));
        if (!cnf.open(QIODevice::WriteOnly))
            return false;
        cnf.write("[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = KVQ test\n"
                  "[ca]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
                  "subjectKeyIdentifier = hash\n"
                  "[server]\nbasicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature\n"
                  "extendedKeyUsage = serverAuth\n");
        cnf.close();
        return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"),
                                   QStringLiteral("-extensions"), QStringLiteral("ca"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=KVQ test CA")} +
                       nieuweSleutel(QStringLiteral("ca")));
    }

    // The CA's certificate, for SSL_CERT_FILE.
    QString ca() const { return m_map + QStringLiteral("/ca.pem"); }

    // A server's certificate and key in one PEM file (empty when openssl failed), for the names
    // in altNaam ("IP:127.0.0.1", "DNS:elders.example"), signed by the CA or by itself.
    QString server(const QString& naam, const QString& altNaam, bool zelfOndertekend)
    {
        QStringList argumenten{QStringLiteral("req"),         QStringLiteral("-x509"),
                               QStringLiteral("-extensions"), QStringLiteral("server"),
                               QStringLiteral("-subj"),       QStringLiteral("/CN=") + naam,
                               QStringLiteral("-addext"),     QStringLiteral("subjectAltName=") + altNaam};
        if (!zelfOndertekend)
            argumenten << QStringLiteral("-CA") << ca() << QStringLiteral("-CAkey")
                       << m_map + QStringLiteral("/ca.key");
        // Named apart from the CA's own files.
        const QString basis = QStringLiteral("server_") + naam;
        if (!openssl(argumenten + nieuweSleutel(basis)))
            return QString();
        QFile cert(m_map + QLatin1Char('/') + basis + QStringLiteral(".pem"));
        QFile sleutel(m_map + QLatin1Char('/') + basis + QStringLiteral(".key"));
        QFile samen(m_map + QLatin1Char('/') + basis + QStringLiteral(".samen.pem"));
        if (!cert.open(QIODevice::ReadOnly) || !sleutel.open(QIODevice::ReadOnly) ||
            !samen.open(QIODevice::WriteOnly))
            return QString();
        samen.write(cert.readAll() + sleutel.readAll());
        return samen.fileName();
    }

    // What `openssl x509 -noout -fingerprint -sha256` prints for a certificate, the line a user
    // copies: "sha256 Fingerprint=AB:CD:...".
    static QString vingerafdruk(const QString& pem)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("x509"), QStringLiteral("-in"), pem, QStringLiteral("-noout"),
                 QStringLiteral("-fingerprint"), QStringLiteral("-sha256")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QString();
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }

private:
    QStringList nieuweSleutel(const QString& naam) const
    {
        const QString basis = m_map + QLatin1Char('/') + naam;
        return {QStringLiteral("-config"),
                m_map + QStringLiteral("/openssl.cnf"),
                QStringLiteral("-newkey"),
                QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:P-256"),
                QStringLiteral("-nodes"),
                QStringLiteral("-days"),
                QStringLiteral("2"),
                QStringLiteral("-keyout"),
                basis + QStringLiteral(".key"),
                QStringLiteral("-out"),
                basis + QStringLiteral(".pem")};
    }

    bool openssl(const QStringList& argumenten) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), argumenten);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("openssl: %s", p.readAll().constData());
            return false;
        }
        return true;
    }

    QString m_map;
};
