#include "ui/download/ProjectDescriptionPage.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class ProjectDescriptionPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Neither a local picture nor a web one is read into the page.
    void loadsNoImage_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("local file") << true;
        QTest::newRow("web") << false;
    }
    void loadsNoImage()
    {
        QFETCH(bool, local);
        QTemporaryDir folder;
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString file = folder.filePath(QStringLiteral("secret.png"));
        QVERIFY(picture.save(file));
        const QUrl source = local ? QUrl::fromLocalFile(file) : QUrl(QStringLiteral("http://127.0.0.1:9/x.png"));

        ProjectDescriptionPage page;
        page.setText(QStringLiteral("<p>Look: <img src=\"%1\"></p>").arg(source.toString()));
        page.resize(200, 100);
        page.show();
        QCoreApplication::processEvents();
        QVERIFY(page.document()->resource(QTextDocument::ImageResource, source).isNull());
        page.flush();
    }
};

QTEST_MAIN(ProjectDescriptionPageTest)
#include "ProjectDescriptionPageTest.moc"
