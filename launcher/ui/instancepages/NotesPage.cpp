/*
 * Copies the instance's notes into the editor once, at construction, and back when apply() runs;
 * edits in between live only in the editor.
 */
#include "ui/instancepages/NotesPage.h"
#include "ui_NotesPage.h"

#include "instances/BaseInstance.h"

NotesPage::NotesPage(BaseInstance* instance, QWidget* parent) : QWidget(parent), m_instance(instance), ui(std::make_unique<Ui::NotesPage>())
{
    ui->setupUi(this);
    ui->noteEditor->setPlainText(m_instance->notes());
}

// Defined here, where Ui::NotesPage is complete, as the unique_ptr's deleter needs.
NotesPage::~NotesPage() = default;

QString NotesPage::displayName() const
{
    return tr("Notes");
}

QIcon NotesPage::icon() const
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("notes"));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("news"));
    return icon;
}

bool NotesPage::apply()
{
    m_instance->setNotes(ui->noteEditor->toPlainText());
    return true;
}
