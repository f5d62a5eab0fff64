#include "ui/creation/FtbPage.h"
#include "ui_FtbPage.h"

#include "modpacks/ftb/PackInstallTask.h"
#include "platforms/Markdown.h"
#include "ui/creation/FtbFilterModel.h"
#include "ui/creation/FtbListModel.h"
#include "ui/dialogs/NewInstanceDialog.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>

FtbPage::FtbPage(NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent),
      ui(new Ui::FtbPage),
      m_dialog(dialog),
      m_listModel(new Ftb::ListModel(this)),
      m_filterModel(new Ftb::FilterModel(this))
{
    ui->setupUi(this);
    m_filterModel->setSourceModel(m_listModel);
    ui->packView->setModel(m_filterModel);
    // The comparisons are written for the descending order that the hidden header starts with.
    ui->packView->setSortingEnabled(true);
    ui->packView->header()->hide();
    ui->packView->setIndentation(0);

    ui->searchEdit->installEventFilter(this);
    ui->versionSelectionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->versionSelectionBox->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    for (auto sorting = m_filterModel->getAvailableSortings().cbegin(); sorting != m_filterModel->getAvailableSortings().cend(); ++sorting)
        ui->sortByBox->addItem(sorting.key());
    ui->sortByBox->setCurrentText(m_filterModel->translateCurrentSorting());

    ui->catalogueNotice->setPlatform(displayName());
    connect(m_listModel, &Ftb::ListModel::listFailed, ui->catalogueNotice, &CatalogueNotice::showFailure);
    connect(ui->catalogueNotice, &CatalogueNotice::retryRequested, m_listModel, &Ftb::ListModel::request);

    connect(ui->searchEdit, &QLineEdit::textChanged, this, &FtbPage::triggerSearch);
    connect(ui->sortByBox, &QComboBox::currentTextChanged, this, &FtbPage::onSortingSelectionChanged);
    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &FtbPage::onSelectionChanged);
    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &FtbPage::onVersionSelectionChanged);

    ui->packDescription->setMetaEntry(QStringLiteral("FTBPacks"));
}

FtbPage::~FtbPage()
{
    delete ui;
}

void FtbPage::openedImpl()
{
    if (!m_initialized || m_listModel->wasAborted()) {
        ui->catalogueNotice->hide();
        m_listModel->request();
        m_initialized = true;
    }
    suggestCurrent();
}

void FtbPage::closedImpl()
{
    if (m_listModel->isRunning())
        m_listModel->abortRequest();
}

void FtbPage::retranslate()
{
    ui->label_2->setText(tr("Note: Many recent FTB modpacks are also available from CurseForge!"));
    ui->searchEdit->setPlaceholderText(tr("Search and filter..."));
    ui->label->setText(tr("Version selected:"));
}

void FtbPage::setSearchTerm(QString term)
{
    ui->searchEdit->setText(term);
}

QString FtbPage::getSerachTerm() const
{
    return ui->searchEdit->text();
}

bool FtbPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->searchEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return) {
            triggerSearch();
            key->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FtbPage::triggerSearch()
{
    m_filterModel->setSearchTerm(ui->searchEdit->text());
}

void FtbPage::onSortingSelectionChanged(const QString& text)
{
    m_filterModel->setSorting(m_filterModel->getAvailableSortings().value(text, Ftb::FilterModel::ByPlays));
}

void FtbPage::onSelectionChanged(const QModelIndex& current, const QModelIndex&)
{
    ui->versionSelectionBox->clear();
    if (!current.isValid()) {
        if (m_isOpened)
            m_dialog->setSuggestedPack(QString(), nullptr);
        return;
    }
    m_selected = m_filterModel->data(current, Qt::UserRole).value<FTB::Modpack>();
    ui->packDescription->setHtml(markdownToHTML(m_selected.description));
    ui->packDescription->flush();
    // The last listed version is the newest.
    for (auto version = m_selected.versions.crbegin(); version != m_selected.versions.crend(); ++version)
        ui->versionSelectionBox->addItem(version->name);
    suggestCurrent();
}

void FtbPage::onVersionSelectionChanged(const QString& text)
{
    m_selectedVersion = text;
    if (!text.isEmpty())
        suggestCurrent();
}

void FtbPage::suggestCurrent()
{
    if (!m_isOpened)
        return;
    if (m_selectedVersion.isEmpty()) {
        m_dialog->setSuggestedPack(QString(), nullptr);
        return;
    }
    m_dialog->setSuggestedPack(m_selected.name, m_selectedVersion,
                               std::make_unique<FTB::PackInstallTask>(m_selected, m_selectedVersion, this));
    const QString url = Ftb::ListModel::logoUrlOf(m_selected);
    if (url.isEmpty())
        return;
    const QString safeName = m_selected.safeName;
    m_listModel->getLogo(safeName, url, [this, safeName](const QString& path) {
        // The logo may arrive after another pack was chosen.
        if (m_isOpened && m_selected.safeName == safeName)
            m_dialog->setSuggestedIconFromFile(path, QStringLiteral("ftb_") + safeName);
    });
}
