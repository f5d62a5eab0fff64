/*
 * The tests drive the skin dialog against a mock HTTP server that plays the account and game
 * services, and judge it by the requests received, the files below the data folder, the message
 * boxes and the dialog's result. The data root is prepared once, while init() rebuilds the skins
 * folder, the server and the signed-in account before each test, so a test may change any of them.
 * The usual path is to build the dialog, pick a skin, clear the recorded requests and call
 * accept() or a slot. What the server has recorded afterwards is then the work of that one action,
 * and its order can be checked by index.
 */
#include "ui/dialogs/SkinManageDialog.h"

#include "../../tasks/LogCapture.h"
#include "AccountDialogsSupport.h"
#include "ModalAnswers.h"

#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>

using namespace AccountDialogs;
using Reply = TestHttpServer::Reply;

namespace {

// The picture is one flat colour, so two calls with different colours give different bytes and a
// test can tell by content which skin was stored or sent.
QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save() needs a device that is already open for writing. The buffer writes straight
    // into bytes, so the array is complete when it is returned.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// testerSkin is what the account wears; otherSkin is the content of steve.png and of the
// downloads. They have the same size and differ in colour only. All three are built before main()
// creates the Application, which works because QImage and its PNG writer need no running
// application.
const QByteArray testerSkin = pngOf({64, 64}, Qt::darkCyan);
const QByteArray otherSkin = pngOf({64, 64}, Qt::darkRed);
const QByteArray capePng = pngOf({64, 32}, Qt::darkBlue);

// These paths are used both to serve answers and to check requests. Putting on another cape and
// taking the cape off go to the same capePath and differ only in the method, PUT or DELETE.
const QString uploadPath = QStringLiteral("/minecraft/profile/skins");
const QString capePath = QStringLiteral("/minecraft/profile/capes/active");

// Path relative to the root -> digest of the content, for every file below the root.
QMap<QString, QByteArray> filesBelow(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included so that a stray file with a leading dot is noticed too. Folders
    // are not listed, so a new empty folder makes no difference between two snapshots.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Keys are relative and values are digests, so comparing two maps with == finds added,
        // removed and altered files at once.
        files.insert(QDir(root).relativeFilePath(path), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

}  // namespace

// QtTest runs init() and cleanup() around each data row as well as around each plain test, so the
// four rows of uploads() get four servers and four fresh accounts.
class SkinManageDialogTest : public QObject {
    Q_OBJECT

    AppData m_data;
    // A pointer, so that init() can put a new server in place and cleanup() can stop it. The
    // texture addresses in m_account are those of this server, so the two have to be renewed
    // together.
    std::unique_ptr<AuthServicesMock> m_services;
    MinecraftAccountPtr m_account;

    // Without an argument this is the folder itself with a trailing slash; skins("steve.png") is
    // skins/steve.png below the data root.
    QString skins(const QString& relative = QString()) const { return m_data.path(QStringLiteral("skins/") + relative); }

    // The ids, addresses and active cape repeat what wearingAccount() sets, so a sign-in that
    // reads this profile finds the account as it was. The addresses come from the server, which
    // must therefore exist before the call.
    QByteArray profileJson() const
    {
        const TestHttpServer& server = m_services->server;
        const QJsonObject profile{
            {"id", AuthServicesMock::profileId},
            {"name", "Tester"},
            {"skins",
             QJsonArray{QJsonObject{
                 {"id", "skin-1"}, {"state", "ACTIVE"}, {"url", server.url("/texture/tester").toString()}, {"variant", "CLASSIC"}}}},
            {"capes",
             QJsonArray{
                 QJsonObject{{"id", "cape-a"}, {"state", "ACTIVE"}, {"url", server.url("/cape/a").toString()}, {"alias", "Migrator"}},
                 QJsonObject{{"id", "X"}, {"state", "INACTIVE"}, {"url", server.url("/cape/x").toString()}, {"alias", "Vanniversary"}}}}};
        return QJsonDocument(profile).toJson();
    }

    // A signed-in account wearing its own skin and the first of two capes.
    MinecraftAccountPtr wearingAccount() const
    {
        MinecraftAccountPtr account = signedInAccount(*m_services);
        // The profile is filled in by hand, pictures included, so that the dialog has a worn skin
        // and two capes before anything is requested from the server.
        MinecraftProfile& profile = account->accountData()->profile;
        profile.id = AuthServicesMock::profileId;
        profile.name = QStringLiteral("Tester");
        profile.skin = {QStringLiteral("skin-1"), m_services->server.url("/texture/tester").toString(), QStringLiteral("CLASSIC"),
                        testerSkin};
        profile.capes.insert(QStringLiteral("cape-a"),
                             {QStringLiteral("cape-a"), m_services->server.url("/cape/a").toString(), QStringLiteral("Migrator"), capePng});
        profile.capes.insert(QStringLiteral("X"),
                             {QStringLiteral("X"), m_services->server.url("/cape/x").toString(), QStringLiteral("Vanniversary"), capePng});
        // This has to be a key of capes. It makes "Migrator" the cape selected at the start, and
        // so the one for which uploads() expects no cape request.
        profile.currentCape = QStringLiteral("cape-a");
        profile.validity = Validity::Confirmed;
        return account;
    }

    // A failing QVERIFY leaves only this helper: the failure is recorded, but the calling test
    // goes on. The file is closed when the function returns, so the dialog can read it at once.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Widgets are found by object name, so a renamed widget in the dialog has to be renamed here
    // too.
    static QListView* listView(QDialog& dialog) { return dialog.findChild<QListView*>(QStringLiteral("listView")); }
    static QComboBox* capeCombo(QDialog& dialog) { return dialog.findChild<QComboBox*>(QStringLiteral("capeCombo")); }
    // The skin's name is looked up under Qt::UserRole, from row 0 and for one hit. With no hit
    // value(0) gives an invalid index, which deletion() uses to show that a row has gone.
    static QModelIndex rowOf(QDialog& dialog, const QString& name)
    {
        const QAbstractItemModel* model = listView(dialog)->model();
        const QModelIndexList found = model->match(model->index(0, 0), Qt::UserRole, name, 1, Qt::MatchExactly);
        return found.value(0);
    }
    // Makes the row current, which is how the dialog learns the skin that accept() uploads. A name
    // that is not in the list fails with that name as the message.
    static void select(QDialog& dialog, const QString& name)
    {
        const QModelIndex row = rowOf(dialog, name);
        QVERIFY2(row.isValid(), qPrintable(name));
        listView(dialog)->setCurrentIndex(row);
    }
    // The text of the last message box shown without waiting; the boxes are closed.
    static QString shownMessage(QDialog& dialog)
    {
        QString text;
        // findChildren() returns a list of its own, so boxes can be deleted while it is walked.
        // Deleting them keeps an old message out of the next call; with no box the result is an
        // empty string, which the import tests take as success.
        for (QMessageBox* box : dialog.findChildren<QMessageBox*>()) {
            text = box->text();
            delete box;
        }
        return text;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_data.prepare()); }
    void init()
    {
        // Removes what the test before left behind, such as imported skins, the index and the
        // capes, so that row and file counts start from the same two skins.
        QDir(skins()).removeRecursively();
        QVERIFY(QDir().mkpath(skins()));
        // One skin of each accepted size: steve is 64x64 and alex 64x32.
        writeFile(skins("steve.png"), otherSkin);
        writeFile(skins("alex.png"), pngOf({64, 32}, Qt::darkGreen));
        // The server comes before everything below, because profileJson() and wearingAccount()
        // both ask it for addresses.
        m_services = std::make_unique<AuthServicesMock>();
        TestHttpServer& server = m_services->server;
        server.serve("/minecraft/profile", AuthServicesMock::json(200, profileJson()));
        server.serve("/texture/tester", Reply::ok(testerSkin).withHeader("Content-Type", "image/png"));
        server.serve("/cape/a", Reply::ok(capePng).withHeader("Content-Type", "image/png"));
        server.serve("/cape/x", Reply::ok(capePng).withHeader("Content-Type", "image/png"));
        // The upload and the cape change both answer with the unchanged profile. The tests
        // therefore check what was sent, not a new look of the account.
        server.serve(uploadPath, AuthServicesMock::json(200, profileJson()));
        server.serve(capePath, AuthServicesMock::json(200, profileJson()));
        m_account = wearingAccount();
    }
    // QtTest calls this after a failed test as well, so no server lives on into the next one.
    void cleanup() { m_services.reset(); }

    // Three skins, the worn one current; two capes beside "No Cape".
    void showsSkinsAndCapes()
    {
        SkinManageDialog dialog(nullptr, m_account);
        // Only steve.png and alex.png were written, so the third row, "Tester", comes from the
        // skin held in the account's profile.
        QCOMPARE(listView(dialog)->model()->rowCount(), 3);
        QCOMPARE(listView(dialog)->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("Tester"));
        QComboBox* capes = capeCombo(dialog);
        QCOMPARE(capes->count(), 3);
        QCOMPARE(capes->itemText(0), QStringLiteral("No Cape"));
        QCOMPARE(capes->currentText(), QStringLiteral("Migrator"));
        QVERIFY(!capes->itemIcon(1).isNull());
        QVERIFY(!capes->itemIcon(2).isNull());
        // Building the dialog is enough to write the capes to disk, each named after its id.
        // capeIdsStayInTheCapesFolder() relies on this.
        QVERIFY(QFileInfo::exists(skins("capes/cape-a.png")));
        TestSupport::grabToPng(&dialog, QStringLiteral("skin-manage-dialog"), QSize(968, 600));
        select(dialog, QStringLiteral("alex"));
        TestSupport::grabToPng(&dialog, QStringLiteral("skin-manage-dialog-64x32"), QSize(968, 600));
    }

    // Cape ids from the game services name files of the capes folder only.
    void capeIdsStayInTheCapesFolder()
    {
        // Seen from skins/capes the two steps up lead to the data root, so an id used unchanged
        // would write outside.png there: skins/capes/../../outside.png.
        const QString id = QStringLiteral("../../outside");
        m_account->accountData()->profile.capes.insert(id, {id, QString(), QStringLiteral("Odd"), capePng});
        // Taken before the dialog is built, since its constructor is what writes the cape files.
        const auto before = filesBelow(m_data.path());
        SkinManageDialog dialog(nullptr, m_account);
        const auto after = filesBelow(m_data.path());
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!before.contains(it.key()))
                QVERIFY2(it.key().startsWith(QStringLiteral("skins/")), qPrintable(it.key()));
        QVERIFY(!QFileInfo::exists(m_data.path(QStringLiteral("outside.png"))));
        // cape-a, X and the odd one make three: the odd cape is still stored, under a file name
        // that stays in the folder.
        QCOMPARE(QDir(skins(QStringLiteral("capes"))).entryList(QDir::Files | QDir::Hidden).size(), 3);
        // The combo box keeps the id unchanged as its data, and the picture is found even though
        // the file has another name.
        QVERIFY(!capeCombo(dialog)->itemIcon(capeCombo(dialog)->findData(id)).isNull());
    }

