#include "services/TranslationsModel.h"

#include "../tasks/LogCapture.h"
#include "settings/INISettingsObject.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// Translates one text of one context.
class OneTextTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "Test") == 0 && qstrcmp(sourceText, "Hello") == 0)
            return QStringLiteral("Hallo");
        return QString();
    }
};

QString hello()
{
    return QCoreApplication::translate("Test", "Hello");
}

}  // namespace

class TranslationsModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<TranslationsModel> m_model;

private Q_SLOTS:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        m_settings = std::make_unique<INISettingsObject>(QStringList{});
        m_settings->registerSetting(QStringLiteral("Language"), QString());
        m_settings->registerSetting(QStringLiteral("UseSystemLocale"), false);
        m_model = std::make_unique<TranslationsModel>(m_settings.get(), m_dir.filePath(QStringLiteral("translations")));
        m_model->addLanguage({QStringLiteral("de_DE"), std::make_shared<OneTextTranslator>(), 150, 20, 200});
    }
    void cleanup()
    {
        m_model.reset();
        QLocale::setDefault(QLocale::c());
    }

    void theColumnsAndRoles()
    {
        QCOMPARE(m_model->rowCount(), 2);
        QCOMPARE(m_model->columnCount(), 2);
        QCOMPARE(m_model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Language"));
        QCOMPARE(m_model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Completeness"));
        QCOMPARE(m_model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("The native language name."));
        QVERIFY(m_model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().startsWith(QStringLiteral("Completeness is")));

        const QModelIndex german = m_model->index(1, 0);
        QCOMPARE(german.data().toString(), QStringLiteral("Deutsch"));
        QCOMPARE(m_model->index(1, 1).data().toString(), QStringLiteral("75.0%"));
        QCOMPARE(m_model->index(0, 1).data().toString(), QStringLiteral("100.0%"));
        QCOMPARE(german.data(Qt::UserRole).toString(), QStringLiteral("de_DE"));
        QCOMPARE(german.data(Qt::ToolTipRole).toString(), QStringLiteral("de_DE:\n150 translated\n20 fuzzy\n200 total"));
        QCOMPARE(m_model->selectedIndex(), m_model->index(0, 0));
    }

    void selectingInstallsTheLanguageWithoutWritingIt()
    {
        m_model->selectLanguage(QStringLiteral("de_DE"));
        QCOMPARE(hello(), QStringLiteral("Hallo"));
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
        QCOMPARE(m_model->selectedIndex(), m_model->index(1, 0));
        QCOMPARE(m_settings->get(QStringLiteral("Language")).toString(), QString());

        LogCapture log;
        m_model->selectLanguage(QStringLiteral("xx_XX"));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Selected invalid language")), 1);
        QCOMPARE(hello(), QStringLiteral("Hello"));
        QCOMPARE(m_model->selectedLanguage(), QStringLiteral("en_US"));
    }

    void theSystemLocaleOrTheLanguages()
    {
        m_model->selectLanguage(QStringLiteral("de_DE"));
        m_model->setUseSystemLocale(true);
        QVERIFY(m_settings->get(QStringLiteral("UseSystemLocale")).toBool());
        QCOMPARE(QLocale(), QLocale::system());
        m_model->setUseSystemLocale(false);
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
        m_settings->set(QStringLiteral("UseSystemLocale"), true);
        m_model->selectLanguage(QStringLiteral("en_US"));
        QCOMPARE(QLocale(), QLocale::system());
    }

    void updateLanguage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("logged");
        QTest::newRow("built in") << "en_US"
                                  << "Cannot update builtin language";
        QTest::newRow("unknown") << "xx_XX"
                                 << "Cannot update invalid language";
        QTest::newRow("known") << "de_DE"
                               << "";
    }
    void updateLanguage()
    {
        QFETCH(QString, key);
        QFETCH(QString, logged);
        LogCapture log;
        m_model->updateLanguage(key);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Cannot update")), logged.isEmpty() ? 0 : 1);
        if (!logged.isEmpty())
            QCOMPARE(log.count(QtWarningMsg, logged), 1);
    }
};

QTEST_GUILESS_MAIN(TranslationsModelTest)
#include "TranslationsModelTest.moc"
