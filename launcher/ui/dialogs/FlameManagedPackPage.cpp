/*
 * Fills the page's version list for a CurseForge pack and shows the changelog of the chosen
 * version. parseManagedPack() starts the version fetch, handing it m_pack and m_fetchJob. A change
 * of the combo box's index goes through the timer in suggestLater() to suggestVersion(), which
 * waits for the changelog and then passes control to the base class.
 */
#include "ui/dialogs/FlameManagedPackPage.h"
#include "ui_ManagedPackPage.h"

#include "instances/BaseInstance.h"
#include "platforms/FlameAPI.h"
#include "utils/StringUtils.h"

#include <QDebug>
#include <QTimer>

FlameManagedPackPage::FlameManagedPackPage(BaseInstance* instance, QWidget* parent) : ManagedPackPage(instance, parent)
{
    connect(m_ui->versionsComboBox, &QComboBox::currentIndexChanged, this, &FlameManagedPackPage::suggestLater);
    connect(m_ui->updateButton, &QPushButton::clicked, this, &FlameManagedPackPage::update);
    connect(m_ui->updateFromFileButton, &QPushButton::clicked, this, &FlameManagedPackPage::updateFromFile);
}

FlameManagedPackPage::~FlameManagedPackPage() = default;

void FlameManagedPackPage::parseManagedPack()
{
    qDebug() << "Parsing Flame pack";
    if (m_loaded || !instance())
        return;
    // Compared as a number with each version's file id; the lambda holds its own copy, so it needs
    // nothing of this call's locals.
    const int installed = toId(instance()->getManagedPackVersionID());
    fetchVersions(FlameAPI::get(), ModPlatform::ResourceProvider::FLAME, m_pack, m_fetchJob,
                  [installed](const ModPlatform::IndexedVersion& version) { return version.fileId.toInt() == installed; });
}

QString FlameManagedPackPage::url() const
{
    const QString id = instance() ? instance()->getManagedPackID() : QString();
    // Encoding turns an id such as "a/b" into "a%2Fb"; the result is pure ASCII, so fromLatin1()
    // loses nothing.
    return ModPlatform::getMetaURL(ModPlatform::ResourceProvider::FLAME, QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

void FlameManagedPackPage::suggestLater()
{
    if (m_suggestionScheduled)
        return;
    // Further changes before the timer fires share one run, which reads the index current by then.
    m_suggestionScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so that a choice made during the changelog wait can schedule
        // its own run.
        m_suggestionScheduled = false;
        suggestVersion();
    });
}

void FlameManagedPackPage::suggestVersion()
{
    const int index = m_ui->versionsComboBox->currentIndex();
    const ModPlatform::IndexedVersion* version = chosenVersion(m_pack, index);
    if (!version || !instance()) {
        setFailState();
        return;
    }
    const ModPlatform::IndexedPack::Ptr pack = m_pack;
    // Becomes null if the page is deleted during the wait, so it must be tested before any member
    // is read.
    const QPointer<FlameManagedPackPage> self(this);
    const QString changelog = FlameAPI::getModFileChangelog(toId(instance()->getManagedPackID()), version->fileId.toInt());
    // The window may have closed during the wait, or another version been chosen or fetched: the late
    // answer then changes nothing.
    if (!self || m_pack != pack || m_ui->versionsComboBox->currentIndex() != index)
        return;
    m_ui->changelogTextBrowser->setHtml(StringUtils::htmlListPatch(changelog));
    ManagedPackPage::suggestVersion();
}

void FlameManagedPackPage::update()
{
    updateToChosenVersion(m_pack);
}

void FlameManagedPackPage::updateFromFile()
{
    updateFromFileOf(tr("CurseForge pack") + QStringLiteral(" (*.zip)"));
}