    // Reset goes back to the default skin, signs in again and accepts.
    void reset()
    {
        // init() serves no answer for this address, as no other test resets the skin.
        m_services->server.serve("/minecraft/profile/skins/active", AuthServicesMock::json(200, profileJson()));
        SkinManageDialog dialog(nullptr, m_account);
        dialog.show();
        // Drops whatever was requested while the dialog was built and shown, so that index 0 below
        // is the first request of the reset.
        m_services->server.clearReceived();
        // The slot returns only after its requests are finished, which is why the result can be
        // compared on the next line without waiting.
        dialog.on_resetBtn_clicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const auto received = m_services->server.received();
        // Guards the at(0) and at(1) below: a failed QVERIFY leaves the test before a missing
        // entry is read.
        QVERIFY(received.size() >= 2);
        QCOMPARE(received.at(0).method, "DELETE");
        QCOMPARE(received.at(0).url.path(), QStringLiteral("/minecraft/profile/skins/active"));
        // The token request opens the new sign-in. Finding it at index 1 shows that the reset was
        // sent first.
        QCOMPARE(received.at(1).url.path(), QStringLiteral("/consumers/oauth2/v2.0/token"));
        QCOMPARE(m_services->server.hits(uploadPath), 0);
    }

    // The flag changes the size of the result, 80x128 against 84x114 for the same 64x32 cape, so
    // callers cannot count on one size for both.
    void capePictures()
    {
        const QImage cape = QImage::fromData(capePng);
        QCOMPARE(previewCape(cape, false).size(), QSize(80, 128));
        QCOMPARE(previewCape(cape, true).size(), QSize(84, 114));
    }

