/*
 * Keeps the ticks of the optional mods in m_selection, keyed by mod name, and shows them as the
 * check column of a three-column list. A click arrives through setData() and toggleMod(), which
 * may ask about a warning, and ends in setMod(), which applies the group and dependency rules by
 * calling itself. Share codes, the recommended set and clearing write m_selection directly and
 * then report the whole column once. m_mods and m_index are filled in the constructor and not
 * changed afterwards, so rows and references to mods stay valid.
 */
#include "ui/creation/AtlOptionalModListModel.h"

#include "modpacks/atlauncher/ShareCode.h"
#include "net/Environment.h"
#include "net/NetUtils.h"
#include "ui/creation/ApiRequest.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "utils/Json.h"

#include <QColor>
#include <QDebug>
#include <QMessageBox>

AtlOptionalModListModel::AtlOptionalModListModel(QWidget* parent,
                                                 const ATLauncher::PackVersion& version,
                                                 QList<ATLauncher::VersionMod> mods)
    : QAbstractListModel(parent), m_parent(parent), m_version(version), m_mods(std::move(mods))
{
    // The index has to be complete before the first setMod(), which looks up dependencies in it,
    // also those in later rows.
    for (int row = 0; row < m_mods.size(); ++row)
        m_index[m_mods.at(row).name] = row;
    // Each mod's own flag decides, whatever an earlier mod's rules made of it.
    for (int row = 0; row < m_mods.size(); ++row) {
        const ATLauncher::VersionMod& mod = m_mods.at(row);
        // Cleared first because setMod() returns at once when the tick already has the wanted
        // value; a selected mod that an earlier one ticked would otherwise skip its own rules. No
        // view is attached yet, so nothing is notified.
        m_selection[mod.name] = false;
        setMod(mod, row, mod.selected, false);
    }
}

// Walks m_mods rather than m_selection, so the names come in list order and a name that only a
// share code brought in is left out.
QStringList AtlOptionalModListModel::getResult() const
{
    QStringList names;
    for (const ATLauncher::VersionMod& mod : m_mods) {
        if (m_selection[mod.name])
            names.append(mod.name);
    }
    return names;
}

int AtlOptionalModListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_mods.size());
}

int AtlOptionalModListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant AtlOptionalModListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_mods.size())
        return {};
    const ATLauncher::VersionMod& mod = m_mods.at(index.row());
    // The mod names a key in the version's colour table, whose values carry no "#" of their own.
    // The colour applies to all columns; with no key or an unknown one the view keeps its default.
    if (role == Qt::ForegroundRole) {
        const auto colour = m_version.colours.constFind(mod.colour);
        if (mod.colour.isEmpty() || colour == m_version.colours.cend())
            return {};
        return QColor(QLatin1Char('#') + colour.value());
    }
    switch (index.column()) {
        case EnabledColumn:
            if (role == Qt::CheckStateRole)
                return m_selection[mod.name] ? Qt::Checked : Qt::Unchecked;
            return {};
        case NameColumn:
            if (role == Qt::DisplayRole)
                return mod.name;
            return {};
        case DescriptionColumn:
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
                return mod.description;
            return {};
        default:
            return {};
    }
}

// The passed value is not read: toggleMod() flips the stored tick instead.
bool AtlOptionalModListModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_mods.size())
        return false;
    toggleMod(m_mods.at(index.row()), index.row());
    return true;
}

QVariant AtlOptionalModListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
        case EnabledColumn:
            return QString();
        case NameColumn:
            return QStringLiteral("Name");
        case DescriptionColumn:
            return QStringLiteral("Description");
        default:
            return {};
    }
}

Qt::ItemFlags AtlOptionalModListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.column() == EnabledColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void AtlOptionalModListModel::useShareCode(const QString& code)
{
    // The code the user typed stays one path segment; "." and ".." name no code.
    const std::optional<QString> segment = Net::pathSegment(code);
    if (!segment) {
        qWarning() << "Not a share code:" << code;
        return;
    }
    // The base address has to end in a slash, as the path is appended directly. Without an
    // environment it is empty and the URL is relative.
    const Net::Environment* environment = Net::Environment::current();
    const QString base = environment ? environment->serviceAddresses().atlApiBaseUrl : QString();
    auto [job, body] = makeApiRequest(QStringLiteral("Atl::Request"), QUrl(base + QStringLiteral("share-codes/") + *segment));
    m_job = job;
    // makeApiRequest() returns a job that is not started, so both outcomes are connected before it
    // runs.
    connect(job.get(), &Task::succeeded, this, [this, body] { shareCodeSuccess(body); });
    connect(job.get(), &Task::failed, this, &AtlOptionalModListModel::shareCodeFailure);
    job->start();
}

