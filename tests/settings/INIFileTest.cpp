/*
 * Checks how INIFile turns settings files into a map and back: the plain line format, files of
 * older versions, QSettings files, hand-written values and input that must be refused. Most tests
 * load a text or file, compare the map, and where writing matters save it and load it into a
 * second object. ConfigVersion is the key that tells the formats apart, and the line format comes
 * out with the current version added. The temporary folder is shared by the whole run, so the
 * tests keep to file names of their own. Expected log messages have to be announced before the
 * call that emits them.
 */
#include "settings/INIFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Replaces existing content and gives false on a failed open or a short write. The file is closed
// on return, so a load right after it sees all bytes.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

}  // namespace

class INIFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void lineFormat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariantMap>("values");  // besides "ConfigVersion"
        QTest::newRow("plain") << QByteArray("A=x") << QVariantMap{{"A", "x"}};
        QTest::newRow("comment line") << QByteArray("#A=x") << QVariantMap{};
        // The quotes go here because the value holds a comma; the row further down without a comma
        // keeps them as text.
        QTest::newRow("quoted list") << QByteArray("B = \"1,2\"") << QVariantMap{{"B", "1,2"}};
        // The escaped hash loses its backslash, and the plain one after it does not cut the value
        // off.
        QTest::newRow("escaped hash, then a hash") << QByteArray("C=a\\#b # text") << QVariantMap{{"C", "a#b # text"}};
        // Only a line that begins with '#' or ';' is a comment; inside a value both are text.
        QTest::newRow("hash and semicolon in a value") << QByteArray("notes=a # b ; c") << QVariantMap{{"notes", "a # b ; c"}};
        // The section line yields no key, and without a ConfigVersion the value still keeps its
        // text behind the semicolon.
        QTest::newRow("with a General line") << QByteArray("[General]\nnotes=a # b ; c\n") << QVariantMap{{"notes", "a # b ; c"}};
        QTest::newRow("arguments with a semicolon")
            << QByteArray("JvmArgs=-Xmx4G -Dfoo=bar;baz") << QVariantMap{{"JvmArgs", "-Xmx4G -Dfoo=bar;baz"}};
        QTest::newRow("semicolon comment line") << QByteArray(";A=x\nB=y") << QVariantMap{{"B", "y"}};
        QTest::newRow("comment line after blanks") << QByteArray("  # A=x") << QVariantMap{};
        QTest::newRow("quotes without separator kept") << QByteArray("D=\"abc\"") << QVariantMap{{"D", "\"abc\""}};
        // A line without an equals sign is dropped, and the load still succeeds.
        QTest::newRow("no equals sign") << QByteArray("just words") << QVariantMap{};
        QTest::newRow("empty") << QByteArray("") << QVariantMap{};
        // Backslash n, t and a doubled backslash are decoded, while a single backslash at the very
        // end is dropped.
        QTest::newRow("escapes") << QByteArray("E=a\\nb\\tc\\\\d\\") << QVariantMap{{"E", "a\nb\tc\\d"}};
        // Blanks go at both ends of key and value; the one inside "v w" stays.
        QTest::newRow("blanks around key and value") << QByteArray("  F  =  v w  ") << QVariantMap{{"F", "v w"}};
        QTest::newRow("later line wins") << QByteArray("G=1\nG=2") << QVariantMap{{"G", "2"}};
        QTest::newRow("CRLF and empty lines") << QByteArray("H=1\r\n\r\nI=2\r\n") << QVariantMap{{"H", "1"}, {"I", "2"}};
        QTest::newRow("only the first equals sign splits") << QByteArray("J=a=b") << QVariantMap{{"J", "a=b"}};
        // This key holds a list, so a single name becomes the text of a JSON array with one entry.
        QTest::newRow("linked instances") << QByteArray("linkedInstances=one") << QVariantMap{{"linkedInstances", R"(["one"])"}};
    }
    void lineFormat()
    {
        QFETCH(QByteArray, text);
        QFETCH(QVariantMap, values);
        INIFile ini;
        QVERIFY(ini.loadFile(text));
        // None of the rows names a version, so the loader must have added it, even for empty
        // input.
        QCOMPARE(ini.value(QStringLiteral("ConfigVersion")), QVariant(QStringLiteral("1.3")));
        // A copy of the map, so that taking the version out leaves the object to be saved
        // complete.
        QVariantMap read(ini);
        read.remove(QStringLiteral("ConfigVersion"));
        QCOMPARE(read, values);

        // The rewrite of the first start keeps every character.
        const QString path = m_dir.filePath(QStringLiteral("rewritten.cfg"));
        QVERIFY(ini.saveFile(path));
        // Loading adds to what a map already holds, so reading back into the first object would
        // hide a key lost in writing.
        INIFile reread;
        QVERIFY(reread.loadFile(path));
        QVariantMap kept(reread);
        kept.remove(QStringLiteral("ConfigVersion"));
        QCOMPARE(kept, values);
    }

    void olderVersionsAreConverted_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("converted");
        // Whether quotes around a value with a comma are taken off, which happens for 1.1 but not
        // for 1.2.
        QTest::addColumn<bool>("unquoted");
        QTest::newRow("1.1") << "1.1" << true << true;
        QTest::newRow("1.2") << "1.2" << true << false;
        QTest::newRow("1.3") << "1.3" << false << false;
        // A version the loader does not know is left as it stands, version number included.
        QTest::newRow("unknown version") << "2.0" << false << false;
    }
    void olderVersionsAreConverted()
    {
        QFETCH(QString, version);
        QFETCH(bool, converted);
        QFETCH(bool, unquoted);
        // The version in the name gives each row its own file. QSettings shares state by path
        // within a process, so a common name could carry values from row to row.
        const QString path = m_dir.filePath(QStringLiteral("v%1.cfg").arg(version));
        // Bytes that are not valid UTF-8, so a text form needs an encoding: as Base64 they read
        // "AQL/".
        const QByteArray columns("\x01\x02\xff", 3);
        const QVariantMap env{{"A", "1"}};
        {
            // The block ends before the load so that the QSettings destructor has written the file
            // by then.
            QSettings file(path, QSettings::IniFormat);
            file.setValue(QStringLiteral("ConfigVersion"), version);
            // This byte array already holds Base64 text, unlike the raw bytes of the next value.
            file.setValue(QStringLiteral("MainWindowState"), QByteArray("AAAA/w=="));
            file.setValue(QStringLiteral("UI/Mods_Page/Columns"), columns);
            file.setValue(QStringLiteral("linkedInstances"), QStringList{"a", "b"});
            file.setValue(QStringLiteral("Env"), env);
            file.setValue(QStringLiteral("JvmArgs"), QStringLiteral("\"-Xmx1G,-Dx=1\""));
            file.setValue(QStringLiteral("Name"), QStringLiteral("\"quoted\""));
        }
        INIFile ini;
        QVERIFY(ini.loadFile(path));
        QCOMPARE(ini.value(QStringLiteral("ConfigVersion")), QVariant(converted ? QStringLiteral("1.3") : version));
        if (converted) {
            // The text is taken over as it is; encoding it a second time would change it.
            QCOMPARE(ini.value(QStringLiteral("MainWindowState")), QVariant(QStringLiteral("AAAA/w==")));
            QCOMPARE(ini.value(QStringLiteral("UI/Mods_Page/Columns")), QVariant(QString::fromLatin1(columns.toBase64())));
            // Lists and maps become JSON text, here an array and below an object.
            QCOMPARE(ini.value(QStringLiteral("linkedInstances")), QVariant(QStringLiteral(R"(["a","b"])")));
            QCOMPARE(ini.value(QStringLiteral("Env")), QVariant(QStringLiteral(R"({"A":"1"})")));
        } else {
            // Without conversion the values keep the types QSettings restores: byte array, list
            // and map.
            QCOMPARE(ini.value(QStringLiteral("MainWindowState")), QVariant(QByteArray("AAAA/w==")));
            QCOMPARE(ini.value(QStringLiteral("UI/Mods_Page/Columns")), QVariant(columns));
            QCOMPARE(ini.value(QStringLiteral("linkedInstances")).toStringList(), (QStringList{"a", "b"}));
            QCOMPARE(ini.value(QStringLiteral("Env")).toMap(), env);
        }
        QCOMPARE(ini.value(QStringLiteral("JvmArgs")),
                 QVariant(unquoted ? QStringLiteral("-Xmx1G,-Dx=1") : QStringLiteral("\"-Xmx1G,-Dx=1\"")));
        // These quotes enclose no comma, so they count as part of the value in every version.
        QCOMPARE(ini.value(QStringLiteral("Name")), QVariant(QStringLiteral("\"quoted\"")));
    }

    void loadingAddsToTheMap()
    {
        INIFile ini;
        ini.set(QStringLiteral("Kept"), 1);
        ini.set(QStringLiteral("A"), QStringLiteral("old"));
        QVERIFY(ini.loadFile(QByteArray("A=new")));
        // The key is absent from the loaded text, so its value survives, still as a number.
        QCOMPARE(ini.get(QStringLiteral("Kept"), QVariant()), QVariant(1));
        QCOMPARE(ini.get(QStringLiteral("A"), QVariant()), QVariant(QStringLiteral("new")));
        QCOMPARE(ini.get(QStringLiteral("Absent"), 9), QVariant(9));
    }

    void loadingFromBytesLeavesNoTemporaryFile()
    {
        // Hidden files are listed as well, since a temporary file may have a name that begins with
        // a dot.
        const QStringList before = QDir::temp().entryList(QDir::Files | QDir::Hidden);
        INIFile ini;
        // A QByteArray is taken as the content itself, whereas a QString is taken as a path.
        QVERIFY(ini.loadFile(QByteArray("[General]\nConfigVersion=1.3\nname=pack\n")));
        QCOMPARE(ini.value(QStringLiteral("name")), QVariant(QStringLiteral("pack")));
        QCOMPARE(QDir::temp().entryList(QDir::Files | QDir::Hidden), before);
    }

    void loadFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");  // empty: none
        // The place for the path stays open because the folder is known only in the test function,
        // which fills it in.
        const QString formatError = R"(A format error occurred while loading INI file "%1" (is the file malformed or corrupted?))";
        // A missing file makes the load return false without a message, so a caller can tell it
        // from a damaged one by the log.
        QTest::newRow("missing file") << "missing.cfg" << QString();
        QTest::newRow("malformed") << "malformed.cfg" << formatError;
        QTest::newRow("folder") << "folder.cfg"
                                << R"(An access error occurred while loading INI file "%1")";
        QTest::newRow("not UTF-8") << "latin1.cfg" << formatError;
        QTest::newRow("binary data") << "binary.cfg" << formatError;
        // The encoding is checked for the line format too, not just for files with a section.
        QTest::newRow("line format, not UTF-8") << "latin1-lines.cfg" << formatError;
    }
    void loadFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("malformed.cfg")), "[General\nname=x\n"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("latin1.cfg")), "[General]\nConfigVersion=1.3\nname=Caf\xe9\n"));
        // The length is given because the content holds a zero byte, at which a plain literal
        // would end.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("binary.cfg")), QByteArray("[General]\nConfigVersion=1.3\nname=a\0\x01b\n", 38)));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("latin1-lines.cfg")), "name=Caf\xe9\n"));
        QDir(m_dir.path()).mkpath(QStringLiteral("folder.cfg"));
        const QString path = m_dir.filePath(name);
        // QtTest fails a test whose announced message does not arrive, so this also proves that
        // the error is logged.
        if (!message.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(message.arg(path)));
        INIFile ini;
        // Set beforehand to show that a failed load leaves the map as it was, without even adding
        // a version.
        ini.set(QStringLiteral("before"), 1);
        QVERIFY(!ini.loadFile(path));
        QCOMPARE(QVariantMap(ini), (QVariantMap{{"before", 1}}));
        // A second read of the same path is judged afresh, not by what an earlier parse kept.
        if (!message.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(message.arg(path)));
        QVERIFY(!INIFile().loadFile(path));
    }

    // What QSettings would rebuild from the file's bytes, whatever type they name.
    void storedObjectsAreNeverRebuilt_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QVariant>("read");  // invalid: skipped with a warning
        QTest::newRow("a list of four billion texts") << QByteArray(R"(@Variant(\0\0\0\v\xff\xff\xff\xf0))") << QVariant();
        // Here the @ is written as an escape, so looking for the plain character in the raw text
        // would not find the object.
        QTest::newRow("behind an escaped @") << QByteArray(R"(\x40Variant(\0\0\0\n\0\0\0\x4\0x\0y))") << QVariant();
        // The object is the second entry of a list, so looking at the start of the value is not
        // enough; the whole value is dropped, not just that entry.
        QTest::newRow("inside a list") << QByteArray(R"(a, @Variant(\0\0\0\n\0\0\0\x4\0x\0y))") << QVariant();
        QTest::newRow("a date") << QByteArray(R"(@DateTime(\0\0\0\x10\0\0\0\0\0\0%\x80\0\0\0\0\x1))") << QVariant();
        QTest::newRow("a map holding more than texts")
            << QByteArray(R"(@Variant(\0\0\0\b\0\0\0\x1\0\0\0\x2\0\x41\0\0\0\v\xff\xff\xff\xf0))") << QVariant();
        // Maps of texts must stay readable because the conversion of older files turns Env from
        // such a map into JSON.
        QTest::newRow("a map of texts, as older files keep Env")
            << QByteArray(R"(@Variant(\0\0\0\b\0\0\0\x1\0\0\0\x2\0\x41\0\0\0\n\0\0\0\x2\0\x31))") << QVariant(QVariantMap{{"A", "1"}});
        // Kept as plain text and without a warning, so it is neither rebuilt nor lost.
        QTest::newRow("a rectangle keeps its text") << QByteArray("@Rect(1 2 3 4)") << QVariant(QStringLiteral("@Rect(1 2 3 4)"));
        QTest::newRow("byte arrays are read") << QByteArray(R"(@ByteArray(\xe9\x1))") << QVariant(QByteArray("\xe9\x01"));
    }
    void storedObjectsAreNeverRebuilt()
    {
        QFETCH(QByteArray, value);
        QFETCH(QVariant, read);
        const QString path = m_dir.filePath(QStringLiteral("objects.cfg"));
        // The key before the object shows that one skipped value does not make the rest of the
        // load fail.
        QVERIFY(writeFile(path, "[General]\nConfigVersion=1.3\nkept=yes\nx=" + value + "\n"));
        if (!read.isValid())
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral(R"(Skipped the stored object under "x" in INI file "%1")").arg(path)));
        INIFile ini;
        QVERIFY(ini.loadFile(path));
        QCOMPARE(ini.value(QStringLiteral("kept")), QVariant(QStringLiteral("yes")));
        QCOMPARE(ini.contains(QStringLiteral("x")), read.isValid());
        // For a skipped key value() gives an invalid QVariant, which is just what such a row
        // expects.
        QCOMPARE(ini.value(QStringLiteral("x")), read);
    }

    // Hand-written values keep every character QSettings would drop.
    void handWrittenValuesKeepTheirText_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("read");
        QTest::newRow("semicolon") << QByteArray("-Xmx4G -Dfoo=bar;baz") << "-Xmx4G -Dfoo=bar;baz";
        // None of these backslashes begins an escape, so they stay in the path as typed.
        QTest::newRow("backslashes that are no escapes") << QByteArray(R"(C:\Users\me\java.exe)") << R"(C:\Users\me\java.exe)";
        // Inside the quotes the escapes give a backslash and a quote. The blank after the closing
        // quote is dropped, and the tab behind it joins the value.
        QTest::newRow("escapes QSettings writes") << QByteArray(R"("a\\b\"c,d" \t)") << "a\\b\"c,d\t";
        QTest::newRow("blanks around the value are form") << QByteArray("  v w  ") << "v w";
    }
    void handWrittenValuesKeepTheirText()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, read);
        INIFile ini;
        QVERIFY(ini.loadFile("[General]\nConfigVersion=1.3\nJvmArgs=" + value + "\n"));
        QCOMPARE(ini.value(QStringLiteral("JvmArgs")), QVariant(read));
    }

    void saveReplacesFileByMap()
    {
        const QString path = m_dir.filePath(QStringLiteral("saved.cfg"));
        QVERIFY(writeFile(path, "[General]\nStale=1\n"));
        INIFile ini;
        // Comma, quotes and equals sign each mean something in the file format, so the value comes
        // back whole only if it is quoted and escaped on writing.
        ini.set(QStringLiteral("Name"), QStringLiteral("a, \"b\" = c"));
        ini.set(QStringLiteral("MaxMemAlloc"), 4096);
        // QSettings splits a key at its slashes, and the load has to give back the full name.
        ini.set(QStringLiteral("UI/Mods_Page/Columns"), QStringLiteral("AQL/"));
        QVERIFY(ini.saveFile(path));
        // Saving adds the version to the map in memory too, not just to the file.
        QCOMPARE(ini.value(QStringLiteral("ConfigVersion")), QVariant(QStringLiteral("1.3")));

        INIFile reread;
        QVERIFY(reread.loadFile(path));
        QVERIFY(!reread.contains(QStringLiteral("Stale")));
        QCOMPARE(reread.value(QStringLiteral("ConfigVersion")), QVariant(QStringLiteral("1.3")));
        QCOMPARE(reread.value(QStringLiteral("Name")), QVariant(QStringLiteral("a, \"b\" = c")));
        // A number comes back from the file as text, hence the conversion before comparing.
        QCOMPARE(reread.value(QStringLiteral("MaxMemAlloc")).toInt(), 4096);
        QCOMPARE(reread.value(QStringLiteral("UI/Mods_Page/Columns")), QVariant(QStringLiteral("AQL/")));
    }

    void saveFailureIsReported()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QVERIFY(writeFile(blocker, "a file"));
        // The parent of this path is a regular file, so nothing can be created below it, not even
        // by root.
        const QString path = blocker + QStringLiteral("/instance.cfg");
        QTest::ignoreMessage(
            QtCriticalMsg,
            qPrintable(QStringLiteral(R"(An access error occurred while saving INI file "%1" (is the file read-only?))").arg(path)));
        INIFile ini;
        ini.set(QStringLiteral("Name"), 1);
        QVERIFY(!ini.saveFile(path));
        // A failed save leaves the values in memory, so the caller still has them.
        QCOMPARE(ini.value(QStringLiteral("Name")), QVariant(1));
    }
};

QTEST_GUILESS_MAIN(INIFileTest)
#include "INIFileTest.moc"
