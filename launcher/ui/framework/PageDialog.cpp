/*
 * Hosts a page container above a row of buttons and decides when the dialog may close. OK and the
 * window's close event both go through handleClose(), where the container applies its pages or
 * refuses; after a yes the geometry is stored, applied() is emitted and the base class closes.
 * Cancel is wired to QDialog::reject and passes by all of this, so it stores no new geometry
 * either.
 */
#include "ui/framework/PageDialog.h"

#include "app/Application.h"
#include "settings/SettingsObject.h"
#include "ui/framework/BasePageProvider.h"
#include "ui/framework/PageContainer.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString geometryKey = QStringLiteral("PagedGeometry");

}  // namespace

PageDialog::PageDialog(BasePageProvider* pageProvider, QString defaultId, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(pageProvider->dialogTitle());
    m_container = new PageContainer(pageProvider, defaultId, this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // An invisible default button: Enter inside a page presses nothing.
    auto* swallowEnter = new QPushButton(this);
    swallowEnter->setDefault(true);
    swallowEnter->setVisible(false);
    layout->addWidget(swallowEnter);
    layout->addWidget(m_container);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Help | QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    buttons->button(QDialogButtonBox::Help)->setText(tr("Help"));
    buttons->setContentsMargins(0, 0, 6, 6);
    m_container->addButtons(buttons);

    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &PageDialog::accept);
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Help), &QPushButton::clicked, m_container, &PageContainer::help);

    // The geometry is kept as Base64 text because saveGeometry() gives raw bytes. If nothing is
    // stored, restoreGeometry() gets an empty array, returns false and changes nothing.
    const QString geometry = launcherApplication()->settings()->get(geometryKey).toString();
    restoreGeometry(QByteArray::fromBase64(geometry.toUtf8()));
}

void PageDialog::accept()
{
    if (handleClose())
        QDialog::accept();
}

void PageDialog::closeEvent(QCloseEvent* event)
{
    if (!handleClose()) {
        // Ignoring the event keeps the window open when the container has refused.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool PageDialog::handleClose()
{
    qDebug() << "Paged dialog close requested";
    // This comes first, so a refusal leaves the stored geometry alone and emits nothing.
    if (!m_container->prepareToClose())
        return false;
    qDebug() << "Paged dialog close approved";
    launcherApplication()->settings()->set(geometryKey, QString::fromUtf8(saveGeometry().toBase64()));
    qDebug() << "Paged dialog geometry saved";
    emit applied();
    return true;
}
