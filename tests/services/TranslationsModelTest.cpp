/*
 * Runs the translations model against a local HTTP server, a temporary translations folder and
 * in-memory test data, and checks which languages it lists, downloads and installs. A typical test
 * writes an index or translation files, sets the stored language, and only then calls model(),
 * since building the model already reads the folder and the settings. Results are observed through
 * the rows, a translated "Hello", the default QLocale, captured log messages and the server's
 * request counts. Downloads and file changes arrive through the event loop, so those checks use
 * the QTRY macros. The installed translation and default locale are process-wide, so each test
 * must undo them.
 */
#include "services/TranslationsModel.h"

#include "../tasks/LogCapture.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/HttpMetaCache.h"
#include "settings/INISettingsObject.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A compiled translation with one message, in the format QTranslator reads: the magic, a table of
// (hash of source and comment, offset) and the messages.
QByteArray compiledTranslation(const QByteArray& context, const QByteArray& source, const QString& translation)
{
    // Only the source text is hashed, as the comment is empty here. Each byte shifts the hash by
    // four bits, and bits that reach the top nibble are folded back and cleared. "Hello" is too
    // short for that and gives 0x4EC32F.
    uint hash = 0;
    for (const char c : source) {
        hash = (hash << 4) + uchar(c);
        if (const uint high = hash & 0xf0000000)
            hash ^= high >> 24;
        hash &= ~0xf0000000u;
    }
    // QTranslator's own hash replaces 0 with 1, so the table must do the same for the lookup to
    // match.
    if (!hash)
        hash = 1;
    // Numbers in the format are big-endian on every platform, so the bytes can't be copied from
    // memory as they are.
    const auto u32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    QByteArray message;
    QByteArray text;
    // The translation is stored as big-endian UTF-16, high byte first, so "Hallo" takes 10 bytes.
    // The length written below counts bytes, not characters.
    for (const QChar c : translation) {
        text.append(char(c.unicode() >> 8));
        text.append(char(c.unicode() & 0xff));
    }
    // Each field is a tag byte, a four-byte length and the data; the lone tag 1 ends the message.
    // For "Test", "Hello" and "Hallo" that makes 15 + 10 + 9 + 1 = 35 bytes.
    message += char(3) + u32(text.size()) + text;
    message += char(6) + u32(source.size()) + source;
    message += char(7) + u32(context.size()) + context;
    message += char(1);
    // The offset is 0 because the only message starts at the beginning of the messages section.
    const QByteArray hashes = u32(hash) + u32(0);
    QByteArray qm = QByteArray::fromHex("3CB86418CAEF9C95CD211CBF60A1BDDD");
    qm += char(0x42) + u32(hashes.size()) + hashes;
    qm += char(0x69) + u32(message.size()) + message;
    return qm;
}

// Shared by most tests as the body of any language's file, so a translated "Hallo" proves that a
// file was installed, not which language it belongs to.
const QByteArray germanQm = compiledTranslation("Test", "Hello", QStringLiteral("Hallo"));

// Looks the text up anew on each call, so it shows whichever translator is installed at that
// moment and returns "Hello" when none has the message.
QString hello()
{
    return QCoreApplication::translate("Test", "Hello");
}

// The checksum and size are computed from the body, so a served copy of the same body passes
// verification. The default counts give 2 of 3 translated, shown as 66.7%.
QJsonObject member(const QByteArray& file, const QByteArray& body, int translated = 2, int untranslated = 1)
{
    return QJsonObject{{"file", QString::fromLatin1(file)},
                       {"sha1", QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex())},
                       {"size", int(body.size())},
                       {"translated", translated},
                       {"untranslated", untranslated},
                       {"fuzzy", 0}};
}

// File type and version are parameters so that a test can build an index the model has to refuse.
QByteArray indexOf(const QJsonObject& languages, const QString& fileType = QStringLiteral("TVS-TRANSLATION-INDEX"), int version = 2)
{
    return QJsonDocument(QJsonObject{{"file_type", fileType}, {"version", version}, {"languages", languages}}).toJson();
}

// The empty msgid is the header entry of a PO file and counts as no message. The closing blank
// line lets tests append entries directly.
const QByteArray poHeader = "msgid \"\"\nmsgstr \"\"\n\n";

}  // namespace

