#pragma once

#include "ui/framework/BasePage.h"

#include <QWidget>

#include <memory>

class BaseInstance;

namespace Ui {
class NotesPage;
}

// The instance's free notes as plain text, kept in its setting "notes"; stored when the page is applied.
class NotesPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // The instance is not owned.
    explicit NotesPage(BaseInstance* instance, QWidget* parent = nullptr);
    ~NotesPage() override;

    QString id() const override { return QStringLiteral("notes"); }
    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Notes"); }
    bool apply() override;

private:
    BaseInstance* m_instance;
    std::unique_ptr<Ui::NotesPage> ui;
};