    // OK uploads the skin, changes the cape only when it differs, signs in again and accepts.
    void uploads_data()
    {
        // An empty cape stands for "No Cape", and an empty capeMethod for no cape request at all.
        // The account wears cape-a, so the rows that choose cape-a expect none.
        QTest::addColumn<QString>("cape");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QByteArray>("capeMethod");
        QTest::addColumn<QByteArray>("capeBody");
        QTest::newRow("same cape") << "cape-a" << false << QByteArray() << QByteArray();
        QTest::newRow("other cape") << "X" << false << QByteArray("PUT") << QByteArray(R"({"capeId":"X"})");
        QTest::newRow("no cape") << QString() << false << QByteArray("DELETE") << QByteArray();
        QTest::newRow("double click") << "cape-a" << true << QByteArray() << QByteArray();
    }
    void uploads()
    {
        QFETCH(QString, cape);
        QFETCH(bool, doubleClick);
        QFETCH(QByteArray, capeMethod);
        QFETCH(QByteArray, capeBody);
        SkinManageDialog dialog(nullptr, m_account);
        dialog.show();
        select(dialog, QStringLiteral("steve"));
        // "No Cape" is picked by its position, row 0, which showsSkinsAndCapes() checks; the
        // others are found by their id.
        capeCombo(dialog)->setCurrentIndex(cape.isEmpty() ? 0 : capeCombo(dialog)->findData(cape));
        m_services->server.clearReceived();
        if (doubleClick)
            dialog.activated(rowOf(dialog, QStringLiteral("steve")));
        else
            dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        const auto received = m_services->server.received();
        QVERIFY(received.size() >= 2);
        QCOMPARE(received.at(0).method, "POST");
        QCOMPARE(received.at(0).url.path(), uploadPath);
        // The uploaded file is called skin.png whatever the skin's own name is, here steve.
        QVERIFY(received.at(0).body.contains(R"(name="file"; filename="skin.png")"));
        // In a multipart body an empty line divides a part's headers from its value, hence the two
        // line ends before CLASSIC.
        QVERIFY(received.at(0).body.contains("name=\"variant\"\r\n\r\nCLASSIC"));
        QVERIFY(received.at(0).body.contains(otherSkin));
        QCOMPARE(received.at(0).header("Authorization"), "Bearer " + AuthServicesMock::gameToken.toUtf8());
        // Index of the first sign-in request. With the same cape the order is POST, token, so it
        // is 1; with another cape it is POST, PUT, token, so it is 2.
        int next = 1;
        if (!capeMethod.isEmpty()) {
            QCOMPARE(received.at(1).method, capeMethod);
            QCOMPARE(received.at(1).url.path(), capePath);
            QCOMPARE(received.at(1).body, capeBody);
            next = 2;
        }
        QCOMPARE(m_services->server.hits(capePath), capeMethod.isEmpty() ? 0 : 1);
        // Then the refresh: a sign-in that ends with the game profile read again.
        QCOMPARE(received.at(next).url.path(), QStringLiteral("/consumers/oauth2/v2.0/token"));
        QVERIFY(m_services->server.hits("/minecraft/profile") >= 1);
    }

