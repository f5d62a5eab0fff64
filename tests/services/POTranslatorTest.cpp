/*
 * Writes small PO files, loads them with POTranslator and looks strings up, either through Qt with
 * the translator installed or by calling translate() directly. Each row gives a file's content, a
 * lookup, whether the load counts as successful and the expected text. The rows also settle how
 * much a faulty line costs: that line alone, or the whole file.
 */
#include "services/POTranslator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The doubled backslash puts the two characters of a PO escape into the file, not a line break
// inside the quotes.
const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// The arguments of one translate() call. The pointers refer to string literals, so they stay valid
// when a row's data is copied; a null disambiguation means that none was given.
struct Lookup {
    const char* context;
    const char* source;
    const char* disambiguation;
};

}  // namespace

Q_DECLARE_METATYPE(Lookup)

class POTranslatorTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Names the file after the current row, so "other context" becomes other_context.po. A test
    // without rows has no tag and writes ".po", replacing what an earlier one left. The file is
    // closed when this function returns, so the translator reads the complete content.
    QString write(const QByteArray& content)
    {
        const QString path =
            m_dir.filePath(QStringLiteral("%1.po").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

private Q_SLOTS:
    void translatesThroughQt_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Lookup>("lookup");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("translated");
        const QByteArray menu = header + "msgctxt \"MainWindow|menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n";
        const QByteArray plain = header + "msgid \"Open\"\nmsgstr \"Auf\"\n";
        QTest::newRow("header alone") << header << Lookup{"", "", nullptr} << true << "";
        QTest::newRow("disambiguation given") << menu << Lookup{"MainWindow", "Open", "menu"} << true << "Öffnen";
        // The part of msgctxt after the bar is the disambiguation. A different one, or none, still
        // finds the entry, while a different context does not.
        QTest::newRow("other disambiguation") << menu << Lookup{"MainWindow", "Open", "other"} << true << "Öffnen";
        QTest::newRow("no disambiguation") << menu << Lookup{"MainWindow", "Open", nullptr} << true << "Öffnen";
        QTest::newRow("other context") << menu << Lookup{"Dialog", "Open", nullptr} << true << "";
        QTest::newRow("no msgctxt, empty context") << plain << Lookup{"", "Open", nullptr} << true << "Auf";
        // An entry without msgctxt belongs to the empty context and does not serve as a fallback
        // for others.
        QTest::newRow("no msgctxt, a context") << plain << Lookup{"MainWindow", "Open", nullptr} << true << "";
        QTest::newRow("fuzzy") << header + "#, fuzzy\nmsgid \"Open\"\nmsgstr \"Auf\"\n" << Lookup{"", "Open", nullptr} << true << "Auf";
        QTest::newRow("multi-line msgstr") << header + "msgid \"Open\"\nmsgstr \"\"\n\"Auf\"\n\"machen\"\n"
                                           << Lookup{"", "Open", nullptr} << true << "Aufmachen";
        // Octal 101 is 65, the letter A; the B after it is an ordinary character.
        QTest::newRow("octal escape") << header + "msgid \"Open\"\nmsgstr \"\\101B\"\n" << Lookup{"", "Open", nullptr} << true << "AB";
        QTest::newRow("hex escape at the end") << header + "msgid \"Open\"\nmsgstr \"\\x41\"\n"
                                               << Lookup{"", "Open", nullptr} << true << "A";
        QTest::newRow("quote and tab escapes") << header + "msgid \"Open\"\nmsgstr \"\\\"a\\tb\\\"\"\n"
                                               << Lookup{"", "Open", nullptr} << true << "\"a\tb\"";
        // The bad escape drops the msgstr line, so the next msgid arrives while "Open" still waits
        // for its text. That gives up the file, and the valid "Close" is lost too.
        QTest::newRow("invalid escape loses the line") << header + "msgid \"Open\"\nmsgstr \"\\q\"\nmsgid \"Close\"\nmsgstr \"Zu\"\n"
                                                       << Lookup{"", "Close", nullptr} << false << "";
        QTest::newRow("CRLF") << QByteArray(menu).replace("\n", "\r\n") << Lookup{"MainWindow", "Open", "menu"} << true << "Öffnen";
        QTest::newRow("msgstr before msgid") << header + "msgstr \"Auf\"\nmsgid \"Open\"\n" << Lookup{"", "Open", nullptr} << false << "";
        // A last msgid without its msgstr is dropped, but the entries before it stay usable.
        QTest::newRow("ends after msgid") << header + "msgid \"Close\"\nmsgstr \"Zu\"\nmsgid \"Open\"\n"
                                          << Lookup{"", "Close", nullptr} << true << "Zu";
        // "Close" is complete before the plural entry begins, yet it is lost as well: everything
        // read so far is discarded, not just the rest.
        QTest::newRow("plural abandons the file") << header +
                                                         "msgid \"Close\"\nmsgstr \"Zu\"\n\nmsgid \"%n file\"\nmsgid_plural \"%n "
                                                         "files\"\nmsgstr[0] \"%n Datei\"\n\nmsgid \"Open\"\nmsgstr \"Auf\"\n"
                                                  << Lookup{"", "Close", nullptr} << false << "";
        QTest::newRow("continuation first") << QByteArray("\"stray\"\n") << Lookup{"", "", nullptr} << false << "";
    }

    void translatesThroughQt()
    {
        QFETCH(QByteArray, content);
        QFETCH(Lookup, lookup);
        QFETCH(bool, loaded);
        QFETCH(QString, translated);
        POTranslator translator(write(content));
        QCOMPARE(translator.isEmpty(), !loaded);
        // Qt returns false when the installed translator is empty, so the result counts only for
        // rows that should load.
        QVERIFY(QCoreApplication::installTranslator(&translator) || !loaded);
        const QString result = QCoreApplication::translate(lookup.context, lookup.source, lookup.disambiguation);
        // An empty expectation means untranslated, for which Qt returns the source text.
        QCOMPARE(result, translated.isEmpty() ? QString::fromUtf8(lookup.source) : translated);
        QCoreApplication::removeTranslator(&translator);
    }

    // The "invalid escape" row above abandons the file only because its lost msgstr leaves a msgid pending.
    void aBadStringOnAKeywordLineLosesOnlyThatLine()
    {
        // Losing the msgctxt line leaves an entry without a context, which is why "Close" is found
        // under the empty one.
        POTranslator translator(write(header + "msgctxt \"\\q\"\nmsgid \"Close\"\nmsgstr \"Zu\"\n"));
        QVERIFY(!translator.isEmpty());
        QCOMPARE(translator.translate("", "Close", nullptr, -1), QStringLiteral("Zu"));
    }

    void anEmptyTranslationLeavesTheSource()
    {
        POTranslator translator(write(header + "msgid \"Open\"\nmsgstr \"\"\n"));
        QVERIFY(!translator.isEmpty());
        // Qt takes a null string as "no translation" and goes on to the source text; the
        // translator itself still counts as loaded.
        QVERIFY(translator.translate("", "Open", nullptr, -1).isNull());
    }

    void aMissingFileIsEmpty() { QVERIFY(POTranslator(m_dir.filePath(QStringLiteral("none.po"))).isEmpty()); }
};

QTEST_GUILESS_MAIN(POTranslatorTest)
#include "POTranslatorTest.moc"
