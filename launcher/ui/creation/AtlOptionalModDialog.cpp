/*
 * Connects the buttons of the optional mod window to the list model that holds the ticks. The
 * model does the work for the recommended, clear and share code buttons; the dialog itself only
 * asks for the code and accepts on Install.
 */
#include "ui/creation/AtlOptionalModDialog.h"
#include "ui_AtlOptionalModDialog.h"

#include "ui/creation/AtlOptionalModListModel.h"

#include <QInputDialog>
#include <QMessageBox>

AtlOptionalModDialog::AtlOptionalModDialog(QWidget* parent, const ATLauncher::PackVersion& version, QList<ATLauncher::VersionMod> mods)
    : QDialog(parent), ui(new Ui::AtlOptionalModDialog)
{
    ui->setupUi(this);
    // The dialog is the model's parent, so the ticks can be read after the window closes, until
    // the dialog is destroyed.
    m_model = new AtlOptionalModListModel(this, version, std::move(mods));
    ui->treeView->setModel(m_model);
    ui->treeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resize mode is set on an existing header section, so the model has to be in the view
    // first.
    ui->treeView->header()->setSectionResizeMode(AtlOptionalModListModel::NameColumn, QHeaderView::ResizeToContents);
    ui->treeView->header()->setSectionResizeMode(AtlOptionalModListModel::DescriptionColumn, QHeaderView::Stretch);

    connect(ui->shareCodeButton, &QPushButton::clicked, this, &AtlOptionalModDialog::useShareCode);
    connect(ui->selectRecommendedButton, &QPushButton::clicked, m_model, &AtlOptionalModListModel::selectRecommended);
    connect(ui->clearAllButton, &QPushButton::clicked, m_model, &AtlOptionalModListModel::clearAll);
    connect(ui->installButton, &QPushButton::clicked, this, &QDialog::accept);
}

AtlOptionalModDialog::~AtlOptionalModDialog()
{
    delete ui;
}

void AtlOptionalModDialog::useShareCode()
{
    bool ok = false;
    // The flag tells Cancel from an empty entry: Cancel ends quietly, while OK with no text brings
    // the warning.
    const QString code = QInputDialog::getText(this, tr("Select a share code"), tr("Share code:"), QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    if (code.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QString(), tr("No share code specified!"));
        box.exec();
        return;
    }
    m_model->useShareCode(code);
}
