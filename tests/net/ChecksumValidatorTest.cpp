/*
 * Feeds Net::ChecksumValidator an expected MD5 and a body in chunks, then compares the error text,
 * where an empty string means the body was accepted. The calls follow the order a send needs:
 * init, write for the chunks, validate.
 */
#include "net/ChecksumValidator.h"

#include <QTest>

class ChecksumValidatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validate_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QString>("error");
        const QString md5OfAbc = "900150983cd24fb0d6963f7d28e17f72";
        // With no expected checksum, validation accepts whatever body was written.
        QTest::newRow("no expectation") << QString() << QList<QByteArray>{"anything"} << QString();
        QTest::newRow("match in chunks") << md5OfAbc << QList<QByteArray>{"a", "bc"} << QString();
        QTest::newRow("upper-case expectation") << md5OfAbc.toUpper() << QList<QByteArray>{"abc"} << QString();
        QTest::newRow("separators are skipped")
            << "90:01:50:98:3c:d2:4f:b0:d6:96:3f:7d:28:e1:7f:72" << QList<QByteArray>{"abc"} << QString();
        // The expectation goes in as upper case but the message shows it in lower case, so it is
        // normalised before it is compared and reported.
        QTest::newRow("mismatch") << md5OfAbc.toUpper() << QList<QByteArray>{"abd"}
                                  << "Checksum mismatch: expected 900150983cd24fb0d6963f7d28e17f72, got 4911e516e5aa21d327512e0c8b197616";
    }
    void validate()
    {
        QFETCH(QString, expected);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QString, error);
        Net::ChecksumValidator validator(QCryptographicHash::Md5, expected);
        // A new send starts afresh: what came before is forgotten.
        validator.init();
        validator.write("left over from an earlier send");
        validator.init();
        for (const auto& chunk : chunks)
            validator.write(chunk);
        const auto result = validator.validate();
        // error() is read only when the result is a failure; success is mapped to the empty string
        // used in the rows.
        QCOMPARE(result ? QString() : result.error(), error);
    }
};

QTEST_GUILESS_MAIN(ChecksumValidatorTest)
#include "ChecksumValidatorTest.moc"