// Qt Test calls init() and cleanup() around every test and every data row, so each one starts with
// its own folder, server, settings and model.
class TranslationsModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dir;
    // The environment keeps a plain pointer to this cache, so the cache is declared before it and
    // must be released after it.
    std::unique_ptr<HttpMetaCache> m_cache;
    std::unique_ptr<TestNetEnvironment> m_environment;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<TranslationsModel> m_model;

    // The file is closed on return, so its content is on disk before a model is built. An existing
    // file is truncated, which lets a test replace a translation.
    bool write(const QString& name, const QByteArray& content) const
    {
        QFile file(QDir(m_dir).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // Built on first use so that a test can prepare files, settings and server replies beforehand.
    // After m_model.reset() the next call stands for a new program start on the same folder and
    // settings.
    TranslationsModel* model()
    {
        if (!m_model)
            m_model = std::make_unique<TranslationsModel>(m_settings.get(), m_dir);
        return m_model.get();
    }

    // Returns the keys in row order, so a key's position in the list is also its row. Tests that
    // don't check the order sort the result first.
    QStringList keys()
    {
        QStringList keys;
        for (int row = 0; row < model()->rowCount(); ++row)
            keys.append(model()->index(row, 0).data(Qt::UserRole).toString());
        return keys;
    }

public:
    // The system locale is the process's, read from the environment when Qt starts.
    static void initMain() { qputenv("LC_ALL", "de_DE.UTF-8"); }

private Q_SLOTS:
    void init()
    {
        // The data tag is part of the path, so rows of one test don't see each other's files; tags
        // within a test must therefore differ.
        m_dir = m_root.filePath(QStringLiteral("%1-%2/translations").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(m_dir));
        m_cache = std::make_unique<HttpMetaCache>(m_root.filePath(QStringLiteral("%1-metacache").arg(QTest::currentTestFunction())));
        m_cache->addBase(QStringLiteral("translations"), m_dir);
        m_environment = std::make_unique<TestNetEnvironment>();
        m_environment->cache = m_cache.get();
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->start());
        m_environment->addresses.translationFilesUrl = m_server->url(QStringLiteral("/i18n/")).toString();
        m_settings = std::make_unique<INISettingsObject>(QStringList{});
        m_settings->registerSetting(QStringLiteral("Language"), QString());
        m_settings->registerSetting(QStringLiteral("UseSystemLocale"), false);
        // The model changes the default locale; starting from the C locale shows that a later
        // value was set by this test's model.
        QLocale::setDefault(QLocale::c());
    }

    void cleanup()
    {
        // The model goes first because it uses the settings, and the cache goes last because the
        // environment points to it. Destroying the model also takes its translation out of the
        // application.
        m_model.reset();
        m_server.reset();
        m_environment.reset();
        m_cache.reset();
        QLocale::setDefault(QLocale::c());
    }

    void aFirstStartTakesTheSystemLanguage()
    {
        // A precondition: if the system doesn't report German, the choice of "de" below would
        // prove nothing.
        QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
        m_server->serve(QStringLiteral("/i18n/index_v2.json"),
                        TestHttpServer::Reply::ok(indexOf({{"de", member("de.qm", germanQm)}})).withHeader("ETag", "\"index-1\""));
        m_server->serve(QStringLiteral("/i18n/de.qm"), TestHttpServer::Reply::ok(germanQm));
        // With no stored language and no local index, building the model is enough to fetch the
        // index, store "de" for the system's de_DE, then download and install the file.
        model();
        QTRY_COMPARE(m_settings->get(QStringLiteral("Language")).toString(), QStringLiteral("de"));
        QTRY_COMPARE(hello(), QStringLiteral("Hallo"));
        QCOMPARE(model()->selectedLanguage(), QStringLiteral("de"));
        // The file is saved under "tvs_" plus the key, not under the name it has on the server.
        QCOMPARE(QFile(QDir(m_dir).filePath(QStringLiteral("tvs_de.qm"))).size(), germanQm.size());
        QCOMPARE(m_server->hits(QStringLiteral("/i18n/de.qm")), 1);
        QCOMPARE(model()->index(model()->selectedIndex().row(), 1).data().toString(), QStringLiteral("66.7%"));

        // The next start asks whether the index changed.
        m_model.reset();
        QCOMPARE(hello(), QStringLiteral("Hello"));
        model()->downloadIndex();
        QTRY_COMPARE(m_server->hits(QStringLiteral("/i18n/index_v2.json")), 2);
        // The ETag of the first reply must come back with the second request, so it has to survive
        // the model that received it.
        QCOMPARE(m_server->received(QStringLiteral("/i18n/index_v2.json")).last().header("If-None-Match"), QByteArray("\"index-1\""));
        QTRY_COMPARE(m_server->hits(QStringLiteral("/i18n/de.qm")), 2);
        QTRY_COMPARE(hello(), QStringLiteral("Hallo"));
    }

    void aWrongChecksumFailsTheDownload()
    {
        QJsonObject german = member("de.qm", germanQm);
        // The size stays right and only the checksum disagrees with the body, so the download can
        // fail for no other reason.
        german["sha1"] = QStringLiteral("0000000000000000000000000000000000000000");
        m_server->serve(QStringLiteral("/i18n/index_v2.json"), TestHttpServer::Reply::ok(indexOf({{"de", german}})));
        m_server->serve(QStringLiteral("/i18n/de.qm"), TestHttpServer::Reply::ok(germanQm));
        // The capture must exist before the model, which starts the download as soon as it is
        // built.
        LogCapture log;
        model();
        QTRY_VERIFY(log.count(QtCriticalMsg, QStringLiteral("Translations Download Failed:")) == 1);
        QVERIFY(log.count(QtCriticalMsg, QStringLiteral("Checksum mismatch: expected")) >= 1);
        QCOMPARE(hello(), QStringLiteral("Hello"));
    }

    void anUnknownIndexKeepsOnlyLocalFiles_data()
    {
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("keys");
        // The file type is compared with case, and versions 1 and 2 are read while 3 is refused.
        // "en_US" is built in, so it is listed in every row.
        QTest::newRow("lower-case type") << "tvs-translation-index" << 2 << QStringList{"en_US", "xx"};
        QTest::newRow("version 3") << "TVS-TRANSLATION-INDEX" << 3 << QStringList{"en_US", "xx"};
        QTest::newRow("version 1") << "TVS-TRANSLATION-INDEX" << 1 << QStringList{"de", "en_US", "xx"};
    }

    void anUnknownIndexKeepsOnlyLocalFiles()
    {
        QFETCH(QString, fileType);
        QFETCH(int, version);
        QFETCH(QStringList, keys);
        QVERIFY(write(QStringLiteral("index_v2.json"), indexOf({{"de", member("de.qm", germanQm)}}, fileType, version)));
        QVERIFY(write(QStringLiteral("xx.po"), poHeader));
        // A compiled file alone doesn't add a language: "yy" is missing from every expected list,
        // while "xx" is listed for its .po file.
        QVERIFY(write(QStringLiteral("tvs_yy.qm"), germanQm));
        // The fetched variable keys hides the method of that name, hence this->.
        QStringList listed = this->keys();
        listed.sort();
        QCOMPARE(listed, keys);
    }

    void aMemberWithoutChecksumEndsTheReading()
    {
        QJsonObject broken = member("b2.qm", germanQm);
        broken.remove("sha1");
        // QJsonObject keeps its keys sorted, so a1 is read before the broken b2 and c3 after it.
        // The entry already read stays; the one after the error is dropped.
        QVERIFY(write(QStringLiteral("index_v2.json"),
                      indexOf({{"a1", member("a1.qm", germanQm)}, {"b2", broken}, {"c3", member("c3.qm", germanQm)}})));
        LogCapture log;
        QStringList listed = keys();
        listed.sort();
        QCOMPARE(listed, (QStringList{"a1", "en_US"}));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("'sha1' is missing from its parent object")), 1);
    }

    // Keys become file names and "file" values are appended to the base address.
    void unsafeKeysAndFilesAreSkipped()
    {
        QVERIFY(write(QStringLiteral("index_v2.json"), indexOf({{"../../x", member("x.qm", germanQm)},
                                                                {"a/b", member("ab.qm", germanQm)},
                                                                {"fr", member("https://elsewhere/x.qm", germanQm)},
                                                                {"it", member("../it.qm", germanQm)},
                                                                {"nl", member("//elsewhere/nl.qm", germanQm)},
                                                                {"en@pirate", member("pirate/en@pirate.qm", germanQm)},
                                                                {"zh_Hant_HK", member("zh_Hant_HK.qm", germanQm)}})));
        LogCapture log;
        QStringList listed = keys();
        listed.sort();
        QCOMPARE(listed, (QStringList{"en@pirate", "en_US", "zh_Hant_HK"}));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Skipping the translation")), 5);
        for (const QString& key : {QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("nl")})
            model()->updateLanguage(key);
        // An absent request can't be waited for, so the event loop runs for a fixed time in which
        // a wrongly started one would reach the server.
        QTest::qWait(100);
        QCOMPARE(m_server->received().size(), 0);
    }

    void rowsShowNameCompletenessAndKey()
    {
        QVERIFY(write(QStringLiteral("index_v2.json"), indexOf({{"de", member("de.qm", germanQm)}})));
        QVERIFY(write(QStringLiteral("xx.po"), poHeader));
        TranslationsModel* translations = model();
        const QModelIndex xx = translations->index(int(keys().indexOf(QStringLiteral("xx"))), 1);
        // The file has only the header, so the total is 0; completeness is then 100.0% instead of
        // a division by zero.
        QCOMPARE(xx.data().toString(), QStringLiteral("100.0%"));
        QCOMPARE(xx.data(Qt::ToolTipRole).toString(), QStringLiteral("xx:\n0 translated\n0 fuzzy\n0 total"));
        QCOMPARE(translations->index(0, 0).data().toString(), QStringLiteral("Deutsch"));
        QCOMPARE(translations->index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("de"));
        QCOMPARE(translations->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Completeness"));
        QVERIFY(!translations->index(-1, 0).data().isValid());
        QVERIFY(!translations->index(translations->rowCount(), 0).data().isValid());
        QCOMPARE(translations->columnCount(), 2);
    }

    void theSystemLanguageComesFirst()
    {
        QVERIFY(write(QStringLiteral("index_v2.json"), indexOf({{"pt", member("pt.qm", germanQm)},
                                                                {"en_NZ", member("en_NZ.qm", germanQm)},
                                                                {"de", member("de.qm", germanQm)},
                                                                {"de_DE", member("de_DE.qm", germanQm)}})));
        // An exact match with de_DE leads, then the bare language, then the rest. The built-in
        // en_US stands before en_NZ, so the rest isn't in plain alphabetical order.
        QCOMPARE(keys(), (QStringList{"de_DE", "de", "en_US", "en_NZ", "pt"}));
    }

    void aPoFileIsUsedAsItIs()
    {
        QVERIFY(write(QStringLiteral("index_v2.json"), indexOf({{"de", member("de.qm", germanQm)}})));
        QVERIFY(write(QStringLiteral("de.po"), poHeader + "msgctxt \"Test\"\nmsgid \"Hello\"\nmsgstr \"Servus\"\n"));
        // No compiled file exists for "de" here, so the greeting can only come from the .po file.
        QVERIFY(model()->selectLanguage(QStringLiteral("de")));
        QCOMPARE(hello(), QStringLiteral("Servus"));
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));

        // A plural entry abandons the whole file: the language installs no launcher translation.
        QVERIFY(write(QStringLiteral("de.po"), poHeader + "msgctxt \"Test\"\nmsgid \"Hello\"\nmsgstr \"Servus\"\n\n"
                                                          "msgid \"%n file\"\nmsgid_plural \"%n files\"\nmsgstr[0] \"%n Datei\"\n\n"
                                                          "msgid \"Open\"\nmsgstr \"Auf\"\n"));
        LogCapture log;
        // Selecting the same language again reads the file anew. "Hello" stands before the plural
        // entry, yet its translation is dropped as well.
        model()->selectLanguage(QStringLiteral("de"));
        QCOMPARE(hello(), QStringLiteral("Hello"));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Loading Application Language File failed.")), 1);
    }

    // A translator's file is listed and used as it is, whether the index was ever downloaded or not.
    void aDroppedPoFileIsListedAndTakesEffect_data()
    {
        QTest::addColumn<bool>("index");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("with the index") << true << "xx"
                                        << "Hi there";
        QTest::newRow("without the index") << false << "xx"
                                           << "Hi there";
        // The new file is listed but not installed, because no stored language names it.
        QTest::newRow("no language chosen yet, without the index") << false << ""
                                                                   << "Hello";
    }
    void aDroppedPoFileIsListedAndTakesEffect()
    {
        QFETCH(bool, index);
        QFETCH(QString, language);
        QFETCH(QString, greeting);
        if (index)
            QVERIFY(write(QStringLiteral("index_v2.json"), indexOf({})));
        m_settings->set(QStringLiteral("Language"), language);
        // The stored language has no file yet, so only the built-in one is listed until the file
        // appears.
        QCOMPARE(keys(), QStringList{QStringLiteral("en_US")});
        QVERIFY(write(QStringLiteral("xx.po"), poHeader + "msgctxt \"Test\"\nmsgid \"Hello\"\nmsgstr \"Hi there\"\n"));
        // The running model has to notice the new file by itself; the test only lets the event
        // loop run.
        QTRY_COMPARE(keys(), (QStringList{"en_US", "xx"}));
        QTRY_COMPARE(hello(), greeting);

        // The next start lists it at once.
        m_model.reset();
        QCOMPARE(keys(), (QStringList{"en_US", "xx"}));
        QCOMPARE(hello(), greeting);
    }

    // The chosen language, its translation and its formats are in force from the start, with no answer from
    // the server; the system's formats (German here) only when asked for.
    void aChosenLanguageIsInForceFromTheStart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("systemFormats");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("locale");
        QTest::newRow("built-in language") << "en_US" << false << "Hello"
                                           << "en_US";
        QTest::newRow("downloaded before") << "de" << false << "Hallo"
                                           << "de_DE";
        // A bare language key takes Qt's default country, so "pt" gives pt_BR. The formats apply
        // although no translation is there yet.
        QTest::newRow("not downloaded yet") << "pt" << false << "Hello"
                                            << "pt_BR";
        QTest::newRow("system formats") << "en_US" << true << "Hello"
                                        << "de_DE";
        // A stored language that no list contains is kept, not replaced by the built-in one.
        QTest::newRow("in no list yet") << "fr" << false << "Hello"
                                        << "fr_FR";
    }
    void aChosenLanguageIsInForceFromTheStart()
    {
        QFETCH(QString, language);
        QFETCH(bool, systemFormats);
        QFETCH(QString, greeting);
        QFETCH(QString, locale);
        QVERIFY(write(QStringLiteral("index_v2.json"), indexOf({{"de", member("de.qm", germanQm)}, {"pt", member("pt.qm", germanQm)}})));
        QVERIFY(write(QStringLiteral("tvs_de.qm"), germanQm));
        m_settings->set(QStringLiteral("Language"), language);
        m_settings->set(QStringLiteral("UseSystemLocale"), systemFormats);
        model();
        QCOMPARE(hello(), greeting);
        QCOMPARE(QLocale().name(), locale);
        // A day above 12 keeps day-first and month-first formats from looking alike.
        const QDateTime played(QDate(2026, 12, 28), QTime(12, 56));
        QCOMPARE(QLocale().toString(played, QLocale::ShortFormat), QLocale(locale).toString(played, QLocale::ShortFormat));
        QCOMPARE(model()->selectedLanguage(), language);
    }

    void anUnknownKeyFallsBackToTheBuiltInLanguage()
    {
        QVERIFY(write(QStringLiteral("index_v2.json"), indexOf({})));
        m_settings->set(QStringLiteral("Language"), QStringLiteral("en_US"));
        model();
        // Captured only after the model is built, so the counts cover just the two calls below.
        LogCapture log;
        model()->selectLanguage(QStringLiteral("xx"));
        QCOMPARE(model()->selectedLanguage(), QStringLiteral("en_US"));
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Selected invalid language")), 1);
        model()->updateLanguage(QStringLiteral("en_US"));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Cannot update builtin language")), 1);
    }

    void downloadsQueueOnlyTheLastKey()
    {
        QVERIFY(write(QStringLiteral("index_v2.json"),
                      indexOf({{"de", member("de.qm", germanQm)}, {"pt", member("pt.qm", germanQm)}, {"fr", member("fr.qm", germanQm)}})));
        // The first reply is held back so that "de" is still downloading when the other two are
        // requested. "pt" waits, is replaced by "fr", and is never requested.
        m_server->serve(QStringLiteral("/i18n/de.qm"), TestHttpServer::Reply::late(germanQm, 300));
        m_server->serve(QStringLiteral("/i18n/pt.qm"), TestHttpServer::Reply::ok(germanQm));
        m_server->serve(QStringLiteral("/i18n/fr.qm"), TestHttpServer::Reply::ok(germanQm));
        model()->updateLanguage(QStringLiteral("de"));
        model()->updateLanguage(QStringLiteral("pt"));
        model()->updateLanguage(QStringLiteral("fr"));
        QTRY_COMPARE(m_server->hits(QStringLiteral("/i18n/fr.qm")), 1);
        QCOMPARE(m_server->hits(QStringLiteral("/i18n/de.qm")), 1);
        QCOMPARE(m_server->hits(QStringLiteral("/i18n/pt.qm")), 0);
        // The server counts a request before the reply has been saved, so the file needs its own
        // wait.
        QTRY_VERIFY(QFileInfo::exists(QDir(m_dir).filePath(QStringLiteral("tvs_fr.qm"))));
    }

    void withoutAServerNothingIsSent()
    {
        // Must come before the model is built. There is no local index, so a start with an address
        // would request one.
        m_environment->addresses.translationFilesUrl.clear();
        LogCapture log;
        model();
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("no translations server")), 1);
        QCOMPARE(m_server->received().size(), 0);
    }
};

// Provides an event loop without a GUI, which is enough for the network and translators, and calls
// initMain() before the application is created.
QTEST_GUILESS_MAIN(TranslationsModelTest)
#include "TranslationsModelTest.moc"
