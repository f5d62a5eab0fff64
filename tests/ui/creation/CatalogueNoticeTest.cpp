// What a catalogue page says when its list could not be had, and its button that asks again.

#include "ui/creation/CatalogueNotice.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "Screenshot.h"
#include "TestSupport.h"
#include "ui/creation/CatalogueFailure.h"

using Kind = CatalogueFailure::Kind;

// Checks the notice as a child of a bare page: it stays hidden until a failure is shown, builds
// its text from the platform's name and the failure's kind, status and detail, and hides again
// when the user asks for another try.
class CatalogueNoticeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    // The kind travels as an int, so the enum needs no metatype; the test casts it back.
    void saysWhatFailed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("text");
        QTest::newRow("no answer") << int(Kind::Unreachable) << 0 << "Connection refused"
                                   << "Modrinth could not be reached.\nConnection refused";
        // Without a detail the text ends after the first sentence, with no empty line behind it.
        QTest::newRow("no answer, nothing more known") << int(Kind::Unreachable) << 0 << ""
                                                       << "Modrinth could not be reached.";
        // The status number is shown here; the detail "Service Unavailable" does not appear.
        QTest::newRow("an error answer") << int(Kind::ErrorAnswer) << 503 << "Service Unavailable"
                                         << "The packs of Modrinth could not be loaded.\nIts server answered with the HTTP status 503.";
        QTest::newRow("too old for the platform")
            << int(Kind::ErrorAnswer) << 409 << ""
            << "The packs of Modrinth could not be loaded.\nAPI version too old!\nPlease update Quor Launcher!";
        QTest::newRow("another reason") << int(Kind::Failed) << 0 << "Its answer could not be read."
                                        << "The packs of Modrinth could not be loaded.\nIts answer could not be read.";
    }
    void saysWhatFailed()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, detail);
        QWidget page;
        auto* notice = new CatalogueNotice(&page);
        notice->setPlatform(QStringLiteral("Modrinth"));
        page.show();
        // Showing a page also shows its children unless they were explicitly hidden, so this
        // proves the notice keeps itself hidden until a failure comes.
        QVERIFY(notice->isHidden());
        notice->showFailure({Kind(kind), status, detail});
        QVERIFY(notice->isVisible());
        // QTEST compares with the current row's "text" column, so that column needs no QFETCH.
        QTEST(notice->text(), "text");
    }

    void tryAgainHidesAndAsks()
    {
        QWidget page;
        auto* notice = new CatalogueNotice(&page);
        (new QVBoxLayout(&page))->addWidget(notice);
        notice->setPlatform(QStringLiteral("Technic"));
        page.show();
        notice->showFailure({Kind::Unreachable, 0, QStringLiteral("Connection refused")});
        QVERIFY(!TestSupport::grabToPng(&page, QStringLiteral("catalogue-notice"), QSize(700, 90)).isNull());
        // The spy has to exist before the click, since it records only signals sent after its
        // creation.
        QSignalSpy asked(notice, &CatalogueNotice::retryRequested);
        auto* button = notice->findChild<QPushButton*>(QStringLiteral("retryButton"));
        QCOMPARE(button->text(), QStringLiteral("Try Again"));
        button->click();
        QCOMPARE(asked.size(), 1);
        // Nothing but the spy listens to the signal in this test, so the notice must have hidden
        // itself.
        QVERIFY(notice->isHidden());
    }
};

QTEST_MAIN(CatalogueNoticeTest)
#include "CatalogueNoticeTest.moc"
