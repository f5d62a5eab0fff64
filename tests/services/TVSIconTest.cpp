/*
 * Checks how an icon entry ranks its sources, which file suffixes count as icons, and how an icon
 * file is found by key in a folder. For the table-driven tests, Qt Test first runs the function
 * ending in _data to fill the rows, then runs its partner once per row, where QFETCH reads the
 * columns. Icon kinds travel through the tables as int and are compared as int. The folder test
 * makes a fresh temporary folder for each row, so files from one row cannot affect the next.
 */
#include "services/IconUtils.h"
#include "services/TVSIcon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {

QIcon redPicture()
{
    // A QPixmap needs a running GUI application, so call this from a test body and not from a
    // static initialiser.
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

}  // namespace

class TVSIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sourcesFollowThePrecedence_data()
    {
        // Steps: "b" built-in "grass", "u" user file, "r" remove the user file, "n" user file with a null picture.
        QTest::addColumn<QString>("steps");
        // A column's type must be the one QFETCH names in the partner function, or the fetch
        // fails.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<bool>("hasUserFile");
        QTest::newRow("new entry") << "" << int(NoSource) << "" << false;
        QTest::newRow("built-in") << "b" << int(BuiltIn) << "" << false;
        QTest::newRow("file over built-in") << "bu" << int(UserFile) << "/icons/x.png" << true;
        // Steps run left to right. Here the built-in source is set again after the file, and the
        // kind must stay UserFile: rank decides, not the latest call.
        QTest::newRow("later built-in leaves the file") << "bub" << int(UserFile) << "/icons/x.png" << true;
        QTest::newRow("file first, then built-in") << "ub" << int(UserFile) << "/icons/x.png" << true;
        QTest::newRow("removal returns to built-in") << "bur" << int(BuiltIn) << "" << false;
        QTest::newRow("removal without built-in") << "ur" << int(NoSource) << "" << false;
        // Kind and path still come from the file entry while has(UserFile) is false, because
        // presence depends on the picture.
        QTest::newRow("null picture is not present") << "bn" << int(UserFile) << "/icons/x.png" << false;
    }

    void sourcesFollowThePrecedence()
    {
        QFETCH(QString, steps);
        QFETCH(int, kind);
        QFETCH(QString, filePath);
        QFETCH(bool, hasUserFile);
        TVSIcon entry(QStringLiteral("grass"));
        // The final branch takes every letter other than b, u and n as a removal, so a new step
        // letter needs its own branch before it.
        for (const QChar step : steps) {
            if (step == QLatin1Char('b'))
                entry.replace(BuiltIn, QStringLiteral("grass"));
            else if (step == QLatin1Char('u'))
                entry.replace(UserFile, redPicture(), QStringLiteral("/icons/x.png"));
            else if (step == QLatin1Char('n'))
                entry.replace(UserFile, QIcon(), QStringLiteral("/icons/x.png"));
            else
                entry.remove(UserFile);
        }
        QCOMPARE(int(entry.type()), kind);
        QCOMPARE(entry.getFilePath(), filePath);
        QCOMPARE(entry.has(UserFile), hasUserFile);
        QCOMPARE(entry.isBuiltIn(), kind == int(BuiltIn));
        // Removing the user file must not disturb the built-in source, so "bur" still expects true
        // here.
        QCOMPARE(entry.has(BuiltIn), steps.contains(QLatin1Char('b')));
        QCOMPARE(entry.icon().isNull(), !hasUserFile);  // no icon theme in this test
        QCOMPARE(entry.name(), QStringLiteral("grass"));
    }

    void aNamedEntryShowsItsName()
    {
        QCOMPARE(TVSIcon(QStringLiteral("stone"), QStringLiteral("pack \u00bb stone")).name(), QStringLiteral("pack \u00bb stone"));
    }

    void decrementStepsDownAndReturnsTheOldKind_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("user file") << int(UserFile) << int(Intermediate);
        QTest::newRow("intermediate") << int(Intermediate) << int(BuiltIn);
        QTest::newRow("built-in") << int(BuiltIn) << int(NoSource);
        // NoSource is the floor: decrementing it must not run below the enum's first step.
        QTest::newRow("no source stays") << int(NoSource) << int(NoSource);
    }

    void decrementStepsDownAndReturnsTheOldKind()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        IconType kind = IconType(before);
        // The postfix form returns the old value and changes kind as a side effect, so this check
        // has to come before the next one.
        QCOMPARE(int(kind--), before);
        QCOMPARE(int(kind), after);
    }

    void iconSuffixesAreExact_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("icon");
        QTest::newRow("png") << "png" << true;
        QTest::newRow("jpeg") << "jpeg" << true;
        QTest::newRow("webp") << "webp" << true;
        // Matching is case-sensitive and expects the suffix without its dot.
        QTest::newRow("upper case") << "PNG" << false;
        QTest::newRow("with dot") << ".png" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("bmp") << "bmp" << false;
    }

    void iconSuffixesAreExact()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, icon);
        QCOMPARE(IconUtils::isIconSuffix(suffix), icon);
        QCOMPARE(IconUtils::getIconFilter(), QStringLiteral("(*.svg *.png *.ico *.gif *.jpg *.jpeg *.webp)"));
    }

    void bestIconIsAnIconFileOfTheKey_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("found");
        QTest::newRow("by base name") << QStringList{"icon.png", "other.png"} << "icon"
                                      << "icon.png";
        QTest::newRow("by file name") << QStringList{"icon.png"} << "icon.png"
                                      << "icon.png";
        QTest::newRow("upper-case suffix") << QStringList{"icon.PNG"} << "icon"
                                           << "";
        QTest::newRow("not an icon suffix") << QStringList{"icon.bmp"} << "icon"
                                            << "";
        QTest::newRow("hidden") << QStringList{".icon.png"} << ".icon"
                                << "";
        QTest::newRow("none") << QStringList{} << "icon"
                              << "";
    }

    void bestIconIsAnIconFileOfTheKey()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, key);
        QFETCH(QString, found);
        QTemporaryDir folder;
        for (const QString& file : files) {
            QFile out(QDir(folder.path()).filePath(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
        }
        // A directory whose name fits the key "icon" must not be returned, even in the row that
        // creates no files.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("icon.svg")));
        QCOMPARE(IconUtils::findBestIconIn(folder.path(), key), found.isEmpty() ? QString() : QDir(folder.path()).filePath(found));
        // A folder that does not exist gives an empty result, the same as no match.
        QCOMPARE(IconUtils::findBestIconIn(folder.filePath(QStringLiteral("missing")), key), QString());
    }
};

// Creates the GUI application that the pixmaps need before any test runs.
QTEST_MAIN(TVSIconTest)
#include "TVSIconTest.moc"
