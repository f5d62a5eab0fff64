/*
 * Wraps a VersionSelectWidget in a modal dialog and forwards its settings and queries to it.
 * Callers set the current version, filters and empty texts first, then call exec, which binds and
 * loads the list with the dialog already on screen, and read selectedVersion afterwards. The list
 * pointer and the stretch column are held back until exec; the other settings reach the widget at
 * once.
 */
#include "ui/framework/VersionSelectDialog.h"

#include "ui/framework/VersionSelectWidget.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

VersionSelectDialog::VersionSelectDialog(BaseVersionList* versionList, const QString& title, QWidget* parent, bool cancelable)
    : QDialog(parent), m_versionList(versionList)
{
    setObjectName(QStringLiteral("VersionSelectDialog"));
    resize(400, 347);

    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_versionWidget = new VersionSelectWidget(this);
    m_verticalLayout->addWidget(m_versionWidget);

    m_horizontalLayout = new QHBoxLayout;
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_refreshButton = new QPushButton(this);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    m_horizontalLayout->addWidget(m_refreshButton);
    m_buttonBox = new QDialogButtonBox(this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_horizontalLayout->addWidget(m_buttonBox);
    m_verticalLayout->addLayout(m_horizontalLayout);

    // Sets a default window title along with the button texts, so the caller's title has to be set
    // after it; a later call puts the default title back.
    retranslate();

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_versionWidget->view(), &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connects on_refreshButton_clicked through the button's object name, so the button must exist
    // and be named by now.
    QMetaObject::connectSlotsByName(this);

    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    if (!cancelable)
        m_buttonBox->button(QDialogButtonBox::Cancel)->setEnabled(false);
}

void VersionSelectDialog::retranslate()
{
    setWindowTitle(tr("Choose Version"));
    m_refreshButton->setToolTip(tr("Reloads the version list."));
    m_refreshButton->setText(tr("&Refresh"));
}

int VersionSelectDialog::exec()
{
    // Shows the dialog and returns at once, so a load that starts or even ends inside initialize
    // already has a visible window. The closing QDialog::exec then runs the event loop until the
    // dialog is done.
    QDialog::open();
    m_versionWidget->initialize(m_versionList, true);
    m_versionWidget->selectSearch();
    // -1 means no column was asked for and leaves the widget's own choice, which starts as column
    // 0.
    if (m_resizeOnColumn != -1)
        m_versionWidget->setResizeOn(m_resizeOnColumn);
    return QDialog::exec();
}

void VersionSelectDialog::on_refreshButton_clicked()
{
    m_versionWidget->loadList(true);
}

BaseVersion::Ptr VersionSelectDialog::selectedVersion() const
{
    return m_versionWidget->selectedVersion();
}

void VersionSelectDialog::setCurrentVersion(const QString& version)
{
    m_currentVersion = version;
    m_versionWidget->setCurrentVersion(version);
}

// The three filter setters share one slot per role, so the last call for a role wins.
void VersionSelectDialog::setExactFilter(int role, const QString& value)
{
    m_versionWidget->setExactFilter(role, value);
}

void VersionSelectDialog::setFuzzyFilter(int role, const QString& value)
{
    m_versionWidget->setFuzzyFilter(role, value);
}

void VersionSelectDialog::setExactIfPresentFilter(int role, const QString& value)
{
    m_versionWidget->setExactIfPresentFilter(role, value);
}

void VersionSelectDialog::setEmptyString(const QString& emptyString)
{
    m_versionWidget->setEmptyString(emptyString);
}

void VersionSelectDialog::setEmptyErrorString(const QString& emptyErrorString)
{
    m_versionWidget->setEmptyErrorString(emptyErrorString);
}

void VersionSelectDialog::selectRecommended()
{
    m_versionWidget->selectRecommended();
}

void VersionSelectDialog::setResizeOn(int column)
{
    m_resizeOnColumn = column;
}
