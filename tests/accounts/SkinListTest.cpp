/*
 * Tests the skin library: a list model over a folder of PNG files, with an index.json that stores
 * the model, cape and URL of each skin. Each test lays out files in a temporary folder, builds a
 * SkinList on its "skins" subfolder, and compares the rows of the list, the files and the index on
 * disk. Building the list already reads the folder, adds the account's own skin and writes the
 * index, so the files have to be in place before that. Several tests use names with "../" or files
 * beside the folder, to check that the list neither writes nor deletes outside it.
 */
#include "accounts/SkinList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "PngData.h"
#include "accounts/UniqueFile.h"

namespace {

using TestSupport::pngOf;

// The default size is a valid skin. Tests pass other sizes to get a readable PNG that is not
// accepted as a skin, and other colours to tell two versions of a file apart.
QImage skinImage(QRgb colour, int width = 64, int height = 64)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Keeps the row order, so comparing the result checks the sorting as well as the contents.
QStringList namesOf(const SkinList& list)
{
    QStringList names;
    for (int row = 0; row < list.rowCount(); ++row)
        names.append(list.index(row).data().toString());
    return names;
}

// Calls the slot by name through the meta-object. The result is false both when the call could not
// be made and when update() itself returned false. The return value can be collected because list
// and caller share a thread.
bool update(SkinList& list)
{
    bool result = false;
    return QMetaObject::invokeMethod(&list, "update", Q_RETURN_ARG(bool, result)) && result;
}

}  // namespace

