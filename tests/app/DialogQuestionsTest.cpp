/*
 * Checks how a UserQuestions::Question becomes a message box and how the pressed button comes back
 * as an answer. ask() blocks while a modal box is open, so a ModalAnswers handler runs inside that
 * call, copies what the box shows into local variables and presses a button; the comparisons
 * follow once ask() has returned. Two cases need no handler: a box that is not modal, and a
 * question asked while no asker is set.
 */
#include "app/DialogQuestions.h"

#include "ModalAnswers.h"
#include "Screenshot.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class DialogQuestionsTest : public QObject {
    Q_OBJECT

private slots:
    void standardButtonAndCheckBox()
    {
        DialogQuestions questions;
        QString shown;
        // Starts with a value other than the expected one, so the check passes only if the handler
        // really read the box.
        Qt::TextFormat format = Qt::AutoText;
        ModalAnswers answers({[&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            shown = box->text();
            format = box->textFormat();
            box->checkBox()->setChecked(true);
            // Presses the button that is not the default, so an answer that merely repeated the
            // default would be noticed.
            box->button(QMessageBox::No)->click();
        }});
        UserQuestions::Question question;
        question.title = "Delete";
        question.text = "<b>x</b>";
        question.buttons = UserQuestions::Yes | UserQuestions::No;
        question.defaultButton = UserQuestions::Yes;
        question.plainText = true;
        question.checkBoxText = "&Remember my choice";

        const auto answer = questions.ask(question);

        QCOMPARE(answer.button, UserQuestions::No);
        // An extra button is reported by its index, so -1 says that none was pressed.
        QCOMPARE(answer.extraButton, -1);
        QVERIFY(answer.checkBoxChecked);
        QCOMPARE(shown, QString("<b>x</b>"));
        QCOMPARE(format, Qt::PlainText);
    }

    void extraButton()
    {
        DialogQuestions questions;
        ModalAnswers answers({[](QWidget* widget) {
            // Extra buttons have no standard button value to look them up by, so the handler goes
            // through all buttons and compares their text.
            const auto buttons = qobject_cast<QMessageBox*>(widget)->buttons();
            for (QAbstractButton* button : buttons)
                if (button->text() == "Only Toggle Selected")
                    button->click();
        }});
        UserQuestions::Question question;
        question.text = "Toggle the related mods too?";
        question.buttons = UserQuestions::Cancel;
        question.extraButtons = {"Toggle All", "Only Toggle Selected"};

        const auto answer = questions.ask(question);

        // "Only Toggle Selected" is the second entry of extraButtons, which gives index 1, and the
        // standard button stays NoButton. A caller has to look at both fields.
        QCOMPARE(answer.extraButton, 1);
        QCOMPARE(answer.button, UserQuestions::NoButton);
    }

    // The question a mod folder asks before it toggles the mods the selection needs or that need it.
    void detailedTextAndDefaultExtraButton()
    {
        TestSupport::useBuiltInIconTheme();
        DialogQuestions questions;
        QString details;
        QString defaultText;
        QImage picture;
        ModalAnswers answers({[&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            details = box->detailedText();
            // A missing default button becomes a null string, which cannot equal the expected
            // text.
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            // The picture has to be taken before the click, which closes the box.
            picture = TestSupport::grabToPng(box, "DialogQuestions-confirm-toggle");
            box->defaultButton()->click();
        }});
        UserQuestions::Question question;
        question.title = "Confirm toggle";
        question.text =
            "Toggling these mod(s) will cause changes to other mods.\n1 mod(s) will be enabled\n"
            "Do you want to automatically apply these related changes?\nIgnoring them may break the game.";
        question.detailedText = "The following mods will be enabled:\n- Fabric API (fabric-api-0.92.jar.disabled)";
        question.icon = UserQuestions::Icon::Warning;
        question.plainText = true;
        question.buttons = UserQuestions::Cancel;
        question.extraButtons = {"Toggle Required Mods", "Only Toggle Selected"};
        question.defaultExtraButton = 1;

        const auto answer = questions.ask(question);

        QCOMPARE(details, question.detailedText);
        QCOMPARE(defaultText, QString("Only Toggle Selected"));
        QCOMPARE(answer.extraButton, 1);
        QVERIFY(!picture.isNull());
        // The same question answered without a box must lead to the same index, so the two ways of
        // answering agree on the default.
        QCOMPARE(UserQuestions::defaultAnswer(question).extraButton, 1);
    }

    void reportIsShownWithoutWaiting()
    {
        DialogQuestions questions;
        UserQuestions::Question question;
        question.title = "Java test success";
        question.text = "Java test succeeded!";
        // ask() returns at once for such a question, with NoButton, since nobody has pressed
        // anything yet.
        question.modal = false;

        const auto answer = questions.ask(question);

        QCOMPARE(answer.button, UserQuestions::NoButton);
        // ask() hands out no pointer to the box, so it is looked up among the visible top-level
        // widgets.
        QMessageBox* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                shown = box;
        QVERIFY(shown);
        QCOMPARE(shown->text(), QString("Java test succeeded!"));
        // QPointer turns null when its object is destroyed. The box must delete itself after
        // closing, as no caller owns it, and QTRY_VERIFY runs the event loop so that a deferred
        // deletion can happen.
        QPointer<QMessageBox> closed(shown);
        shown->close();
        QTRY_VERIFY(closed.isNull());
    }

    void nobodyAnswersWithTheDefault()
    {
        UserQuestions::Question question;
        question.buttons = UserQuestions::Yes | UserQuestions::No;
        question.defaultButton = UserQuestions::No;
        // The current asker is shared by the whole program, so it is put back after the check.
        UserQuestions* previous = UserQuestions::current();
        UserQuestions::setCurrent(nullptr);
        QCOMPARE(UserQuestions::askCurrent(question).button, UserQuestions::No);
        UserQuestions::setCurrent(previous);
    }
};

QTEST_MAIN(DialogQuestionsTest)
#include "DialogQuestionsTest.moc"