    // A failed upload rejects, and its bearer token is in no log line.
    void failedUploadLogsNoToken()
    {
        // Takes the place of the good answer set in init(), for this test only.
        m_services->server.serve(uploadPath, AuthServicesMock::json(401, R"({"error": "UNAUTHORIZED"})"));
        SkinManageDialog dialog(nullptr, m_account);
        dialog.show();
        select(dialog, QStringLiteral("steve"));
        QString message;
        // The answer has to be in place before accept(), which stays inside the message box until
        // something clicks it. The text of the box is stored in message.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Ok, &message)});
        answers.alwaysReject("NetworkJobFailedDialog");
        {
            // The inner block limits the capture to accept() and the check of its entries.
            LogCapture log;
            dialog.accept();
            for (const auto& entry : log.entries())
                QVERIFY2(!entry.message.contains(AuthServicesMock::gameToken), qPrintable(entry.message));
        }
        QCOMPARE(message, QStringLiteral("Failed to upload skin!"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void missingSkinFile()
    {
        SkinManageDialog dialog(nullptr, m_account);
        dialog.show();
        select(dialog, QStringLiteral("steve"));
        // The file goes after the dialog has listed it, so the row can still be selected and the
        // check has to happen when the dialog is accepted.
        QVERIFY(QFile::remove(skins("steve.png")));
        QString message;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Ok, &message)});
        dialog.accept();
        QCOMPARE(message, QStringLiteral("Skin file does not exist!"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The file is checked before anything is sent, so the server sees no upload.
        QCOMPARE(m_services->server.hits(uploadPath), 0);
    }

    // The worn skin stays; another one goes after the question.
    void deletion()
    {
        SkinManageDialog dialog(nullptr, m_account);
        dialog.show();
        select(dialog, QStringLiteral("Tester"));
        QString inUse;
        QString question;
        // Answers are used up in order: the first Delete key meets the notice and gets Ok, the
        // second meets the question and gets Yes. Separate strings show which box appeared when.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Ok, &inUse), ModalAnswers::click(QMessageBox::Yes, &question)});
        QTest::keyClick(listView(dialog), Qt::Key_Delete);
        QCOMPARE(inUse, QStringLiteral("Can not delete skin that is in use."));
        QVERIFY(QFileInfo::exists(skins("Tester.png")));

        select(dialog, QStringLiteral("alex"));
        QTest::keyClick(listView(dialog), Qt::Key_Delete);
        QCOMPARE(question, QStringLiteral("You are about to delete \"alex\".\nAre you sure?"));
        // Both the file and the row have to go; a row without its file would end as in
        // missingSkinFile().
        QVERIFY(!QFileInfo::exists(skins("alex.png")));
        QVERIFY(!rowOf(dialog, QStringLiteral("alex")).isValid());
    }

    // Lookup, then the public profile, then the skin, in that order; the skin joins the list.
    void importsAPlayersSkin()
    {
        TestHttpServer& server = m_services->server;
        // The lookup answer carries this id and the session address contains it, so the second
        // request can only succeed if the id was taken from the first answer.
        const QString id = QStringLiteral("069a79f444e94726a5befca90e38aaf5");
        const QJsonObject textures{{"textures", QJsonObject{{"SKIN", QJsonObject{{"url", server.url("/texture/notch").toString()},
                                                                                 {"metadata", QJsonObject{{"model", "slim"}}}}}}}};
        // The textures are a JSON document of their own, stored as base64 text inside the
        // profile's property. The importer has to decode twice to reach the skin's address and
        // model.
        const QJsonObject session{
            {"id", id},
            {"name", "Notch"},
            {"properties",
             QJsonArray{QJsonObject{{"name", "textures"}, {"value", QString::fromLatin1(QJsonDocument(textures).toJson().toBase64())}}}}};
        server.serve("/minecraft/profile/lookup/name/Notch",
                     AuthServicesMock::json(200, R"({"id": ")" + id.toUtf8() + R"(", "name": "Notch"})"));
        server.serve("/session/minecraft/profile/" + id, AuthServicesMock::json(200, QJsonDocument(session).toJson()));
        server.serve("/texture/notch", Reply::ok(otherSkin).withHeader("Content-Type", "image/png"));
        SkinManageDialog dialog(nullptr, m_account);
        server.clearReceived();
        dialog.findChild<QLineEdit*>(QStringLiteral("urlLine"))->setText(QStringLiteral("Notch"));
        dialog.on_userBtn_clicked();

        QStringList paths;
        for (const auto& request : server.received())
            paths.append(request.url.path());
        // The whole list is compared, so an extra or repeated request fails as well as a wrong
        // order.
        QCOMPARE(paths, (QStringList{"/minecraft/profile/lookup/name/Notch", "/session/minecraft/profile/" + id, "/texture/notch"}));
        QCOMPARE(shownMessage(dialog), QString());
        QVERIFY(QFileInfo::exists(skins("Notch.png")));
        select(dialog, QStringLiteral("Notch"));
        // The picture is the same as steve.png, so SLIM can only come from the "model" entry of
        // the metadata.
        QCOMPARE(dialog.getSelectedSkin()->getModel(), SkinModel::SLIM);
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("urlLine"))->text().isEmpty());
    }

