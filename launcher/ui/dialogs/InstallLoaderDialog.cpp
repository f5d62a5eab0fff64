#include "ui/dialogs/InstallLoaderDialog.h"

#include "components/PackProfile.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "net/Mode.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/VersionSelectWidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {

struct Loader {
    const char* name;
    const char* uid;
};

constexpr Loader loaders[] = {
    {"NeoForge", "net.neoforged"},
    {"Forge", "net.minecraftforge"},
    {"LiteLoader", "com.mumfrey.liteloader"},
    {"Fabric", "net.fabricmc.fabric-loader"},
    {"Quilt", "org.quiltmc.quilt-loader"},
};

}  // namespace

InstallLoaderDialog::InstallLoaderDialog(PackProfile* profile, const QString& uid, QWidget* parent) : QDialog(parent), m_profile(profile)
{
    setObjectName(QStringLiteral("InstallLoaderDialog"));
    setWindowTitle(tr("Install Loader"));
    resize(640, 480);
    auto* content = new QVBoxLayout;
    m_loaders = new QComboBox(this);
    for (const Loader& loader : loaders)
        m_loaders->addItem(QString::fromLatin1(loader.name), QString::fromLatin1(loader.uid));
    content->addWidget(m_loaders);
    m_versions = new VersionSelectWidget(this);
    content->addWidget(m_versions);
    GuiUtil::layOutWithOkCancel(this, content);

    connect(m_loaders, &QComboBox::currentIndexChanged, this, &InstallLoaderDialog::showLoader);
    const int chosen = uid.isEmpty() ? 0 : m_loaders->findData(uid);
    m_loaders->setCurrentIndex(qMax(0, chosen));
    showLoader(m_loaders->currentIndex());
}

void InstallLoaderDialog::showLoader(int index)
{
    Meta::Index* metadata = m_profile->metadataIndex();
    if (!metadata || index < 0)
        return;
    const Meta::VersionList::Ptr list = metadata->get(m_loaders->itemData(index).toString());
    if (!list)
        return;
    m_versions->setExactIfPresentFilter(BaseVersionList::ParentGameVersionRole,
                                        m_profile->getComponentVersion(QStringLiteral("net.minecraft")));
    m_versions->initialize(list.get());
    m_versions->setCurrentVersion(m_profile->getComponentVersion(m_loaders->itemData(index).toString()));
}

void InstallLoaderDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        const BaseVersion::Ptr version = m_versions->selectedVersion();
        if (version) {
            m_profile->setComponentVersion(m_loaders->currentData().toString(), version->descriptor());
            m_profile->resolve(Net::Mode::Online);
        }
    }
    QDialog::done(result);
}