// The three checks come before the first change to m_selection, so an answer that cannot be parsed
// or read, or that reports an error, leaves the user's ticks as they were.
void AtlOptionalModListModel::shareCodeSuccess(QByteArray* body)
{
    // Taken out of the job's buffer before the reset below, which may destroy the buffer along
    // with the job.
    const QByteArray answer = std::move(*body);
    m_job.reset();
    auto document = Json::requireDocument(answer, QStringLiteral("Document"));
    if (!document) {
        qWarning() << "Error while parsing JSON response from ATL:" << document.error();
        qWarning() << answer;
        return;
    }
    ATLauncher::ShareCodeResponse response;
    if (auto read = ATLauncher::loadShareCodeResponse(response, document->object()); !read) {
        qDebug() << QString::fromUtf8(answer);
        qWarning() << "Error while reading response from ATLauncher:" << read.error();
        return;
    }
    if (response.error) {
        qWarning() << "ATLauncher API Response Error" << response.message;
        return;
    }
    // Mods the answer does not name end up unticked. The ticks are written past setMod(), so
    // neither groups nor dependencies alter what the code says, and no warning is asked.
    for (const ATLauncher::VersionMod& mod : m_mods)
        m_selection[mod.name] = false;
    for (const ATLauncher::ShareCodeMod& mod : response.data.mods)
        m_selection[mod.name] = mod.selected;
    reportAllChanged();
}

void AtlOptionalModListModel::shareCodeFailure(const QString&)
{
    // Only the job is released; the ticks stay as they are.
    m_job.reset();
}

void AtlOptionalModListModel::selectRecommended()
{
    for (const ATLauncher::VersionMod& mod : m_mods)
        m_selection[mod.name] = mod.recommended;
    reportAllChanged();
}

void AtlOptionalModListModel::clearAll()
{
    for (const ATLauncher::VersionMod& mod : m_mods)
        m_selection[mod.name] = false;
    reportAllChanged();
}

void AtlOptionalModListModel::reportAllChanged()
{
    // With no rows the last index would be row -1, which is not a valid range.
    if (m_mods.isEmpty())
        return;
    emit dataChanged(index(0, EnabledColumn), index(int(m_mods.size()) - 1, EnabledColumn));
}

// The mod holds a key into the version's warnings, not the text itself. A key without an entry
// counts as no warning. exec() blocks until the user answers, and anything but Yes means no.
bool AtlOptionalModListModel::confirmWarning(const ATLauncher::VersionMod& mod) const
{
    const auto warning = m_version.warnings.constFind(mod.warning);
    if (mod.warning.isEmpty() || warning == m_version.warnings.cend())
        return true;
    const QString text = QStringLiteral("%1<br><br>%2").arg(warning.value(), tr("Are you sure that you want to enable this mod?"));
    return CustomMessageBox::selectable(m_parent, tr("Warning"), text, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)->exec() ==
           QMessageBox::Yes;
}

void AtlOptionalModListModel::toggleMod(const ATLauncher::VersionMod& mod, int row)
{
    const bool enable = !m_selection[mod.name];
    // Only ticking asks, and it asks before setMod(), so a refusal leaves the mod, its group and
    // its dependencies untouched.
    if (enable && !confirmWarning(mod))
        return;
    setMod(mod, row, enable, true);
}

// Sets one tick and carries the change on to the group, the dependencies and the dependents,
// calling itself for each mod affected. For example, A and B both need the hidden mod L, so
// m_dependents[L] is [A, B]. Unticking A leaves [B] and L stays ticked; unticking B empties the
// list and L is unticked too.
void AtlOptionalModListModel::setMod(const ATLauncher::VersionMod& mod, int row, bool enable, bool notify)
{
    // Ends the recursion: a mod already in the wanted state is not followed further.
    if (m_selection[mod.name] == enable)
        return;
    // Stored before the rules run, so mods that depend on each other in a circle meet the check
    // above instead of recursing without end.
    m_selection[mod.name] = enable;

    // Ticking Y in a group where X is ticked unticks X through setMod(), so X's own dependencies
    // and dependents are followed as well. Mods without a group do not exclude each other.
    if (enable && !mod.group.isEmpty()) {
        for (int other = 0; other < m_mods.size(); ++other) {
            if (other != row && m_mods.at(other).group == mod.group)
                setMod(m_mods.at(other), other, false, notify);
        }
    }

    for (const QString& dependencyName : mod.depends) {
        const auto dependencyRow = m_index.constFind(dependencyName);
        if (dependencyRow == m_index.cend()) {
            // Acting on it would tick or untick an unrelated mod.
            qWarning() << "ATLauncher mod" << mod.name << "depends on" << dependencyName << ", which is not in the list";
            continue;
        }
        const ATLauncher::VersionMod& dependency = m_mods.at(dependencyRow.value());
        if (enable) {
            setMod(dependency, dependencyRow.value(), true, notify);
            m_dependents[dependencyName].append(mod.name);
        } else {
            // The reference is not used after the nested call below, which may insert into the
            // hash and so invalidate it.
            QStringList& dependents = m_dependents[dependencyName];
            dependents.removeAll(mod.name);
            // Only a hidden dependency is released with its last dependent; a visible one stays
            // ticked until the user or another rule unticks it.
            if (dependency.listedHidden && dependents.isEmpty())
                setMod(dependency, dependencyRow.value(), false, notify);
        }
    }

    if (!enable) {
        // A copy, because each nested call removes its mod from this very list in m_dependents.
        const QStringList dependents = m_dependents.value(mod.name);
        for (const QString& dependentName : dependents) {
            const auto dependentRow = m_index.constFind(dependentName);
            if (dependentRow != m_index.cend())
                setMod(m_mods.at(dependentRow.value()), dependentRow.value(), false, notify);
        }
    }

    // Nested calls report their own rows, so each changed row gets its signal and the untouched
    // ones get none.
    if (notify)
        emit dataChanged(index(row, EnabledColumn), index(row, EnabledColumn));
}
