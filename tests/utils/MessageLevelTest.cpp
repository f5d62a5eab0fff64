#include "utils/MessageLevel.h"

#include <QMap>
#include <QTest>
#include <QVariant>

Q_DECLARE_METATYPE(MessageLevel::Enum)

class MessageLevelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void takeFromLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<MessageLevel::Enum>("level");
        QTest::addColumn<QString>("rest");
        QTest::newRow("short name") << "!![WARN]!Disk full" << MessageLevel::Warning << "Disk full";
        QTest::newRow("lower case") << "!![warning]!x" << MessageLevel::Warning << "x";
        QTest::newRow("critical is error") << "!![Critical]!x" << MessageLevel::Error << "x";
        QTest::newRow("launcher") << "!![LAUNCHER]!" << MessageLevel::Launcher << "";
        QTest::newRow("unknown name still taken") << "!![SEVERE]!x" << MessageLevel::Unknown << "x";
        QTest::newRow("empty name") << "!![]!x" << MessageLevel::Unknown << "x";
        QTest::newRow("first close ends the tag") << "!![INFO]!a]!b" << MessageLevel::Info << "a]!b";
        QTest::newRow("close inside the name") << "!![IN]!FO]!x" << MessageLevel::Unknown << "FO]!x";
        QTest::newRow("no tag") << "[WARN] x" << MessageLevel::Unknown << "[WARN] x";
        QTest::newRow("unclosed") << "!![WARN x" << MessageLevel::Unknown << "!![WARN x";
        QTest::newRow("open only") << "!![" << MessageLevel::Unknown << "!![";
        QTest::newRow("empty") << "" << MessageLevel::Unknown << "";
        QTest::newRow("not at the start") << " !![WARN]!x" << MessageLevel::Unknown << " !![WARN]!x";
        // Upper-casing maps the dotless i to 'I'; names are compared after upper-casing, as for any other letter.
        QTest::newRow("dotless i") << QString::fromUtf8("!![\u0131nfo]!x") << MessageLevel::Info << "x";
        QTest::newRow("other letters") << QString::fromUtf8("!![d\u00e9bug]!x") << MessageLevel::Unknown << "x";
    }

    void takeFromLine()
    {
        QFETCH(QString, line);
        QFETCH(MessageLevel::Enum, level);
        QFETCH(QString, rest);
        QCOMPARE(MessageLevel::takeFromLine(line), level);
        QCOMPARE(line, rest);
    }

    void takeFromLauncherLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<MessageLevel::Enum>("level");
        QTest::addColumn<QString>("rest");
        QTest::newRow("padded time") << "   12.345 Warning: text" << MessageLevel::Warning << "text";
        QTest::newRow("critical") << "12.345 Critical: y" << MessageLevel::Error << "y";
        QTest::newRow("debug") << "0.001 Debug: [launcher.task] a: b" << MessageLevel::Debug << "[launcher.task] a: b";
        QTest::newRow("no blank after colon") << "12.345 Info:text" << MessageLevel::Info << "ext";
        QTest::newRow("unknown word still taken") << "12.345 Note: z" << MessageLevel::Unknown << "z";
        QTest::newRow("colon at the end") << "12.345 Fatal:" << MessageLevel::Fatal << "";
        QTest::newRow("colon and blank at the end") << "12.345 Fatal: " << MessageLevel::Fatal << "";
        QTest::newRow("no colon") << "12.345 Warning text" << MessageLevel::Unknown << "12.345 Warning text";
        QTest::newRow("only time") << " 12.34 . 5 " << MessageLevel::Unknown << " 12.34 . 5 ";
        QTest::newRow("only time with colon") << "12:30" << MessageLevel::Unknown << "0";
        QTest::newRow("empty") << "" << MessageLevel::Unknown << "";
        QTest::newRow("other white space and digits")
            << QString::fromUtf8("\u00a0\u0661\u0662.5\t\U0001D7CF Info: x") << MessageLevel::Info << "x";
    }

    void takeFromLauncherLine()
    {
        QFETCH(QString, line);
        QFETCH(MessageLevel::Enum, level);
        QFETCH(QString, rest);
        QCOMPARE(MessageLevel::takeFromLauncherLine(line), level);
        QCOMPARE(line, rest);
    }

    void fromQtMsgType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<MessageLevel::Enum>("level");
        QTest::newRow("debug") << int(QtDebugMsg) << MessageLevel::Debug;
        QTest::newRow("info is not message") << int(QtInfoMsg) << MessageLevel::Info;
        QTest::newRow("warning") << int(QtWarningMsg) << MessageLevel::Warning;
        QTest::newRow("critical") << int(QtCriticalMsg) << MessageLevel::Error;
        QTest::newRow("fatal") << int(QtFatalMsg) << MessageLevel::Fatal;
        QTest::newRow("out of range") << 42 << MessageLevel::Unknown;
    }

    void fromQtMsgType()
    {
        QFETCH(int, type);
        QFETCH(MessageLevel::Enum, level);
        QCOMPARE(MessageLevel::fromQtMsgType(QtMsgType(type)), level);
        QCOMPARE(int(MessageLevel::fromQtMsgType(QtMsgType(type))), int(level));
    }

    void valueType()
    {
        const MessageLevel unknown;
        QCOMPARE(unknown, MessageLevel::Unknown);
        QVERIFY(unknown < MessageLevel::StdOut);
        QVERIFY(MessageLevel(MessageLevel::Warning) < MessageLevel(MessageLevel::Error));
        QCOMPARE(sizeof(MessageLevel), size_t(1));

        // The theme's colour map is keyed by levels, and levels travel through queued signals as variants.
        QMap<MessageLevel, QString> colours{{MessageLevel::Fatal, "red"}, {MessageLevel::Unknown, "grey"}, {MessageLevel::Info, "blue"}};
        QCOMPARE(colours.firstKey(), MessageLevel::Unknown);
        QCOMPARE(colours.lastKey(), MessageLevel::Fatal);
        const QVariant variant = QVariant::fromValue(MessageLevel(MessageLevel::Warning));
        QCOMPARE(variant.value<MessageLevel>(), MessageLevel::Warning);
    }
};

QTEST_GUILESS_MAIN(MessageLevelTest)
#include "MessageLevelTest.moc"
