/*
 * Tests the Json helpers that read typed values, members, arrays and whole documents, and those
 * that write them back as text. Readers return std::expected with either the value or a message,
 * and most tests compare that message word for word. readAs turns a type name from a test row into
 * the matching template call, and errorOf reduces a result to its message. Other tests cover
 * splitting an array's text into its elements and parsing a document with other output behind it.
 */
#include "utils/Json.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

namespace {

// Malformed text gives an empty object here, without an error.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// The single element of a one-element JSON array text (a way to write any value, null included).
QJsonValue element(const char* json)
{
    // For the text [] there is no element 0, and at then returns an undefined value. The rows
    // below use that to test undefined, which JSON text cannot express.
    return QJsonDocument::fromJson(json).array().at(0);
}

// An empty string stands for success, so one comparison checks both that a call worked and, if
// not, why.
template <typename T>
QString errorOf(const std::expected<T, QString>& result)
{
    return result ? QString() : result.error();
}

// The value reader named by type, its result as a variant or its message.
std::pair<QVariant, QString> readAs(const QString& type, const QJsonValue& value)
{
    // Generic, because each reader returns a different expected type. On failure the variant stays
    // invalid, on success the message stays empty.
    auto pack = [](const auto& result) {
        if (!result)
            return std::make_pair(QVariant(), result.error());
        return std::make_pair(QVariant::fromValue(*result), QString());
    };
    if (type == QLatin1String("QString"))
        return pack(Json::requireIsType<QString>(value));
    if (type == QLatin1String("bool"))
        return pack(Json::requireIsType<bool>(value));
    if (type == QLatin1String("double"))
        return pack(Json::requireIsType<double>(value));
    if (type == QLatin1String("int"))
        return pack(Json::requireIsType<int>(value));
    if (type == QLatin1String("QJsonArray"))
        return pack(Json::requireIsType<QJsonArray>(value));
    if (type == QLatin1String("QJsonObject"))
        return pack(Json::requireIsType<QJsonObject>(value));
    if (type == QLatin1String("QJsonValue"))
        return pack(Json::requireIsType<QJsonValue>(value));
    if (type == QLatin1String("QVariant"))
        return pack(Json::requireIsType<QVariant>(value));
    if (type == QLatin1String("QByteArray"))
        return pack(Json::requireIsType<QByteArray>(value));
    if (type == QLatin1String("QUrl"))
        return pack(Json::requireIsType<QUrl>(value));
    if (type == QLatin1String("QUuid"))
        return pack(Json::requireIsType<QUuid>(value));
    if (type == QLatin1String("QDateTime"))
        return pack(Json::requireIsType<QDateTime>(value));
    // A misspelt type name in a row ends the program instead of passing silently. qFatal does not
    // return, so no value is needed after it.
    qFatal("no reader for %s", qPrintable(type));
}

}  // namespace

class JsonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valueReaders_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");  // a one-element array holding the value
        // Left invalid where no value is to be compared, be it because an error is expected or
        // because only success matters.
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("error");

        QTest::newRow("string") << "QString" << QByteArray(R"(["text"])") << QVariant(QStringLiteral("text")) << QString();
        QTest::newRow("string from null") << "QString" << QByteArray("[null]") << QVariant() << "Value is not a string";
        QTest::newRow("bool") << "bool" << QByteArray("[false]") << QVariant(false) << QString();
        // Types are not converted into each other: 0 is no bool, and the text 2.5 is no double.
        QTest::newRow("bool from 0") << "bool" << QByteArray("[0]") << QVariant() << "Value is not a bool";
        QTest::newRow("double") << "double" << QByteArray("[2.5]") << QVariant(2.5) << QString();
        QTest::newRow("double from text") << "double" << QByteArray(R"(["2.5"])") << QVariant() << "Value is not a double";

        QTest::newRow("int 3") << "int" << QByteArray("[3]") << QVariant(3) << QString();
        // JSON has only one kind of number, so 3.0 counts as the integer 3. A fraction is refused
        // and not rounded.
        QTest::newRow("int 3.0") << "int" << QByteArray("[3.0]") << QVariant(3) << QString();
        QTest::newRow("int -2.0") << "int" << QByteArray("[-2.0]") << QVariant(-2) << QString();
        QTest::newRow("int 3.5") << "int" << QByteArray("[3.5]") << QVariant() << "Value is not an integer";
        // 10000000000 is a whole number but above 2147483647, the largest 32-bit int, so it is
        // refused and not cut off.
        QTest::newRow("int beyond 32 bits") << "int" << QByteArray("[1e10]") << QVariant() << "Value is not an integer";
        // The int reader checks for a number first, which is why the message speaks of a double.
        QTest::newRow("int from text") << "int" << QByteArray(R"(["3"])") << QVariant() << "Value is not a double";

        QTest::newRow("array") << "QJsonArray" << QByteArray("[[1]]") << QVariant(QJsonArray{1}) << QString();
        QTest::newRow("array from object") << "QJsonArray" << QByteArray("[{}]") << QVariant() << "Value is not an array";
        QTest::newRow("object") << "QJsonObject" << QByteArray(R"([{"a":1}])") << QVariant(QJsonObject{{"a", 1}}) << QString();
        QTest::newRow("object from array") << "QJsonObject" << QByteArray("[[]]") << QVariant() << "Value is not an object";

        // These two types take any value except null and undefined. False, 0, the empty string and
        // the empty array must not be taken for a missing value. Only the message is compared in
        // these rows.
        for (const char* type : {"QJsonValue", "QVariant"}) {
            QTest::addRow("%s from null", type) << type << QByteArray("[null]") << QVariant() << "Value is null or undefined";
            QTest::addRow("%s from undefined", type) << type << QByteArray("[]") << QVariant() << "Value is null or undefined";
            for (const char* json : {"[false]", "[0]", R"([""])", "[[]]"})
                QTest::addRow("%s from %s", type, json) << type << QByteArray(json) << QVariant() << QString();
        }

        // The length is given because the first byte is zero, and a plain C string would end
        // there.
        QTest::newRow("bytes from hex") << "QByteArray" << QByteArray(R"(["00ff"])") << QVariant(QByteArray("\x00\xff", 2)) << QString();
        // In the raw string the escape reaches the JSON parser as written and becomes U+0100, the
        // first character past Latin-1.
        QTest::newRow("bytes beyond Latin-1") << "QByteArray" << QByteArray(R"(["0\u0100"])") << QVariant()
                                              << "Value is not encodable as Latin1";
        QTest::newRow("bytes from number") << "QByteArray" << QByteArray("[5]") << QVariant() << "Value is not a string";

        QTest::newRow("url") << "QUrl" << QByteArray("[\"https://example.org/a?b=c\"]")
                             << QVariant(QUrl(QStringLiteral("https://example.org/a?b=c"))) << QString();
        // Empty text is accepted and gives an empty URL. Only text that cannot be parsed is an
        // error.
        QTest::newRow("empty url") << "QUrl" << QByteArray(R"([""])") << QVariant(QUrl()) << QString();
        QTest::newRow("malformed url") << "QUrl" << QByteArray("[\"http://a%zz\"]") << QVariant()
                                       << "Value is not a correctly formatted URL";
        QTest::newRow("url from number") << "QUrl" << QByteArray("[1]") << QVariant() << "Value is not a string";

        const QUuid uuid(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"));
        QTest::newRow("uuid") << "QUuid" << QByteArray(R"(["{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"])") << QVariant(uuid) << QString();
        // The same UUID in other spellings is refused. Only lower case with braces is accepted,
        // which is the form QUuid::toString writes.
        QTest::newRow("uuid in upper case") << "QUuid" << QByteArray(R"(["{67C8770B-44F1-410A-AB9A-F9B5446F13EE}"])") << QVariant()
                                            << "Value is not a valid UUID";
        QTest::newRow("uuid without braces") << "QUuid" << QByteArray(R"(["67c8770b-44f1-410a-ab9a-f9b5446f13ee"])") << QVariant()
                                             << "Value is not a valid UUID";
        QTest::newRow("uuid malformed") << "QUuid" << QByteArray(R"(["{67c8770b}"])") << QVariant() << "Value is not a valid UUID";

        QTest::newRow("date-time") << "QDateTime" << QByteArray(R"(["2024-05-06T07:08:09Z"])")
                                   << QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC)) << QString();
        QTest::newRow("date-time in words") << "QDateTime" << QByteArray(R"(["yesterday"])") << QVariant()
                                            << "Value is not a ISO formatted date/time value";
    }
    void valueReaders()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(QVariant, expected);
        QFETCH(QString, error);
        const auto [value, message] = readAs(type, element(json));
        QCOMPARE(message, error);
        // The message is checked in each row, the value only where the row gives one.
        if (expected.isValid())
            QCOMPARE(value, expected);
    }

    void dirIsResolvedAgainstWorkingDirectory()
    {
        QTemporaryDir dir;
        // The working directory belongs to the whole process, so it is remembered here and set
        // back at the end for the tests that follow.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString absolute = QDir(dir.path()).absoluteFilePath(QStringLiteral("instances/a"));
        // A relative path is read against the working directory, an absolute one is kept as it is.
        QCOMPARE(Json::requireIsType<QDir>(QJsonValue(QStringLiteral("instances/a")))->absolutePath(), absolute);
        QCOMPARE(Json::requireIsType<QDir>(QJsonValue(QStringLiteral("/opt/java")))->absolutePath(), QStringLiteral("/opt/java"));
        // Writing goes the other way: a folder below the working directory is stored as a relative
        // path, so the stored value stays right when the parent folder moves.
        QCOMPARE(Json::toJson(QDir(absolute)), QJsonValue(QStringLiteral("instances/a")));
        QCOMPARE(errorOf(Json::requireIsType<QDir>(QJsonValue(1))), QStringLiteral("Value is not a string"));
        // Done before dir is destroyed, so the process does not stand in a folder that is being
        // deleted.
        QDir::setCurrent(previous);
    }

    void encodersAreReadBack()
    {
        // The explicit length keeps the leading zero byte in the array.
        const QByteArray bytes("\x00\xab\x10", 3);
        QCOMPARE(Json::toJson(bytes), QJsonValue(QStringLiteral("00ab10")));
        QCOMPARE(*Json::requireIsType<QByteArray>(Json::toJson(bytes)), bytes);

        const QUuid uuid = QUuid::createUuid();
        // The UUID is random on each run. What the encoder writes must fit the strict spelling the
        // reader demands.
        QCOMPARE(*Json::requireIsType<QUuid>(Json::toJson(uuid)), uuid);

        const QUrl url(QStringLiteral("https://example.org/pfad/ä?q=a b"));
        // The URL is stored fully encoded: the umlaut becomes its two UTF-8 bytes, C3 A4, and the
        // space becomes %20. Reading it back must give an equal URL.
        QCOMPARE(Json::toJson(url), QJsonValue(QStringLiteral("https://example.org/pfad/%C3%A4?q=a%20b")));
        QCOMPARE(*Json::requireIsType<QUrl>(Json::toJson(url)), url);

        // Close to the end of a year in UTC, so a shift into another time zone on the way would
        // change the date as well.
        const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::UTC);
        QCOMPARE(*Json::requireIsType<QDateTime>(Json::toJson(when)), when);

        QCOMPARE(Json::toJson(QVariant(QStringList{"a"})), QJsonValue(QJsonArray{"a"}));
    }

    void memberReaders_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("error");
        // The placeholder inside a label is replaced by the member's name in quotes. With uid, the
        // embedded label becomes: component 'uid' of the pack.
        const QString byDefault = QStringLiteral("__placeholder__");
        const QString embedded = QStringLiteral("component __placeholder__ of the pack");
        QTest::newRow("present") << QByteArray(R"({"uid":"net.minecraft"})") << byDefault << QString();
        QTest::newRow("missing") << QByteArray(R"({"name":"x"})") << byDefault << "'uid' is missing from its parent object";
        QTest::newRow("number") << QByteArray(R"({"uid":5})") << byDefault << "'uid' is not a string";
        // A member that is null is present, so the message complains about its type and not about
        // its absence.
        QTest::newRow("null") << QByteArray(R"({"uid":null})") << byDefault << "'uid' is not a string";
        QTest::newRow("missing, embedded label")
            << QByteArray("{}") << embedded << "component 'uid' of the pack is missing from its parent object";
        // A label without the placeholder starts the message unchanged, and the member's name is
        // not added.
        QTest::newRow("number, embedded label") << QByteArray(R"({"uid":5})") << embedded << "component 'uid' of the pack is not a string";
        QTest::newRow("label without placeholder")
            << QByteArray("{}") << QStringLiteral("The uid") << "The uid is missing from its parent object";
    }
    void memberReaders()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, label);
        QFETCH(QString, error);
        const auto result = Json::requireIsType<QString>(QJsonDocument::fromJson(json).object(), QStringLiteral("uid"), label);
        QCOMPARE(errorOf(result), error);
        if (result)
            QCOMPARE(*result, QStringLiteral("net.minecraft"));
    }

    void memberReadersOfOtherTypes()
    {
        // One member for each type, so reading with the wrong type fails on the type and not on a
        // missing name.
        const QJsonObject obj = object(R"({"n":4,"f":4.5,"b":true,"a":[1],"o":{}})");
        QCOMPARE(*Json::requireIsType<int>(obj, QStringLiteral("n")), 4);
        // No label is passed in this test, so the messages start with just the quoted name.
        QCOMPARE(errorOf(Json::requireIsType<int>(obj, QStringLiteral("f"))), QStringLiteral("'f' is not an integer"));
        QCOMPARE(*Json::requireIsType<bool>(obj, QStringLiteral("b")), true);
        QCOMPARE(*Json::requireIsType<QJsonArray>(obj, QStringLiteral("a")), QJsonArray{1});
        QCOMPARE(errorOf(Json::requireIsType<QJsonObject>(obj, QStringLiteral("a"))), QStringLiteral("'a' is not an object"));
        QCOMPARE(errorOf(Json::requireIsType<QJsonArray>(obj, QStringLiteral("x"))),
                 QStringLiteral("'x' is missing from its parent object"));
    }

    void arrayOfObjects_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");
        QTest::newRow("objects") << QByteArray(R"({"files":[{"a":1},{"b":2}]})") << 2 << QString();
        // A member of another type than array counts as an empty list and not as an error, while a
        // missing member is an error.
        QTest::newRow("not an array reads as empty") << QByteArray(R"({"files":5})") << 0 << QString();
        // The empty object before the numbers is valid but is not returned. One wrong element
        // turns the whole result into an error, which names the array and not the element's index.
        QTest::newRow("first non-object ends it") << QByteArray(R"({"files":[{},1,2]})") << 0 << "'files' is not an object";
        QTest::newRow("missing") << QByteArray("{}") << 0 << "'files' is missing from its parent object";
    }
    void arrayOfObjects()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        QFETCH(QString, error);
        // This overload takes the parent object and a member name. The one tested by
        // arrayOfStrings takes a document whose top level is the array.
        const auto result = Json::requireIsArrayOf<QJsonObject>(QJsonDocument::fromJson(json).object(), QStringLiteral("files"));
        QCOMPARE(errorOf(result), error);
        if (result)
            QCOMPARE(result->size(), count);
    }

    void arrayOfStrings_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("strings");
        QTest::addColumn<QString>("error");
        QTest::newRow("strings") << QByteArray(R"(["a","b"])") << QStringList{"a", "b"} << QString();
        // With no member name to report, the message calls the value Document.
        QTest::newRow("a number among them") << QByteArray(R"(["a",1])") << QStringList() << "Document is not a string";
        // At the top level another type than array is an error, unlike the member of
        // arrayOfObjects, which then reads as empty.
        QTest::newRow("object") << QByteArray(R"({"a":"b"})") << QStringList() << "Document is not an array";
    }
    void arrayOfStrings()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, strings);
        QFETCH(QString, error);
        const auto result = Json::requireIsArrayOf<QString>(QJsonDocument::fromJson(json));
        QCOMPARE(errorOf(result), error);
        if (result)
            QCOMPARE(*result, strings);
    }

    void documentReaders_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("error");
        // Parses the same broken text with Qt itself, so the expected position and reason follow
        // the Qt in use and are not written down here.
        QJsonParseError parse;
        QJsonDocument::fromJson("{", &parse);
        const QString unterminated =
            QStringLiteral("Document: Error parsing JSON at: %1 reason: %2").arg(parse.offset).arg(parse.errorString());

        QTest::newRow("object") << QByteArray(R"({"a":1})") << "object" << QString();
        QTest::newRow("array") << QByteArray("[1]") << "array" << QString();
        // Data starting with the tag of Qt's old binary format gets its own message and no
        // ordinary parse error.
        QTest::newRow("binary JSON") << QByteArray("qbjs{\"a\":1}") << "document"
                                     << "Document: Invalid JSON. Binary JSON unsupported";
        QTest::newRow("lone brace") << QByteArray("{") << "document" << unterminated;
        QTest::newRow("array is not an object") << QByteArray("[1]") << "object"
                                                << "Document is not an object";
        QTest::newRow("object is not an array") << QByteArray("{}") << "array"
                                                << "Document is not an array";
        // Broken text has no kind yet, so the parse error must win over the message about objects.
        QTest::newRow("parse error before kind") << QByteArray("{") << "object" << unterminated;
    }
    void documentReaders()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, reader);
        QFETCH(QString, error);
        // The reader column picks the function. Any word other than document or object ends up at
        // requireArray.
        if (reader == QLatin1String("document"))
            QCOMPARE(errorOf(Json::requireDocument(data)), error);
        else if (reader == QLatin1String("object"))
            QCOMPARE(errorOf(Json::requireObject(data)), error);
        else
            QCOMPARE(errorOf(Json::requireArray(data)), error);
    }

    // A default QJsonDocument is null, and isObject and isArray are both false for it. Both
    // readers must turn that into a message and not into an empty container.
    void emptyDocumentIsNeitherObjectNorArray()
    {
        QCOMPARE(errorOf(Json::requireObject(QJsonDocument())), QStringLiteral("Document is not an object"));
        QCOMPARE(errorOf(Json::requireArray(QJsonDocument())), QStringLiteral("Document is not an array"));
    }

    void parseUntilGarbage_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("document");  // compact form, empty when none
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("garbage");
        const QString untouched = QStringLiteral("untouched");
        QTest::newRow("object then letters") << QByteArray(R"({"a":1}xyz)") << QByteArray(R"({"a":1})") << false << "xyz";
        // The white space right after the document is not part of the garbage, so the first line
        // feed is missing from it, but the one at the end is kept.
        QTest::newRow("array then output") << QByteArray("[1,2]\nDone.\n") << QByteArray("[1,2]") << false << "Done.\n";
        // Without garbage the output text is not written to, and the caller's earlier content
        // stays. The same holds when the document is broken.
        QTest::newRow("nothing after it") << QByteArray(R"({"a":1})") << QByteArray(R"({"a":1})") << false << untouched;
        QTest::newRow("broken") << QByteArray("{\"a\":") << QByteArray() << true << untouched;
    }
    void parseUntilGarbage()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, document);
        QFETCH(bool, failed);
        QFETCH(QString, garbage);
        QJsonParseError error;
        QString rest = QStringLiteral("untouched");
        const QJsonDocument parsed = Json::parseUntilGarbage(data, &error, &rest);
        QCOMPARE(parsed.isNull() ? QByteArray() : parsed.toJson(QJsonDocument::Compact), document);
        // Garbage after a complete document is no failure: the error the caller sees must then be
        // NoError.
        QCOMPARE(error.error != QJsonParseError::NoError, failed);
        QCOMPARE(rest, garbage);
        // The third argument may be left out even when there is garbage to report, as in the first
        // two rows.
        Json::parseUntilGarbage(data, &error);  // no garbage text wanted
    }

    void arrayElements_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("array");
        QTest::addColumn<QList<QByteArray>>("elements");
        QTest::newRow("empty") << QByteArray(" [ ]\n") << true << QList<QByteArray>{};
        // A byte order mark and space around the elements are skipped, but an element's own text
        // keeps its inner spacing. Commas inside nested brackets do not split it.
        QTest::newRow("nested and spaced") << QByteArray("\xEF\xBB\xBF [ 1 ,\n{\"a\": [2, {\"b\": 3}]} , [] ]") << true
                                           << QList<QByteArray>{"1", "{\"a\": [2, {\"b\": 3}]}", "[]"};
        // Written with ' for each quote and ^ for each backslash.
        const auto json = [](QByteArray text) { return text.replace('\'', '"').replace('^', '\\'); };
        // Brackets, braces and commas within strings do not count. In the second element an
        // escaped quote must not end the string, or the brackets after it would be counted. In the
        // third the backslash is itself escaped, so the quote after it does end the string.
        QTest::newRow("brackets and commas in strings")
            << json("['a,]', {'k': '}^']'}, '^^']") << true << QList<QByteArray>{json("'a,]'"), json("{'k': '}^']'}"), json("'^^'")};
        QTest::newRow("an object") << json("{'data': [1]}") << false << QList<QByteArray>{};
        QTest::newRow("open string") << json("['a]") << false << QList<QByteArray>{};
        QTest::newRow("open bracket") << QByteArray("[[1]") << false << QList<QByteArray>{};
        QTest::newRow("trailing comma") << QByteArray("[1,]") << false << QList<QByteArray>{};
        QTest::newRow("leading comma") << QByteArray("[,1]") << false << QList<QByteArray>{};
        // Each bracket has to be closed by its own kind, so a brace cannot end the array.
        QTest::newRow("closed by a brace") << QByteArray("[1}") << false << QList<QByteArray>{};
        QTest::newRow("something after it") << QByteArray("[1] x") << false << QList<QByteArray>{};
        QTest::newRow("nothing") << QByteArray() << false << QList<QByteArray>{};
    }
    void arrayElements()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, array);
        QFETCH(QList<QByteArray>, elements);
        // The elements are views into text and own nothing, so text must outlive them and stay
        // unchanged.
        const auto found = Json::arrayElements(text);
        QCOMPARE(found.has_value(), array);
        if (!found)
            return;
        // Copied into byte arrays so they can be compared with the list in the row.
        QList<QByteArray> texts;
        for (const QByteArrayView element : *found)
            texts.append(element.toByteArray());
        QCOMPARE(texts, elements);
        // Each parses on its own as the whole array's element does.
        const QJsonArray whole = QJsonDocument::fromJson(text).array();
        for (qsizetype i = 0; i < found->size(); ++i)
            QCOMPARE(Json::requireElement(text, found->at(i)).value(), whole.at(i));
    }

    void brokenElementNamesItsPlaceInTheText()
    {
        const QByteArray text = "[{\"a\": 1}, {\"b\": tru}]";
        const auto elements = Json::arrayElements(text);
        QVERIFY(elements && elements->size() == 2);
        QVERIFY(Json::requireElement(text, elements->at(0), "Versions"));
        // The second element starts at index 11 of the text, so a position counted from its own
        // start has to be moved up by 11 to match the one Qt reports for the whole text. That is
        // why requireElement takes the text as well as the view.
        const auto broken = Json::requireElement(text, elements->at(1), "Versions");
        QVERIFY(!broken);
        QJsonParseError whole;
        QJsonDocument::fromJson(text, &whole);
        QCOMPARE(broken.error(),
                 QStringLiteral("Versions: Error parsing JSON at: %1 reason: %2").arg(whole.offset).arg(whole.errorString()));
    }

    void stringListText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("strings") << R"(["a","b"])" << QStringList{"a", "b"};
        // There is no error to return, so unusable text gives an empty list. One element of
        // another type empties the whole list, and the strings before it are not kept.
        QTest::newRow("a number among them") << R"(["a",1])" << QStringList();
        QTest::newRow("not JSON") << "a,b" << QStringList();
        QTest::newRow("object") << R"({"a":"b"})" << QStringList();
    }
    void stringListText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, list);
        QCOMPARE(Json::toStringList(text), list);
    }

    void textConversionsAreCompact()
    {
        QCOMPARE(Json::fromStringList({"a", "b"}), QStringLiteral(R"(["a","b"])"));
        // Quotes and letters outside ASCII must come through the escaping unharmed, and a space
        // must not split an entry.
        QCOMPARE(Json::toStringList(Json::fromStringList({"a b", "ü\"c"})), (QStringList{"a b", "ü\"c"}));
        QCOMPARE(Json::fromStringList({}), QStringLiteral("[]"));

        const QVariantMap env{{"JAVA_OPTS", "-Xmx2G"}, {"COUNT", 2}};
        // The names come out in sorted order, COUNT before JAVA_OPTS, whatever order the map was
        // written in. The same map therefore gives the same text.
        QCOMPARE(Json::fromMap(env), QStringLiteral(R"({"COUNT":2,"JAVA_OPTS":"-Xmx2G"})"));
        QCOMPARE(Json::toMap(Json::fromMap(env)), env);
        // Valid JSON of another kind and broken JSON both give an empty map, without an error.
        QVERIFY(Json::toMap(QStringLiteral("[1]")).isEmpty());
        QVERIFY(Json::toMap(QStringLiteral("{")).isEmpty());

        QCOMPARE(Json::toText(QJsonObject{{"a", QJsonArray{1, 2}}}), QByteArray(R"({"a":[1,2]})"));
        QCOMPARE(Json::toText(QJsonArray{true}), QByteArray("[true]"));
    }

    void writersAddOnlyWhatIsThere()
    {
        QJsonObject obj{{"name", "kept"}};
        // A null string does not clear the member that is there, and an empty list does not add an
        // empty array. To remove a member, a caller has to do so itself.
        Json::writeString(obj, QStringLiteral("name"), QString());
        Json::writeStringList(obj, QStringLiteral("tags"), {});
        QCOMPARE(obj, (QJsonObject{{"name", "kept"}}));
        // Text that is not empty replaces the earlier value.
        Json::writeString(obj, QStringLiteral("name"), QStringLiteral("new"));
        Json::writeStringList(obj, QStringLiteral("tags"), {"a", "b"});
        QCOMPARE(obj, (QJsonObject{{"name", "new"}, {"tags", QJsonArray{"a", "b"}}}));
    }
};

// Runs the slots without a GUI application. The class is declared in a source file, so its moc
// output has to be included below it.
QTEST_GUILESS_MAIN(JsonTest)
#include "JsonTest.moc"
