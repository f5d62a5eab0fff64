/*
 * Connects the shared page widgets to Modrinth's version data. The fetch fills m_pack and the
 * version list; each change of the list's index then shows that version's changelog, and the
 * update button hands the same record to the base class. Until m_pack has a version for the index,
 * the page is in its fail state.
 */
#include "ui/dialogs/ModrinthManagedPackPage.h"
#include "ui_ManagedPackPage.h"

#include "instances/BaseInstance.h"
#include "platforms/Markdown.h"
#include "platforms/ModrinthAPI.h"
#include "utils/StringUtils.h"

#include <QDebug>

ModrinthManagedPackPage::ModrinthManagedPackPage(BaseInstance* instance, QWidget* parent) : ManagedPackPage(instance, parent)
{
    connect(m_ui->versionsComboBox, &QComboBox::currentIndexChanged, this, &ModrinthManagedPackPage::suggestVersion);
    connect(m_ui->updateButton, &QPushButton::clicked, this, &ModrinthManagedPackPage::update);
    connect(m_ui->updateFromFileButton, &QPushButton::clicked, this, &ModrinthManagedPackPage::updateFromFile);
}

ModrinthManagedPackPage::~ModrinthManagedPackPage() = default;

void ModrinthManagedPackPage::parseManagedPack()
{
    qDebug() << "Parsing Modrinth pack";
    // Without an instance there is no pack to look up, and a loaded page is not fetched again.
    if (m_loaded || !instance())
        return;
    // The lambda captures this string by value, so the comparison needs no instance when it runs.
    const QString installed = instance()->getManagedPackVersionName();
    fetchVersions(ModrinthAPI::get(), ModPlatform::ResourceProvider::MODRINTH, m_pack, m_fetchJob,
                  [installed](const ModPlatform::IndexedVersion& version) { return version.version == installed; });
    // m_fetchJob is filled through the reference given above; while it is null, no waiting text is
    // shown.
    if (m_fetchJob)
        m_ui->changelogTextBrowser->setText(tr("Fetching changelogs..."));
}

QString ModrinthManagedPackPage::url() const
{
    // Percent-encoding turns a slash into %2F, so "a/b" becomes "a%2Fb".
    const QString id = instance() ? instance()->getManagedPackID() : QString();
    return ModPlatform::getMetaURL(ModPlatform::ResourceProvider::MODRINTH, QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

void ModrinthManagedPackPage::suggestVersion()
{
    const ModPlatform::IndexedVersion* version = chosenVersion(m_pack, m_ui->versionsComboBox->currentIndex());
    if (!version) {
        setFailState();
        return;
    }
    // The Markdown becomes HTML first, since the list patch works on HTML.
    m_ui->changelogTextBrowser->setHtml(StringUtils::htmlListPatch(markdownToHTML(version->changelog)));
    ManagedPackPage::suggestVersion();
}

void ModrinthManagedPackPage::update()
{
    updateToChosenVersion(m_pack);
}

void ModrinthManagedPackPage::updateFromFile()
{
    updateFromFileOf(tr("Modrinth pack") + QStringLiteral(" (*.mrpack *.zip)"));
}
