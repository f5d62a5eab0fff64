/*
 * Fills a list with the entries' titles and a map from title to entry, so the current text of the
 * list is enough to find the article to show. The constructor shows the first article itself and
 * restores the window's geometry, which is stored again when the dialog finishes.
 */
#include "ui/dialogs/NewsDialog.h"

#include "app/Application.h"
#include "services/NewsEntry.h"
#include "settings/SettingsObject.h"
#include "ui/framework/WebLinks.h"
#include "ui_NewsDialog.h"

namespace {

const QString geometryKey = QStringLiteral("NewsGeometry");

}  // namespace

NewsDialog::NewsDialog(QList<std::shared_ptr<NewsEntry>> entries, QWidget* parent) : QDialog(parent), ui(new Ui::NewsDialog)
{
    ui->setupUi(this);
    // Article contents are web pages: only their web links open.
    WebLinks::guard(ui->articleTitleLabel);
    WebLinks::guard(ui->currentArticleContentBrowser);

    for (const std::shared_ptr<NewsEntry>& entry : entries) {
        ui->articleListWidget->addItem(entry->title());
        m_entries.insert(entry->title(), entry);
    }
    connect(ui->articleListWidget, &QListWidget::currentTextChanged, this, &NewsDialog::selectedArticleChanged);
    connect(ui->toggleListButton, &QPushButton::clicked, this, &NewsDialog::toggleArticleList);
    // isHidden() gives the form's own setting; isVisible() would be false here, as the dialog is
    // not shown yet.
    m_articleListHidden = ui->articleListWidget->isHidden();

    if (QListWidgetItem* first = ui->articleListWidget->item(0)) {
        first->setSelected(true);
        // Selecting an item does not make it the current one, so currentTextChanged stays silent
        // and the article has to be shown by hand.
        selectedArticleChanged(first->text());
    } else {
        ui->articleTitleLabel->clear();
    }

    // The geometry is raw bytes, so it is kept as Base64 text; with nothing stored yet,
    // restoreGeometry() gets an empty array and changes nothing.
    connect(this, &QDialog::finished, this,
            [this] { launcherApplication()->settings()->set(geometryKey, QString::fromUtf8(saveGeometry().toBase64())); });
    restoreGeometry(QByteArray::fromBase64(launcherApplication()->settings()->get(geometryKey).toString().toUtf8()));
}

NewsDialog::~NewsDialog()
{
    delete ui;
}

void NewsDialog::selectedArticleChanged(const QString& title)
{
    const std::shared_ptr<NewsEntry> entry = m_entries.value(title);
    if (!entry)
        return;
    // The feed is the project's own: its titles may carry markup.
    ui->articleTitleLabel->setText(QStringLiteral("<a href='%1'>%2</a>").arg(entry->link(), entry->title()));
    ui->currentArticleContentBrowser->setText(entry->content());
    ui->currentArticleContentBrowser->flush();
}

void NewsDialog::toggleArticleList()
{
    m_articleListHidden = !m_articleListHidden;
    ui->articleListWidget->setHidden(m_articleListHidden);
    ui->toggleListButton->setText(m_articleListHidden ? tr("Show article list") : tr("Hide article list"));
}