// The library is a subfolder of the temporary folder, not the folder itself. That leaves room
// beside it where a file that escaped would show up.
class SkinListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    MinecraftAccountPtr m_account;

    // Without a name this gives the folder itself, with a slash at the end.
    QString skins(const QString& name = QString()) const { return m_dir->filePath(QStringLiteral("skins/") + name); }
    QString outside(const QString& name) const { return m_dir->filePath(name); }

    bool put(const QString& path, QRgb colour = qRgb(10, 20, 30), int width = 64, int height = 64)
    {
        return TestSupport::writeFile(path, pngOf(skinImage(colour, width, height)));
    }

    // Reads the file anew on each call, so the tests see what was written to disk and not what the
    // list holds in memory. Text that is not a JSON object with a "skins" array counts as an empty
    // index.
    QJsonArray index() const { return QJsonDocument::fromJson(TestSupport::readFile(skins("index.json"))).object()["skins"].toArray(); }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() and cleanup() around each test and each data row, so no row sees
        // files from another.
        m_dir = std::make_unique<QTemporaryDir>();
        m_account = MinecraftAccount::createOffline(QStringLiteral("Steve"));
    }
    void cleanup()
    {
        // The lists are local to the tests and already gone here, so neither the account nor the
        // folder is taken away from under one.
        m_account.reset();
        m_dir.reset();
    }

    void installSkin_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        const QString notASkin = QStringLiteral("Skin images must be 64x64 or 64x32 pixel PNG files.");
        QTest::newRow("empty path") << ""
                                    << "Path is empty.";
        QTest::newRow("missing") << "missing.png"
                                 << "File doesn't exist.";
        QTest::newRow("folder") << "folder.png"
                                << "Not a file.";
        // The image itself is a valid 64 × 64 skin; the suffix in capitals is what gets it
        // refused.
        QTest::newRow("capital suffix") << "steve.PNG" << notASkin;
        QTest::newRow("too wide") << "wide.png" << notASkin;
        // The width is right, but the height has to be 32 or 64, not something in between.
        QTest::newRow("64x48") << "tall.png" << notASkin;
        QTest::newRow("old layout") << "old.png"
                                    << "";
        QTest::newRow("skin") << "steve.png"
                              << "";
    }
    void installSkin()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        // A folder with the name of an image. All these files are made for each row, and
        // "missing.png" is the one name that is never created.
        QVERIFY(QDir().mkpath(outside("folder.png")));
        QVERIFY(put(outside("steve.PNG")));
        QVERIFY(put(outside("wide.png"), qRgb(1, 1, 1), 128, 64));
        QVERIFY(put(outside("tall.png"), qRgb(1, 1, 1), 64, 48));
        QVERIFY(put(outside("old.png"), qRgb(1, 1, 1), 64, 32));
        QVERIFY(put(outside("steve.png")));
        SkinList list(nullptr, skins(), m_account);
        // The empty path is passed as it is, because outside("") would give the temporary folder
        // and test another error.
        QCOMPARE(list.installSkin(file.isEmpty() ? QString() : outside(file), QString()), error);
        if (!error.isEmpty())
            return;
        QVERIFY(QFile::exists(skins(file)));
        // Never over another file.
        QCOMPARE(list.installSkin(outside(file), QString()), QString());
        // The number goes between the base name and the suffix: a second steve.png becomes
        // steve1.png.
        QVERIFY(QFile::exists(skins(QFileInfo(file).completeBaseName() + QStringLiteral("1.png"))));
        // The name asked for points two folders up, but the file has to land in the library under
        // a changed name. Hidden files are listed too, since that name may begin with a dot.
        QCOMPARE(list.installSkin(outside(file), QStringLiteral("../../escaped.png")), QString());
        QVERIFY(!QFile::exists(outside("escaped.png")));
        QCOMPARE(QDir(skins()).entryList({"*escaped.png"}, QDir::Files | QDir::Hidden).size(), 1);
    }

    void anUnreadableFileIsRefused()
    {
        // File permissions don't stop the superuser, so the file would be read and the check below
        // would fail.
        if (::geteuid() == 0)
            QSKIP("The superuser reads every file");
        QVERIFY(put(outside("locked.png")));
        // Write permission alone: the file exists and is a regular file, so the check for
        // readability is the one that answers.
        QFile::setPermissions(outside("locked.png"), QFileDevice::WriteOwner);
        SkinList list(nullptr, skins(), m_account);
        QCOMPARE(list.installSkin(outside("locked.png"), QString()), QStringLiteral("File is not readable."));
    }

    void uniqueFileNames()
    {
        const QString folder = m_dir->path();
        // A name that is free is used unchanged. Numbers are tried only after a clash, and the
        // first free one wins: with steve.png and steve1.png taken, the result is steve2.png.
        QCOMPARE(getUniqueFile(folder, "steve.png"), folder + "/steve.png");
        QVERIFY(put(outside("steve.png")));
        QVERIFY(put(outside("steve1.png")));
        QCOMPARE(getUniqueFile(folder, "steve.png"), folder + "/steve2.png");
    }

    void theIndexKeepsModelCapeAndUrl()
    {
        QVERIFY(put(skins("alex.png")));
        QVERIFY(put(skins("steve.png")));
        QVERIFY(put(skins("gone.png")));
        QVERIFY(put(outside("stray.png")));
        // Three kinds of entry: one with its file, one whose file does not exist, and one that
        // points out of the folder to a file that does exist. Only the first may appear in the
        // list.
        const QJsonArray entries{QJsonObject{{"name", "steve"}, {"capeId", "c1"}, {"url", "https://t/steve"}, {"model", "SLIM"}},
                                 QJsonObject{{"name", "deleted"}, {"capeId", ""}, {"url", ""}, {"model", "CLASSIC"}},
                                 QJsonObject{{"name", "../stray"}, {"capeId", ""}, {"url", ""}, {"model", "CLASSIC"}}};
        QVERIFY(TestSupport::writeFile(skins("index.json"), QJsonDocument(QJsonObject{{"skins", entries}}).toJson()));
        // Removed before the list is built and never named in the index, so nothing of it may
        // remain.
        QVERIFY(QFile::remove(skins("gone.png")));
        SkinList list(nullptr, skins(), m_account);
        QCOMPARE(namesOf(list), (QStringList{"alex", "steve"}));
        const SkinModel* steve = list.skin(QStringLiteral("steve"));
        QVERIFY(steve);
        QCOMPARE(steve->getModel(), SkinModel::SLIM);
        QCOMPARE(steve->getCapeId(), QStringLiteral("c1"));
        // A file without an entry in the index is still listed, with the classic model as its
        // default.
        QCOMPARE(list.skin(QStringLiteral("alex"))->getModel(), SkinModel::CLASSIC);
        QCOMPARE(list.index(0).data(Qt::SizeHintRole).toSize(), QSize(100, 66));
        QCOMPARE(list.index(0).data(Qt::DecorationRole).value<QImage>().size(), QSize(36, 36));

        // Something was added, so the index is written whole, and in the list's order.
        QCOMPARE(index(), (QJsonArray{QJsonObject{{"name", "alex"}, {"capeId", ""}, {"url", ""}, {"model", "CLASSIC"}},
                                      QJsonObject{{"name", "steve"}, {"capeId", "c1"}, {"url", "https://t/steve"}, {"model", "SLIM"}}}));
    }

    // The list keeps what it wrote as its index; an index that someone else wrote is read again.
    void anIndexWrittenElsewhereIsReadAgain()
    {
        QVERIFY(put(skins("steve.png")));
        SkinList list(nullptr, skins(), m_account);
        QCOMPARE(list.skin(QStringLiteral("steve"))->getCapeId(), QString());
        const QJsonArray entries{QJsonObject{{"name", "steve"}, {"capeId", "c9"}, {"url", ""}, {"model", "SLIM"}}};
        QVERIFY(TestSupport::writeFile(skins("index.json"), QJsonDocument(QJsonObject{{"skins", entries}}).toJson()));
        QVERIFY(update(list));
        QCOMPARE(list.skin(QStringLiteral("steve"))->getCapeId(), QStringLiteral("c9"));
        QCOMPARE(list.skin(QStringLiteral("steve"))->getModel(), SkinModel::SLIM);
    }

    void aBrokenIndexIsReplaced()
    {
        QVERIFY(put(skins("steve.png")));
        // An opening brace alone is not valid JSON. The list has to report it once, still take its
        // rows from the files in the folder, and write a new index with the one skin.
        QVERIFY(TestSupport::writeFile(skins("index.json"), "{"));
        LogCapture log;
        SkinList list(nullptr, skins(), m_account);
        QCOMPARE(log.count(QtCriticalMsg, "Couldn't load skins json:"), 1);
        QCOMPARE(namesOf(list), QStringList{"steve"});
        QCOMPARE(index().size(), 1);
    }

    void theAccountsSkinJoinsTheLibrary_data()
    {
        QTest::addColumn<QString>("profileName");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("nameTaken");
        QTest::addColumn<QString>("file");
        QTest::newRow("named after the player") << "Steve"
                                                << "https://textures.example.org/texture/ab12" << false << "Steve";
        QTest::newRow("name taken") << "Steve"
                                    << "https://textures.example.org/texture/ab12" << true << "ab12";
        // Separators in a name become dashes, so "../../Steve" turns into the plain file name
        // "..-..-Steve".
        QTest::newRow("player name with a folder") << "../../Steve"
                                                   << "https://textures.example.org/texture/ab12" << false << "..-..-Steve";
        // %5C is an encoded backslash. The name is cleaned after decoding, so "..\\..\\ab12"
        // becomes "..-..-ab12". The player's name has to be taken here, or the name from the URL
        // would not be used.
        QTest::newRow("URL name with a folder") << "Steve"
                                                << "https://textures.example.org/texture/..%5C..%5Cab12" << true << "..-..-ab12";
        // %2E%2E decodes to "..", the parent folder. It contains no separator to replace, so its
        // dots become dashes.
        QTest::newRow("URL name of the parent") << "Steve"
                                                << "https://textures.example.org/texture/%2E%2E" << true << "--";
    }
    void theAccountsSkinJoinsTheLibrary()
    {
        QFETCH(QString, profileName);
        QFETCH(QString, url);
        QFETCH(bool, nameTaken);
        QFETCH(QString, file);
        // The file that takes the name is 128 × 64 and so no valid skin. It blocks the name
        // without becoming a row, and the list still holds exactly one skin.
        if (nameTaken)
            QVERIFY(put(skins(profileName + ".png"), qRgb(1, 1, 1), 128, 64));
        AccountData* data = m_account->accountData();
        data->profile.name = profileName;
        // In order: id, URL, variant and image bytes. The lower-case "slim" has to be understood
        // as SkinModel::SLIM. The bytes are already in the profile, so nothing is downloaded.
        data->profile.skin = {QStringLiteral("s1"), url, QStringLiteral("slim"), pngOf(skinImage(qRgb(200, 0, 0)))};
        data->profile.currentCape = QStringLiteral("cape-1");

        // Building the list is enough to add the skin; no further call is made before the checks.
        SkinList list(nullptr, skins(), m_account);
        QCOMPARE(namesOf(list), QStringList{file});
        const SkinModel* skin = list.skin(file);
        QCOMPARE(QFileInfo(skin->getPath()).absolutePath(), QDir(skins()).absolutePath());
        QCOMPARE(skin->getModel(), SkinModel::SLIM);
        QCOMPARE(skin->getCapeId(), QStringLiteral("cape-1"));
        QCOMPARE(skin->getURL(), url);
        QCOMPARE(skin->getTexture().pixel(8, 8), qRgb(200, 0, 0));
        QCOMPARE(list.getSelectedAccountSkin(), 0);
        QCOMPARE(index().size(), 1);
        // The library is a folder and not listed here, so an empty result means that no file was
        // written one level up.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    }

    void renamingThroughTheModel()
    {
        QVERIFY(put(skins("steve.png")));
        QVERIFY(put(skins("alex.png")));
        SkinList list(nullptr, skins(), m_account);
        // Looked up by name, because the row depends on the order of the list.
        const QModelIndex steve = list.index(namesOf(list).indexOf("steve"));
        // Giving a skin the name it already has succeeds. The three calls after it must be refused
        // and change nothing: a name in use, a name with a path, and a role other than EditRole.
        QVERIFY(list.setData(steve, QStringLiteral("steve"), Qt::EditRole));
        QVERIFY(!list.setData(steve, QStringLiteral("alex"), Qt::EditRole));
        QVERIFY(!list.setData(steve, QStringLiteral("../steve"), Qt::EditRole));
        QVERIFY(!list.setData(steve, QStringLiteral("herobrine"), Qt::DisplayRole));
        QVERIFY(list.setData(steve, QStringLiteral("herobrine"), Qt::EditRole));
        QVERIFY(QFile::exists(skins("herobrine.png")));
        QVERIFY(!QFile::exists(skins("steve.png")));
        QVERIFY(!QFile::exists(outside("steve.png")));
        // Still two entries: the renamed skin replaces its old entry and does not add a third.
        QCOMPARE(index().size(), 2);
    }

    void deletingStaysInsideTheFolder()
    {
        QVERIFY(put(skins("steve.png")));
        QVERIFY(put(outside("stray.png")));
        SkinList list(nullptr, skins(), m_account);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        // An unknown name is refused without touching the model, so the spy counts just the one
        // removal below.
        QVERIFY(!list.deleteSkin(QStringLiteral("alex"), false));
        QVERIFY(list.deleteSkin(QStringLiteral("steve"), false));
        QCOMPARE(removed.size(), 1);
        QVERIFY(!QFile::exists(skins("steve.png")));

        // updateSkin() adds a skin it does not know, which is a way to get a row whose file lies
        // outside the folder. Deleting it must fail for both values of the flag, and the file must
        // survive.
        SkinModel stray(outside("stray.png"));
        list.updateSkin(&stray);
        QCOMPARE(namesOf(list), QStringList{"stray"});
        QVERIFY(!list.deleteSkin(QStringLiteral("stray"), false));
        QVERIFY(!list.deleteSkin(QStringLiteral("stray"), true));
        QVERIFY(QFile::exists(outside("stray.png")));
    }

    void updateSkinTakesOverModelCapeAndUrl()
    {
        QVERIFY(put(skins("steve.png")));
        SkinList list(nullptr, skins(), m_account);
        // A separate object for the same file: the list matches it to its own row and takes over
        // the values, so the row count stays at 1 and the index on disk follows at once.
        SkinModel changed(skins("steve.png"));
        changed.setModel(SkinModel::SLIM);
        changed.setCapeId(QStringLiteral("c2"));
        changed.setURL(QStringLiteral("https://t/new"));
        list.updateSkin(&changed);
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.skin(QStringLiteral("steve"))->getModel(), SkinModel::SLIM);
        QCOMPARE(index().first().toObject()["url"].toString(), QStringLiteral("https://t/new"));
    }

    void droppedLocalFilesAreInstalled()
    {
        QVERIFY(put(outside("steve.png")));
        SkinList list(nullptr, skins(), m_account);
        QMimeData mime;
        // One local file and one web address. The local file alone is installed, and the drop
        // still counts as accepted.
        mime.setUrls({QUrl::fromLocalFile(outside("steve.png")), QUrl(QStringLiteral("https://example.org/alex.png"))});
        QVERIFY(list.dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex()));
        // Moving is refused: a drop copies the file into the library.
        QVERIFY(!list.dropMimeData(&mime, Qt::MoveAction, -1, -1, QModelIndex()));
        QCOMPARE(QDir(skins()).entryList({"*.png"}), QStringList{"steve.png"});
        QCOMPARE(list.mimeTypes(), QStringList{"text/uri-list"});
        // The invalid index stands for the empty area of a view, which has to accept drops as
        // well.
        QVERIFY(list.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled));
    }

    void theFolderIsWatchedAndChangedFilesAreReadAgain()
    {
        // The list starts out empty, and the file arrives later. QTRY_COMPARE keeps the event loop
        // running until the folder watch has reported it; a plain QCOMPARE would look too early.
        SkinList list(nullptr, skins(), m_account);
        QVERIFY(put(skins("steve.png"), qRgb(10, 20, 30)));
        QTRY_COMPARE(namesOf(list), QStringList{"steve"});
        QCOMPARE(list.skin(QStringLiteral("steve"))->getTexture().pixel(8, 8), qRgb(10, 20, 30));
        QTRY_COMPARE(index().size(), 1);

        // Same size, other content.
        QVERIFY(put(skins("steve.png"), qRgb(40, 50, 60)));
        // Called directly, so that this check does not depend on when the watch reports the
        // change. The texture read earlier must not be kept.
        QVERIFY(update(list));
        QCOMPARE(list.skin(QStringLiteral("steve"))->getTexture().pixel(8, 8), qRgb(40, 50, 60));
    }
};

// The folder watch reports through the event loop, so the test needs a running application object.
QTEST_MAIN(SkinListTest)
#include "SkinListTest.moc"
