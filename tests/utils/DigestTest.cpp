/*
 * Tests Hashing::Digest, which computes a digest from data added in parts, by comparing it with
 * QCryptographicHash over the same bytes joined together. Each row runs the whole sequence for one
 * algorithm: add, read, add more, read twice, reset and start again.
 */
#include "utils/Digest.h"

#include <QTest>

class DigestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The same digests as Qt's, whichever library computes them.
    void matchesQt_data()
    {
        QTest::addColumn<QCryptographicHash::Algorithm>("algorithm");
        QTest::newRow("md4, Qt's own") << QCryptographicHash::Md4;
        QTest::newRow("md5") << QCryptographicHash::Md5;
        QTest::newRow("sha1") << QCryptographicHash::Sha1;
        QTest::newRow("sha256") << QCryptographicHash::Sha256;
        QTest::newRow("sha512") << QCryptographicHash::Sha512;
        QTest::newRow("sha3, Qt's own") << QCryptographicHash::Sha3_256;
    }
    void matchesQt()
    {
        QFETCH(QCryptographicHash::Algorithm, algorithm);
        Hashing::Digest digest(algorithm);
        QVERIFY(digest.add(QByteArray("the first part, ")));
        const QByteArray early = digest.result();
        QCOMPARE(early, QCryptographicHash::hash("the first part, ", algorithm));
        // Asking for the digest ends nothing: more data still counts, and asking twice gives the same.
        QVERIFY(digest.add(QByteArray("then the rest")));
        // The expected text is both parts joined, so a digest that started afresh after the early
        // result() would fail here.
        QCOMPARE(digest.result(), QCryptographicHash::hash("the first part, then the rest", algorithm));
        QCOMPARE(digest.result(), QCryptographicHash::hash("the first part, then the rest", algorithm));
        // Without the reset the next part would be added to the earlier text, and the digest would
        // not be that of "again" alone.
        digest.reset();
        QVERIFY(digest.add(QByteArray("again")));
        QCOMPARE(digest.result(), QCryptographicHash::hash("again", algorithm));
    }
};

QTEST_GUILESS_MAIN(DigestTest)
#include "DigestTest.moc"
