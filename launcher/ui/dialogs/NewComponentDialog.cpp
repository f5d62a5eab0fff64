/*
 * Builds its form in code and keeps a proposed uid in step with the name. The proposal lives
 * solely in the uid box's placeholder: updateDialogState writes it there, and uid() reads it back
 * when nothing is typed. Every edit of either box runs updateDialogState, which also decides
 * whether OK is enabled, so an accepted dialog has passed its checks.
 */
#include "ui/dialogs/NewComponentDialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The uid names the component's file "patches/<uid>.json": no separators, no parent folder, nothing unusual.
bool isSafeUid(const QString& uid)
{
    // Dots are allowed one at a time, as in "org.example", so the pattern alone would let "a..b"
    // through; the second test refuses it.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return allowed.match(uid).hasMatch() && !uid.contains(QLatin1String(".."));
}

}  // namespace

NewComponentDialog::NewComponentDialog(const QString& name, const QString& uid, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewComponentDialog"));
    setWindowTitle(tr("Add Empty Component"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("copy")));
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    resize(345, 146);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_nameTextBox = new QLineEdit(this);
    m_nameTextBox->setObjectName(QStringLiteral("nameTextBox"));
    m_nameTextBox->setPlaceholderText(tr("Name"));
    layout->addWidget(m_nameTextBox);
    m_uidTextBox = new QLineEdit(this);
    m_uidTextBox->setObjectName(QStringLiteral("uidTextBox"));
    m_uidTextBox->setPlaceholderText(tr("uid"));
    layout->addWidget(m_uidTextBox);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttonBox);
    setTabOrder(m_nameTextBox, m_uidTextBox);

    // Wide enough for a proposed uid to show whole.
    setMinimumWidth(345);
    resize(minimumSizeHint());
    // Both texts are set before the signals are connected. Otherwise updateDialogState would run
    // while m_initialUidPlaceholder is still empty.
    m_nameTextBox->setText(name);
    m_uidTextBox->setText(uid);
    connect(m_nameTextBox, &QLineEdit::textChanged, this, &NewComponentDialog::updateDialogState);
    connect(m_uidTextBox, &QLineEdit::textChanged, this, &NewComponentDialog::updateDialogState);
    m_nameTextBox->setFocus();
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    // Taken before the first updateDialogState, which may overwrite the placeholder with a
    // proposal. uid() needs the original text to tell a hint from a proposal.
    m_initialUidPlaceholder = m_uidTextBox->placeholderText();
    updateDialogState();
}

void NewComponentDialog::setBlacklist(QList<QString> uids)
{
    // OK is not re-evaluated here, so set the list before the user starts editing.
    m_blacklist = std::move(uids);
}

QString NewComponentDialog::name() const
{
    return m_nameTextBox->text().trimmed();
}

QString NewComponentDialog::uid() const
{
    const QString typed = m_uidTextBox->text().trimmed();
    if (!typed.isEmpty())
        return typed;
    const QString proposed = m_uidTextBox->placeholderText().trimmed();
    // The untouched hint is a label for the box and must not be returned as a uid.
    if (proposed.isEmpty() || proposed == m_initialUidPlaceholder)
        return {};
    return proposed;
}

void NewComponentDialog::updateDialogState()
{
    static const QRegularExpression notLowerCase(QStringLiteral("[^a-z]"));
    // Only the letters a to z survive: "My Mod 2" gives "mymod" and the proposal
    // "org.tarvoss.custom.mymod". A name without such letters, like "123", gives an empty stem and
    // brings the hint back.
    const QString stem = m_nameTextBox->text().toLower().remove(notLowerCase);
    m_uidTextBox->setPlaceholderText(stem.isEmpty() ? m_initialUidPlaceholder : QStringLiteral("org.tarvoss.custom.") + stem);
    // Read after the placeholder is updated, because uid() may return the new proposal.
    const QString chosen = uid();
    const bool usable = !name().isEmpty() && !chosen.isEmpty() && !m_blacklist.contains(chosen) && isSafeUid(chosen);
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(usable);
}
