/*
 * Supplies pages whose calls can be observed, for tests of page containers and dialogs.
 * TestPageProvider builds a fresh set on each getPages() and hands every page a pointer to its own
 * log, so the entries of all pages line up in one list in call order. Tests change a page's public
 * fields to make it refuse, hide or offer help.
 */
#pragma once

#include "ui/framework/BasePage.h"
#include "ui/framework/BasePageProvider.h"

#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

// A page that writes what happens to it into a log shared by its provider: "apply a", "opened c"...
class TestPage : public QWidget, public BasePage {
public:
    // The id is moved from here, so the body has to use m_id.
    TestPage(QString id, QStringList* log) : m_id(std::move(id)), m_log(log)
    {
        auto* layout = new QVBoxLayout(this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edit"));
        edit->setText(QStringLiteral("Setting of page %1").arg(m_id));
        layout->addWidget(edit);
        layout->addStretch();
    }

    QString id() const override { return m_id; }
    QString displayName() const override { return QStringLiteral("Page %1").arg(m_id); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("settings")); }
    bool apply() override
    {
        // Logged before the answer, so a refused attempt shows up in the log too.
        m_log->append(QStringLiteral("apply ") + m_id);
        return !refuses;
    }
    bool shouldDisplay() const override { return displayed; }
    QString helpPage() const override { return help; }
    void openedImpl() override { m_log->append(QStringLiteral("opened ") + m_id); }
    void closedImpl() override { m_log->append(QStringLiteral("closed ") + m_id); }

    bool isOpened() const { return m_isOpened; }
    BasePageContainer* container() const { return m_container; }

    bool refuses = false;
    bool displayed = true;
    QString help;

private:
    QString m_id;
    // Not owned: the provider holding the log must outlive its pages.
    QStringList* m_log;
};

// Pages a, b (not listed) and c, new ones on every call.
class TestPageProvider : public BasePageProvider {
public:
    QList<BasePage*> getPages() override
    {
        QList<BasePage*> pages;
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            // Made without a parent and not kept here, so the caller has to take care of their
            // lifetime.
            auto* page = new TestPage(id, &log);
            page->displayed = id != QLatin1String("b");
            pages.append(page);
        }
        return pages;
    }
    QString dialogTitle() override { return QStringLiteral("Test pages"); }

    QStringList log;
};
