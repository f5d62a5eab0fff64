/*
 * Drives a PageDialog over the three pages of TestPageProvider, and the application's own global
 * settings dialog, to check what each way of ending them applies, logs and stores. Modal runs go
 * through runWith(), which queues a step, enters exec() and reports -1 when the step left the
 * dialog open. The tests share the provider's log and the PagedGeometry setting, so init() resets
 * both between runs. A hand-written main() builds an Application, because the tests reach the
 * settings and services through it.
 */
#include "ui/framework/PageDialog.h"

#include "Screenshot.h"
#include "TestPages.h"
#include "app/Application.h"
#include "settings/SettingsObject.h"
#include "ui/framework/PageContainer.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs the dialog modally while the step acts on it; the dialog's result, or -1 when it stays open.
int runWith(PageDialog& dialog, const std::function<void(PageDialog&)>& step)
{
    // A zero timer fires only once an event loop runs, so the step acts inside exec() below.
    // Capturing by reference holds because exec() blocks until the dialog has ended.
    QTimer::singleShot(0, &dialog, [&] {
        step(dialog);
        // Still open after the step: end the run without applying.
        if (dialog.isVisible()) {
            // reject() makes exec() return Rejected, the same number Cancel gives, so a property
            // tells a dialog that stayed open from one that was cancelled.
            dialog.setProperty("stayedOpen", true);
            dialog.reject();
        }
    });
    const int result = dialog.exec();
    return dialog.property("stayedOpen").toBool() ? -1 : result;
}

QPushButton* button(PageDialog& dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

}  // namespace

class PageDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    TestPageProvider m_provider;

    SettingsObject* settings() { return launcherApplication()->settings(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Relative paths used from here on resolve inside the temporary directory, so this comes
        // before the settings are set up.
        QVERIFY(QDir::setCurrent(m_data.path()));
        launcherApplication()->initGlobalSettings();
        // The global settings pages show the services: the account list, the network's proxy.
        launcherApplication()->initServices();
        TestSupport::useBuiltInIconTheme();
    }

    void init()
    {
        // QTest calls init() before each test function and each data row. Without the reset, the
        // geometry stored by the OK row of endings() would still be there when the Cancel row
        // expects none.
        m_provider.log.clear();
        settings()->reset(QStringLiteral("PagedGeometry"));
    }

    void buttons()
    {
        PageDialog dialog(&m_provider, QStringLiteral("a"), nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Test pages"));
        QCOMPARE(button(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("&OK"));
        QCOMPARE(button(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("&Cancel"));
        QCOMPARE(button(dialog, QDialogButtonBox::Help)->text(), QStringLiteral("Help"));
    }

    void endings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("applies");
        // The result does not tell whether the pages were applied: closing the window gives
        // Rejected like Cancel, yet applies like OK.
        QTest::newRow("OK") << "ok" << int(QDialog::Accepted) << true;
        QTest::newRow("close button") << "close" << int(QDialog::Rejected) << true;
        QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected) << false;
        QTest::newRow("Escape") << "escape" << int(QDialog::Rejected) << false;
    }
    void endings()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(bool, applies);
        PageDialog dialog(&m_provider, QStringLiteral("c"), nullptr);
        QSignalSpy applied(&dialog, &PageDialog::applied);
        // Emptied after construction, so that an "opened c" logged while the dialog is built stays
        // out of the comparison.
        m_provider.log.clear();
        const int ended = runWith(dialog, [&how](PageDialog& dialog) {
            if (how == QLatin1String("ok"))
                button(dialog, QDialogButtonBox::Ok)->click();
            else if (how == QLatin1String("close"))
                dialog.close();
            else if (how == QLatin1String("cancel"))
                button(dialog, QDialogButtonBox::Cancel)->click();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(ended, result);
        QCOMPARE(applied.count(), applies ? 1 : 0);
        // Page b is applied although it is not listed, and only c, the page the dialog was opened
        // on, is closed. The pages are applied in the provider's order. After Cancel or Escape
        // even "closed c" must be missing.
        const QStringList applyAll{"apply a", "apply b", "apply c", "closed c"};
        QCOMPARE(m_provider.log, applies ? applyAll : QStringList());
        QCOMPARE(settings()->get(QStringLiteral("PagedGeometry")).toString().isEmpty(), !applies);
    }

    void aRefusingPageKeepsTheDialogOpen()
    {
        PageDialog dialog(&m_provider, QStringLiteral("a"), nullptr);
        // The provider makes only TestPage objects, so the downcast holds. The dialog opens on a
        // while c refuses, so a page that is not in front can block the ending too.
        static_cast<TestPage*>(dialog.findChild<PageContainer*>()->getPage(QStringLiteral("c")))->refuses = true;
        QSignalSpy applied(&dialog, &PageDialog::applied);
        const int ended = runWith(dialog, [](PageDialog& dialog) {
            // Both applying ways out are tried in turn. If either one ended the dialog, runWith()
            // would find it hidden and return its result instead of -1.
            button(dialog, QDialogButtonBox::Ok)->click();
            dialog.close();
        });
        QCOMPARE(ended, -1);
        QCOMPARE(applied.count(), 0);
        QVERIFY(settings()->get(QStringLiteral("PagedGeometry")).toString().isEmpty());
    }

    void enterInAPageDoesNotClose()
    {
        PageDialog dialog(&m_provider, QStringLiteral("a"), nullptr);
        QSignalSpy applied(&dialog, &PageDialog::applied);
        const int ended = runWith(dialog, [](PageDialog& dialog) {
            auto* edit = dialog.findChild<PageContainer*>()->getPage(QStringLiteral("a"));
            // A cross cast from the page interface to the widget side of the same TestPage, which
            // inherits from both.
            auto* line = dynamic_cast<QWidget*>(edit)->findChild<QLineEdit*>();
            line->setFocus();
            // Return is the main key and Enter the keypad one. A plain QDialog answers either by
            // clicking its default button, which would end the run here.
            QTest::keyClick(line, Qt::Key_Return);
            QTest::keyClick(line, Qt::Key_Enter);
        });
        QCOMPARE(ended, -1);
        QCOMPARE(applied.count(), 0);
    }

    void remembersItsGeometry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("not base64") << "%%% not geometry %%%";
        // Decodes without error but holds no window geometry, so a check of the encoding alone
        // would not catch it.
        QTest::newRow("base64 of something else") << QString::fromLatin1(QByteArray("hello world").toBase64());
    }
    void remembersItsGeometry()
    {
        QFETCH(QString, stored);
        // Built while the setting is still reset by init(), so its size is the default that the
        // unusable values must fall back to.
        PageDialog plain(&m_provider, QString(), nullptr);
        const QSize defaultSize = plain.size();

        settings()->set(QStringLiteral("PagedGeometry"), stored);
        PageDialog restored(&m_provider, QString(), nullptr);
        QCOMPARE(restored.size(), defaultSize);

        // A size stored by one dialog is the next one's.
        restored.resize(defaultSize + QSize(120, 80));
        // OK is needed because the geometry is stored only when the dialog applies, as endings()
        // checks.
        runWith(restored, [](PageDialog& dialog) { button(dialog, QDialogButtonBox::Ok)->click(); });
        PageDialog next(&m_provider, QString(), nullptr);
        QCOMPARE(next.size(), defaultSize + QSize(120, 80));
    }

    void globalSettingsOpenOnTheirFirstPage()
    {
        QString title;
        QString page;
        QImage picture;
        // ShowGlobalSettings() blocks in the dialog's modal loop, so this runs meanwhile and
        // copies what it sees into locals, which are compared after the call returns.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<PageDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            auto* container = dialog->findChild<PageContainer*>();
            // Read before the switch to the appearance page, which serves only the picture.
            page = container->selectedPage()->id();
            container->selectPage(QStringLiteral("appearance-settings"));
            picture = TestSupport::grabToPng(dialog, QStringLiteral("settings-dialog"), QSize(800, 600));
            dialog->reject();
        });
        launcherApplication()->ShowGlobalSettings(nullptr, QStringLiteral("global-settings"));
        QCOMPARE(title, QStringLiteral("Settings"));
        QCOMPARE(page, QStringLiteral("launcher-settings"));
        QCOMPARE(picture.size(), QSize(800, 600));
    }
};

int main(int argc, char** argv)
{
    // Declared before the test object and therefore destroyed after it.
    Application app(argc, argv);
    PageDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PageDialogTest.moc"
