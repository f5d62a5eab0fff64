/*
 * Tests the Commandline functions that turn a line of text into arguments. splitArgs() cuts at
 * white space outside quotes, expandVariables() replaces $NAME and ${NAME} from a given
 * environment, process() splits first and expands afterwards, and quoteForSplitCommand() prepares
 * an argument so that splitArgs() returns it unchanged. The tables pair each input with its exact
 * output.
 */
#include "utils/Commandline.h"

#include <QTest>

class CommandlineTest : public QObject {
    Q_OBJECT

    QProcessEnvironment environment() const
    {
        // Starts empty and not from the system's environment, so HOME has a known value and UNSET
        // is certain to be missing.
        QProcessEnvironment env;
        env.insert("HOME", "/h");
        env.insert("HOMEx", "/other");
        env.insert("EMPTY", "");
        env.insert("LOOP", "$HOME");
        env.insert("SPACED", "a b");
        env.insert("1", "one");
        env.insert(QString::fromUtf8("N\u00c4ME"), "umlaut");
        // This character takes two UTF-16 units in a QString, so a name scan that tests one QChar
        // at a time would not see a letter.
        env.insert(QString::fromUtf8("\U00020000"), "ideograph");
        return env;
    }

private Q_SLOTS:
    void splitArgs_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("blanks around") << "  a  b " << QStringList{"a", "b"};
        QTest::newRow("double quotes") << "a \"b c\" d" << QStringList{"a", "b c", "d"};
        // Quotes do not end an argument, so the two quoted parts 'it' and 's' join into its.
        QTest::newRow("joined apostrophes") << "'it''s'" << QStringList{"its"};
        QTest::newRow("quotes inside an argument") << "x\"y z\"w" << QStringList{"xy zw"};
        // Unlike in a shell, a pair of empty quotes yields no argument.
        QTest::newRow("empty quotes") << "a \"\" b" << QStringList{"a", "b"};
        QTest::newRow("only empty quotes") << "\"\" ''" << QStringList{};
        QTest::newRow("backslashes outside quotes") << "C:\\dir\\file" << QStringList{"C:\\dir\\file"};
        // Inside quotes a backslash escapes only the quote character in use or another backslash.
        // Before anything else it stays in the text, as the rows below show.
        QTest::newRow("escaped double quote") << "\"a\\\"b\"" << QStringList{"a\"b"};
        QTest::newRow("escaped backslash") << "\"a\\\\b\"" << QStringList{"a\\b"};
        QTest::newRow("other backslash kept") << "\"a\\b\"" << QStringList{"a\\b"};
        QTest::newRow("escaped apostrophe") << "'it\\'s'" << QStringList{"it's"};
        QTest::newRow("other quote not escaped") << "'a\\\"b'" << QStringList{"a\\\"b"};
        QTest::newRow("other quote is literal") << "\"it's\" 'say \"hi\"'" << QStringList{"it's", "say \"hi\""};
        // An unclosed quote is no error: it runs to the end of the line.
        QTest::newRow("unclosed quote") << "\"a b" << QStringList{"a b"};
        // The last backslash has nothing after it to escape and is kept; in the next row the first
        // of two escapes the second, which also leaves one.
        QTest::newRow("backslash at the end inside quotes") << "\"a\\" << QStringList{"a\\"};
        QTest::newRow("escape before the end") << "\"a\\\\" << QStringList{"a\\"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only white space") << " \t\n\r\v\f" << QStringList{};
        QTest::newRow("unicode white space") << QString::fromUtf8("a\u00a0b\u0085c\u2003d\u3000e") << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("white space in quotes") << QString::fromUtf8("'a\tb\u00a0c'") << QStringList{QString::fromUtf8("a\tb\u00a0c")};
        QTest::newRow("non-ASCII") << QString::fromUtf8("-Dname=\u00e9t\u00e9 \U0001F600")
                                   << QStringList{QString::fromUtf8("-Dname=\u00e9t\u00e9"), QString::fromUtf8("\U0001F600")};
        // The backslashes in the quoted path stand before P and x, which need no escape, so the
        // Windows path survives without doubling.
        QTest::newRow("jvm arguments") << R"(-Xmx2G -Dfile.encoding=UTF-8 "-Dpath=C:\Program Files\x")"
                                       << QStringList{"-Xmx2G", "-Dfile.encoding=UTF-8", "-Dpath=C:\\Program Files\\x"};
    }

