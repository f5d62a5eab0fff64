#include "ui/framework/GuiUtil.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QObject>
#include <QVBoxLayout>

namespace GuiUtil {

QString trashName()
{
    return QObject::tr("Recycle Bin");
}

namespace {

QDialogButtonBox* addOkCancel(QDialog* dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

}  // namespace

QDialogButtonBox* layOutWithOkCancel(QDialog* dialog, QLayout* content)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(content);
    return addOkCancel(dialog, layout);
}

QDialogButtonBox* layOutWithOkCancel(QDialog* dialog, QWidget* content)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(content);
    return addOkCancel(dialog, layout);
}

}  // namespace GuiUtil