    // Failed imports say why, add no file and leave the skin of the same name as it was.
    void failedImports_data()
    {
        // QtTest calls this before init(), when there is no server to ask for an address. Inputs
        // that begin with '/' are therefore paths completed in the test, and %1 in a message
        // stands for the finished address.
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown player") << true << "Nobody"
                                        << "Unable to find the skin for 'Nobody'\n because: failed to get user UUID.";
        QTest::newRow("not a player name") << true << "../../x"
                                           << "Unable to find the skin for '../../x'\n because: it is not a player name.";
        QTest::newRow("not a skin") << false << "/skins/steve.png"
                                    << "Skin images must be 64x64 or 64x32 pixel PNG files.";
        QTest::newRow("not there") << false << "/missing/steve.png"
                                   << "Unable to download the skin: '%1'.";
        QTest::newRow("file address") << false << "file:///etc/hostname"
                                      << "Invalid url";
    }
    void failedImports()
    {
        QFETCH(bool, byName);
        QFETCH(QString, input);
        QFETCH(QString, message);
        // The request itself succeeds, so this row fails on the content. The address ends in
        // steve.png, the name of a skin that is already there.
        m_services->server.serve("/skins/steve.png", Reply::ok("<html>not a picture</html>"));
        SkinManageDialog dialog(nullptr, m_account);
        // Taken after the dialog is built, because its constructor writes files of its own.
        const auto before = filesBelow(m_data.path());
        const QString typed = input.startsWith('/') ? m_services->server.url(input).toString() : input;
        dialog.findChild<QLineEdit*>(QStringLiteral("urlLine"))->setText(typed);
        m_services->server.clearReceived();
        if (byName)
            dialog.on_userBtn_clicked();
        else
            dialog.on_urlBtn_clicked();
        // arg() puts the typed text in place of %1. Messages without %1 come back unchanged.
        QCOMPARE(shownMessage(dialog), message.arg(typed));
        QCOMPARE(filesBelow(m_data.path()), before);
        // A text that is no player name is turned down before any request, while an unknown but
        // possible name has to be looked up first.
        if (QTest::currentDataTag() == QLatin1String("not a player name"))
            QCOMPARE(m_services->server.received().size(), 0);
    }

