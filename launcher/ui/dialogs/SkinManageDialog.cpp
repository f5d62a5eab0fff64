#include "ui/dialogs/SkinManageDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

SkinManageDialog::SkinManageDialog(QWidget* parent, MinecraftAccountPtr account) : QDialog(parent)
{
    setObjectName(QStringLiteral("SkinManageDialog"));
    setWindowTitle(tr("Skin Upload"));
    auto* name = new QLabel(account->profileName(), this);
    name->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(buttons);
}
