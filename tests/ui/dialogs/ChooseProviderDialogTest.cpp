/*
 * Checks the provider dialog from its first look to the answer it returns. Widgets are found by
 * their visible text or object name, then clicked or read as a user would. One data table covers
 * which buttons the constructor's flags leave on show, the other which response follows from a
 * provider, a tick and a button. Tests that need a result queue their input on a zero timer before
 * calling exec(), and read getResponse() only after it returns.
 */
#include "ui/dialogs/ChooseProviderDialog.h"

#include "Screenshot.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using Provider = ModPlatform::ResourceProvider;

namespace {

// The whole text must match, which keeps "Confirm" apart from "Confirm for all". With no match the
// result is null, and the callers use it unchecked, so a changed label has to be changed here too.
QPushButton* button(QDialog& dialog, const QString& text)
{
    for (QPushButton* candidate : dialog.findChildren<QPushButton*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// Works like button(), for the provider choices.
QRadioButton* radio(QDialog& dialog, const QString& text)
{
    for (QRadioButton* candidate : dialog.findChildren<QRadioButton*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

}  // namespace

class ChooseProviderDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void form()
    {
        ChooseProviderDialog dialog(nullptr);
        dialog.setDescription("The resource 'Sodium' does not have a metadata yet.");
        QCOMPARE(dialog.objectName(), "ChooseProviderDialog");
        QCOMPARE(dialog.windowTitle(), "Choose a mod provider");
        QCOMPARE(dialog.size(), QSize(453, 197));
        QCOMPARE(dialog.findChild<QLabel*>("explanationLabel")->text(), "The resource 'Sodium' does not have a metadata yet.");
        auto* tryOthers = dialog.findChild<QCheckBox*>("tryOthersCheckbox");
        QCOMPARE(tryOthers->text(), "Try to automatically use other providers if the chosen one fails");
        QVERIFY(tryOthers->isChecked());
        // The default button is the one Return presses, which oneProvider() relies on.
        QVERIFY(button(dialog, "Confirm")->isDefault());
        QVERIFY(radio(dialog, "Modrinth")->isChecked());
        QCOMPARE(dialog.getSelectedProvider(), Provider::MODRINTH);

        // One provider at a time.
        radio(dialog, "CurseForge")->click();
        QVERIFY(!radio(dialog, "Modrinth")->isChecked());
        QCOMPARE(dialog.getSelectedProvider(), Provider::FLAME);
        radio(dialog, "Modrinth")->click();
        // The picture is taken before disableInput(), so it shows the controls in their usable
        // state.
        TestSupport::grabToPng(&dialog, "choose-provider-dialog", {},
                               QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath("screenshots"));

        dialog.disableInput();
        for (const char* text : {"Skip this mod", "Skip all", "Confirm for all", "Confirm"})
            QVERIFY(!button(dialog, text)->isEnabled());
        QVERIFY(!radio(dialog, "CurseForge")->isEnabled());
    }

    void forms_data()
    {
        QTest::addColumn<bool>("singleChoice");
        QTest::addColumn<bool>("allowSkipping");
        QTest::addColumn<QStringList>("shown");
        // The names stand in the order in which forms() asks for them; the lists are compared with
        // their order.
        QTest::newRow("every button") << false << true << QStringList{"Skip this mod", "Skip all", "Confirm for all", "Confirm"};
        QTest::newRow("single choice") << true << true << QStringList{"Skip this mod", "Confirm"};
        QTest::newRow("no skipping") << false << false << QStringList{"Confirm for all", "Confirm"};
        QTest::newRow("single choice, no skipping") << true << false << QStringList{"Confirm"};
    }
    void forms()
    {
        QFETCH(bool, singleChoice);
        QFETCH(bool, allowSkipping);
        QFETCH(QStringList, shown);
        ChooseProviderDialog dialog(nullptr, singleChoice, allowSkipping);
        dialog.show();
        QStringList visible;
        for (const char* text : {"Skip this mod", "Skip all", "Confirm for all", "Confirm"}) {
            // isVisible() is true only when the parents are shown as well, so the dialog must be
            // shown before this loop.
            if (button(dialog, text)->isVisible())
                visible.append(text);
        }
        QCOMPARE(visible, shown);
    }

    // Offered one provider (CurseForge without a key), the dialog has no other to try.
    void oneProvider()
    {
        ChooseProviderDialog dialog(nullptr, false, true, {Provider::MODRINTH});
        dialog.show();
        QCOMPARE(dialog.findChildren<QRadioButton*>().size(), 1);
        QVERIFY(radio(dialog, "Modrinth")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>("tryOthersCheckbox")->isVisible());
        QCOMPARE(dialog.focusWidget(), button(dialog, "Confirm"));
        // The key goes to the dialog, not to a button: QDialog passes Return on to its default
        // button, here "Confirm".
        QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
        QCOMPARE(dialog.exec(), 1);
        // With two providers an untouched "Confirm" answers true here, as the first row of
        // answers_data() shows. With one provider the box is hidden and the answer is false.
        QVERIFY(!dialog.getResponse().tryOthers);
        QCOMPARE(dialog.getResponse().chosen, Provider::MODRINTH);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QString>("pressed");
        // What exec() returns: 1 for accepted, 0 for rejected.
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("skipRest");
        QTest::addColumn<bool>("confirmRest");
        QTest::addColumn<bool>("tryOthers");
        QTest::addColumn<Provider>("chosen");
        QTest::newRow("confirm untouched") << QString() << false << "Confirm" << 1 << false << false << true << Provider::MODRINTH;
        QTest::newRow("CurseForge for all") << "CurseForge" << true << "Confirm for all" << 1 << false << true << false << Provider::FLAME;
        // A skip throws the choices away: CurseForge was picked, but the response names Modrinth,
        // and tryOthers is false. Only skipRest tells this row from "skip this mod".
        QTest::newRow("skip all") << "CurseForge" << true << "Skip all" << 0 << true << false << false << Provider::MODRINTH;
        QTest::newRow("skip this mod") << "CurseForge" << false << "Skip this mod" << 0 << false << false << false << Provider::MODRINTH;
        // No button text means that the dialog is closed through its window, which must give the
        // same response as "Skip this mod".
        QTest::newRow("closed") << "CurseForge" << false << QString() << 0 << false << false << false << Provider::MODRINTH;
    }
    void answers()
    {
        QFETCH(QString, provider);
        QFETCH(bool, untick);
        QFETCH(QString, pressed);
        QFETCH(int, result);
        QFETCH(bool, skipRest);
        QFETCH(bool, confirmRest);
        QFETCH(bool, tryOthers);
        QFETCH(Provider, chosen);
        ChooseProviderDialog dialog(nullptr);
        // Runs inside exec(). Capturing by reference works because exec() returns before the
        // fetched values go out of scope.
        QTimer::singleShot(0, &dialog, [&] {
            if (!provider.isEmpty())
                radio(dialog, provider)->click();
            // The box starts ticked, so only the rows that want it off touch it.
            if (untick)
                dialog.findChild<QCheckBox*>("tryOthersCheckbox")->setChecked(false);
            if (pressed.isEmpty())
                dialog.close();
            else
                button(dialog, pressed)->click();
        });
        QCOMPARE(dialog.exec(), result);
        const auto response = dialog.getResponse();
        QCOMPARE(response.skipRest, skipRest);
        QCOMPARE(response.confirmRest, confirmRest);
        QCOMPARE(response.tryOthers, tryOthers);
        QCOMPARE(response.chosen, chosen);
    }
};

QTEST_MAIN(ChooseProviderDialogTest)
#include "ChooseProviderDialogTest.moc"