    // Addresses whose file names would leave the skins folder, or name it: the skin lands in the
    // folder under a plain name, and nothing else changes.
    void importsStayInTheSkinsFolder_data()
    {
        // Decoded, %2E%2E is ".." and %5C a backslash. The third address has no file name at all,
        // and the fourth has that of a skin already present.
        QTest::addColumn<QString>("path");
        QTest::newRow("dot dot") << "/x/%2E%2E";
        QTest::newRow("backslashes") << "/a%5C..%5Cb.png";
        QTest::newRow("folder") << "/";
        QTest::newRow("same name") << "/steve.png";
    }
    void importsStayInTheSkinsFolder()
    {
        QFETCH(QString, path);
        TestHttpServer& server = m_services->server;
        server.serve("/", [](const TestHttpServer::Received&) { return Reply::ok(otherSkin); });
        // Each escaped address is served in its decoded form too, so the download succeeds
        // whichever of the two the server compares.
        for (const char* served : {"/x/%2E%2E", "/x/..", "/a%5C..%5Cb.png", "/a\\..\\b.png", "/steve.png"})
            server.serve(QString::fromLatin1(served), Reply::ok(otherSkin));
        SkinManageDialog dialog(nullptr, m_account);
        const auto before = filesBelow(m_data.path());
        // The path is joined on as plain text, so the escapes reach the input field exactly as
        // written in the row.
        dialog.findChild<QLineEdit*>(QStringLiteral("urlLine"))->setText(server.url(QString()).toString() + path);
        dialog.on_urlBtn_clicked();
        QCOMPARE(shownMessage(dialog), QString());

        auto after = filesBelow(m_data.path());
        // The index is left out here and below, because it belongs to the list and changes with
        // each import.
        QStringList added;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!before.contains(it.key()) && it.key() != QLatin1String("skins/index.json"))
                added.append(it.key());
        // The download has the same bytes as steve.png, so comparing contents would not show an
        // overwrite. In the "same name" row it shows here, as no file would have been added.
        QCOMPARE(added.size(), 1);
        const QString name = added.first().mid(QStringLiteral("skins/").size());
        QVERIFY2(added.first().startsWith(QStringLiteral("skins/")) && !name.contains('/') && name.endsWith(QStringLiteral(".png")),
                 qPrintable(added.first()));
        // A backslash divides folders on Windows, and a leading dot would make a hidden file or
        // "..".
        QVERIFY2(!name.contains('\\') && !name.startsWith('.'), qPrintable(name));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key() != QLatin1String("skins/index.json"))
                QCOMPARE(after.value(it.key()), it.value());
    }
};

int main(int argc, char** argv)
{
    // The flat preview: no OpenGL in the tests.
    qputenv("QUORLAUNCHER_DISABLE_GLVULKAN", "1");
    // The dialog's code expects the launcher's own Application, so main() is written out instead
    // of using QTEST_MAIN. The variable above is set first, so that it is in place when the
    // application starts.
    Application app(argc, argv);
    SkinManageDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SkinManageDialogTest.moc"
