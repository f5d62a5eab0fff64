/*
 * Checks how one free-form licence text is split into a name, an id and a url. A table row gives
 * the text and the three parts expected from it; the test builds a ModLicense from the text and
 * compares its fields.
 */
#include "resources/ModLicense.h"

#include <QTest>

class ModLicenseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("url");
        QTest::newRow("one word") << "MIT"
                                  << "MIT"
                                  << "MIT"
                                  << "";
        // The brackets go away with the address: the name has no blank left at its end, and the
        // url no parenthesis.
        QTest::newRow("word and address in parentheses") << "MIT (https://x.org/l)"
                                                         << "MIT"
                                                         << "MIT"
                                                         << "https://x.org/l";
        QTest::newRow("only an address in parentheses") << "(https://x.org)"
                                                        << ""
                                                        << ""
                                                        << "https://x.org";
        // An id comes only from a name of one word, so three words leave it empty.
        QTest::newRow("several words") << "All rights reserved"
                                       << "All rights reserved"
                                       << ""
                                       << "";
        QTest::newRow("host without scheme stays in the name") << "MIT x.org"
                                                               << "MIT x.org"
                                                               << ""
                                                               << "";
        // Both addresses leave the name, so "GPL" remains a single word and still gives an id.
        QTest::newRow("later address wins") << "GPL https://a.org https://b.org"
                                            << "GPL"
                                            << "GPL"
                                            << "https://b.org";
        // The name must keep both blanks, so the text cannot be split and rejoined with empty
        // parts dropped.
        QTest::newRow("two blanks keep an empty part") << "A  B"
                                                       << "A  B"
                                                       << ""
                                                       << "";
    }
    void fromText()
    {
        QFETCH(QString, text);
        const ModLicense license(text);
        QTEST(license.name, "name");
        // The description has no column of its own: it must equal the name.
        QTEST(license.description, "name");
        QTEST(license.id, "id");
        QTEST(license.url, "url");
    }
};

QTEST_GUILESS_MAIN(ModLicenseTest)
#include "ModLicenseTest.moc"