    void splitArgs()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, arguments);
        QCOMPARE(Commandline::splitArgs(line), arguments);
    }

    void expandVariables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("bare") << "$HOME/x"
                              << "/h/x";
        QTest::newRow("braced") << "${HOME}x"
                                << "/hx";
        // The longest possible name is taken, so this is HOMEx and not HOME followed by x. Braces,
        // as in the row above, end the name earlier.
        QTest::newRow("longer name") << "$HOMEx"
                                     << "/other";
        // A doubled dollar is no escape for a single one: both stay, and the name after them is
        // not expanded.
        QTest::newRow("double dollar") << "$$HOME"
                                       << "$$HOME";
        QTest::newRow("unset") << "$UNSET"
                               << "$UNSET";
        QTest::newRow("unset braced") << "${UNSET}"
                                      << "${UNSET}";
        // An empty value is treated like a missing variable, so the reference stays in the text.
        QTest::newRow("empty value") << "$EMPTY ${EMPTY}"
                                     << "$EMPTY ${EMPTY}";
        // A reference that fails does not stop the scan; the next one is still replaced.
        QTest::newRow("unset then set") << "$UNSET$HOME"
                                        << "$UNSET/h";
        QTest::newRow("adjacent") << "$HOME$HOME"
                                  << "/h/h";
        QTest::newRow("unclosed brace") << "${HOME"
                                        << "${HOME";
        QTest::newRow("unclosed after a reference") << "$HOME ${HOME"
                                                    << "/h ${HOME";
        QTest::newRow("empty braces") << "${}"
                                      << "${}";
        // Expansion is a single pass. The value of LOOP is the text $HOME, which is not looked up
        // again, so values that refer to each other cannot loop.
        QTest::newRow("value not expanded again") << "$LOOP"
                                                  << "$HOME";
        QTest::newRow("trailing dollar") << "a$"
                                         << "a$";
        QTest::newRow("dollar before other") << "$-$/"
                                             << "$-$/";
        // The whole of 1st is the name. It is not read as variable 1 followed by st, although 1 is
        // set; in the next row the hyphen ends the name.
        QTest::newRow("name starting with a digit") << "$1st"
                                                    << "$1st";
        QTest::newRow("digit name") << "$1-"
                                    << "one-";
        QTest::newRow("braced name with any character") << "${HOME}${a-b}"
                                                        << "/h${a-b}";
        QTest::newRow("non-ASCII letters in names") << QString::fromUtf8("$N\u00c4ME.") << "umlaut.";
        QTest::newRow("letter outside the basic plane") << QString::fromUtf8("$\U00020000!") << "ideograph!";
        QTest::newRow("empty") << ""
                               << "";
    }

    void expandVariables()
    {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        QCOMPARE(Commandline::expandVariables(text, environment()), expanded);
    }

    void processSplitsBeforeExpanding()
    {
        // Splitting comes first, so the blank in the value of SPACED does not cut it into two
        // arguments.
        QCOMPARE(Commandline::process("run $SPACED \"$HOME/my world\" ''", environment()), QStringList({"run", "a b", "/h/my world"}));
        QCOMPARE(Commandline::process("", environment()), QStringList());
    }

    void quoteForSplitCommand_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("path with blank") << "C:\\Program Files\\tool.exe"
                                         << "\"C:\\\\Program Files\\\\tool.exe\"";
        // Without white space or quote characters nothing is quoted, and the backslashes stay
        // single because splitArgs() takes them literally outside quotes.
        QTest::newRow("path without blank") << "C:\\tools\\tool.exe"
                                            << "C:\\tools\\tool.exe";
        QTest::newRow("double quote and blank") << "say \"hi\""
                                                << "\"say \\\"hi\\\"\"";
        QTest::newRow("empty") << ""
                               << "";
        // Other white space and quote characters would be cut or dropped by the split as well.
        QTest::newRow("tab") << "a\tb"
                             << "\"a\tb\"";
        QTest::newRow("apostrophe") << "it's"
                                    << "\"it's\"";
        QTest::newRow("double quote") << "a\"b"
                                      << "\"a\\\"b\"";
        QTest::newRow("no-break space") << QString::fromUtf8("a\u00a0b") << QString::fromUtf8("\"a\u00a0b\"");
        // The last backslash must be doubled, or it would escape the closing quote and leave the
        // argument open.
        QTest::newRow("trailing backslash") << "C:\\My Dir\\"
                                            << "\"C:\\\\My Dir\\\\\"";
    }

    void quoteForSplitCommand()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(Commandline::quoteForSplitCommand(argument), quoted);
        // The round trip must return exactly one argument. The empty string is left out because
        // splitArgs() never yields an empty argument.
        if (!argument.isEmpty())
            QCOMPARE(Commandline::splitArgs(Commandline::quoteForSplitCommand(argument)), QStringList{argument});
    }
};

QTEST_GUILESS_MAIN(CommandlineTest)
#include "CommandlineTest.moc"
