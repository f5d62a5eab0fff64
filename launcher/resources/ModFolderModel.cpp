/*
 * Presents a folder of mods as a table and keeps a graph of which mod requires which. Each parse
 * result is moved into its mod, and once no parse is pending the graph is rebuilt and the counts
 * shown in the rows are derived from it. Enabling or disabling walks the graph to find further
 * mods to change, asks the user about them, and then leaves the work on the files to the base
 * model. The graph holds plain pointers to mods, so records that leave the model must be taken out
 * of it through forget().
 */
#include "resources/ModFolderModel.h"

#include <QFileInfo>

#include "resources/LocalModParseTask.h"
#include "utils/UserQuestions.h"

namespace {

// The position in this table is the column number, so the order must agree with the column
// constants that data() switches on. The texts are only marked for translation here; the table
// holds them untranslated.
const ResourceFolderModel::Column Columns[] = {
    {QT_TRANSLATE_NOOP("ModFolderModel", "Enable"), SortType::ENABLED, QHeaderView::Fixed, false,
     QT_TRANSLATE_NOOP("ModFolderModel", "Is the mod enabled?")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Name"), SortType::NAME, QHeaderView::Stretch, false,
     QT_TRANSLATE_NOOP("ModFolderModel", "The name of the mod.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Version"), SortType::VERSION, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "The version of the mod.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Last Modified"), SortType::DATE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "The date and time this mod was last changed (or added).")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Provider"), SortType::PROVIDER, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "The source provider of the mod.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Size"), SortType::SIZE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "The size of the mod.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Side"), SortType::SIDE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "On what environment the mod is running.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Loaders"), SortType::LOADERS, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "The mod loader.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Minecraft Versions"), SortType::MC_VERSIONS, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "The supported minecraft versions.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Release Type"), SortType::RELEASE_TYPE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "The release type.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Requires"), SortType::REQUIRES, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "For each mod, the number of other mods it depends on.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "Required By"), SortType::REQUIRED_BY, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "For each mod, the number of other mods which depend on it.")},
    {QT_TRANSLATE_NOOP("ModFolderModel", "File Name"), SortType::FILE_NAME, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ModFolderModel", "The file name of the mod.")},
};
// Taken from the table, so the ranges reported by dataChanged grow with it. With 13 entries the
// last column is 12.
constexpr int ColumnCount = static_cast<int>(std::size(Columns));

// The column of the base model that shows the same; none for the columns of mods only.
int baseColumn(int column)
{
    // Up to Size the columns stand at the same positions in both models. File Name is column 12
    // here but 6 in the base; a mod-only column inserted before Size would break this mapping.
    if (column <= ModFolderModel::SizeColumn)
        return column;
    return column == ModFolderModel::FileNameColumn ? 6 : -1;
}

// The first mod of the set with the id.
Mod* findById(const QSet<Mod*>& mods, const QString& id)
{
    // A set has no defined order, so with two mods of one id either may be returned; collectMods
    // only asks whether there is one.
    for (Mod* mod : mods) {
        if (mod->modId() == id)
            return mod;
    }
    return nullptr;
}

// The names come in the set's order, which is not sorted.
QStringList reqToList(const QSet<Mod*>& mods)
{
    QStringList names;
    for (const Mod* mod : mods)
        names.append(mod->name());
    return names;
}

// Every mod reachable along the relation from the given ones, other than those with their ids, whose
// enabled state is not the wanted one. Mods already in that state are walked through all the same;
// seen ends cycles and is shared with the caller.
QSet<Mod*> collectMods(const QSet<Mod*>& mods, const QHash<QString, QSet<Mod*>>& relation, QSet<QString>& seen, bool enabled)
{
    // Example: A requires B, B requires C, B is enabled and C is not. Enabling A puts B into next
    // but not into the result; the next round starts from B and adds C, so the result is C alone.
    QSet<Mod*> result;
    QSet<Mod*> next;
    for (Mod* mod : mods) {
        const QString id = mod->modId();
        // Ids are compared, not pointers, so two files with the same mod id are walked once.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const auto related = relation.constFind(id);
        if (related == relation.cend())
            continue;
        for (Mod* other : *related) {
            const QString otherId = other->modId();
            // Leaves out the mods of this round and those of earlier ones. If A and B require each
            // other, B is reached from A, but A is already seen when B's turn comes.
            if (findById(mods, otherId) || seen.contains(otherId))
                continue;
            // Before the state check on purpose: a mod already in the wanted state can still lead
            // to others that are not.
            next.insert(other);
            if (other->enabled() != enabled)
                result.insert(other);
        }
    }
    // Each round marks at least one new id as seen, so the recursion ends; its depth is the length
    // of the longest chain walked.
    if (!next.isEmpty())
        result.unite(collectMods(next, relation, seen, enabled));
    return result;
}

int sizeOf(const QHash<QString, QSet<Mod*>>& relation, const QString& id)
{
    // constFind leaves the hash as it is, where operator[] would add an empty entry for each mod
    // asked about. A missing id counts as 0.
    const auto found = relation.constFind(id);
    return found == relation.cend() ? 0 : static_cast<int>(found->size());
}

// Platform projects compare by provider and by the id's text: a metadata file keeps a CurseForge
// project's own id as a number but the ids of its dependencies as text.
QString projectKey(ModPlatform::ResourceProvider provider, const QVariant& projectId)
{
    // The number 42 and the text "42" from provider 1 both give "1/42", while the same id from
    // another provider gives a different key.
    return QStringLiteral("%1/%2").arg(static_cast<int>(provider)).arg(projectId.toString());
}

QString modLines(const QSet<Mod*>& mods)
{
    QString lines;
    for (const Mod* mod : mods)
        lines += QStringLiteral("\n- %1 (%2)").arg(mod->name(), mod->internalId());
    return lines;
}

}  // namespace

ModFolderModel::ModFolderModel(const QDir& dir, GameInstance* instance, bool useMetadata, bool createFolder, QString id, QObject* parent)
    : ResourceFolderModel(dir, instance, useMetadata, createFolder, parent), m_id(std::move(id))
{
    setColumns(Columns);
    // Sub-folders of a mods folder are never mods.
    m_dir.setFilter(QDir::Readable | QDir::NoDotAndDotDot | QDir::Files);
    // The graph needs the details of all mods, so it hangs on the end of parsing and not on single
    // results.
    connect(this, &ResourceFolderModel::parseFinished, this, &ModFolderModel::onParseFinished);
}

ModFolderModel::~ModFolderModel() = default;

Resource* ModFolderModel::createResource(const QFileInfo& file)
{
    return new Mod(file);
}

Task* ModFolderModel::createParseTask(Resource& resource)
{
    // The task receives the type and file info rather than the record, so its reading on the pool
    // works on a mod of its own.
    return new LocalModParseTask(nextResolutionTicket(), resource.type(), resource.fileinfo());
}

// Data

QVariant ModFolderModel::data(const QModelIndex& index, int role) const
{
    if (!validateIndex(index))
        return {};
    const int row = index.row();
    const int column = index.column();
    const auto* mod = qobject_cast<const Mod*>(&at(row));
    if (!mod)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            // Only what differs for mods is answered here. A break leads to the end of the
            // function, where the base model answers for the columns both share.
            switch (column) {
                case VersionColumn:
                    return mod->type() == ResourceType::SINGLEFILE ? tr("File") : mod->version();
                case SideColumn:
                    return mod->side();
                case LoadersColumn:
                    return mod->loaders();
                case McVersionsColumn:
                    return mod->mcVersionsString();
                case ReleaseTypeColumn:
                    return mod->releaseType();
                case RequiresColumn:
                    return mod->requiresCount();
                case RequiredByColumn:
                    return mod->requiredByCount();
                default:
                    break;
            }
            break;
        case Qt::ToolTipRole:
            if (column == RequiresColumn || column == RequiredByColumn) {
                // Looked up in the graph by id, so the tooltip lists names for the same set that
                // the count was taken from. Without names the value is invalid, which means no
                // tooltip.
                const QStringList names = column == RequiresColumn ? requiresList(mod->modId()) : requiredByList(mod->modId());
                return names.isEmpty() ? QVariant() : names.join(QLatin1Char('\n'));
            }
            break;
        case Qt::BackgroundRole:
            return rowBackground(row);
        default:
            break;
    }
    // Mod-only columns have no counterpart, so roles not handled above give nothing for them. For
    // the rest the index is moved to the base's column first: File Name asks for column 6 instead
    // of 12.
    const int shared = baseColumn(column);
    if (shared < 0)
        return {};
    return ResourceFolderModel::data(this->index(row, shared), role);
}

QVariant ModFolderModel::headerData(int section, Qt::Orientation, int role) const
{
    return columnHeader(section, role);
}

QList<Mod*> ModFolderModel::selectedMods(const QList<QModelIndex>& indexes) const
{
    QList<Mod*> mods;
    for (Resource* resource : selectedResources(indexes)) {
        // Resources that are not mods drop out, so the result can be shorter than the selection.
        if (auto* mod = qobject_cast<Mod*>(resource))
            mods.append(mod);
    }
    return mods;
}

// Keeps the order of the rows, which rebuildDependencies relies on to decide which of several mods
// with one key is the first.
QList<Mod*> ModFolderModel::allMods() const
{
    QList<Mod*> mods;
    mods.reserve(m_resources.size());
    for (const Resource::Ptr& resource : m_resources) {
        if (auto* mod = qobject_cast<Mod*>(resource.get()))
            mods.append(mod);
    }
    return mods;
}

bool ModFolderModel::isValid() const
{
    // A fresh QFileInfo for each call, so the answer reflects the folder as it is now.
    const QFileInfo folder(m_dir.absolutePath());
    return folder.isDir() && folder.isReadable();
}

QStringList ModFolderModel::requiresList(const QString& modId) const
{
    // value() gives an empty set for an unknown id, and so an empty list.
    return reqToList(m_requires.value(modId));
}

QStringList ModFolderModel::requiredByList(const QString& modId) const
{
    return reqToList(m_requiredBy.value(modId));
}

QModelIndex ModFolderModel::indexOf(const Mod* mod) const
{
    // The mod must belong to this model: for an id that is not in the index, value() gives 0,
    // which is the first row.
    return index(m_resourcesIndex.value(mod->internalId()), 0);
}

QList<QModelIndex> ModFolderModel::indexesOf(const QSet<Mod*>& mods) const
{
    QList<QModelIndex> indexes;
    for (const Mod* mod : mods)
        indexes.append(indexOf(mod));
    return indexes;
}

// Parsing and the graph

void ModFolderModel::onParseSucceeded(int ticket, const QString& resourceId)
{
    // No row means that the ticket no longer stands for a current parse of this resource, and its
    // result is dropped.
    const auto row = currentParseRow(ticket, resourceId);
    if (!row)
        return;
    auto* task = qobject_cast<LocalModParseTask*>(activeParseTask(ticket).get());
    auto* mod = qobject_cast<Mod*>(find(resourceId).get());
    // Moves the details out of the task's shared result, so they can be taken once and whoever
    // else holds that result finds them emptied.
    if (task && mod)
        mod->finishResolvingWithDetails(std::move(task->result()->details));
    // Name, version and loader change too, and proxies sort and filter by them.
    Q_EMIT dataChanged(index(*row, 0), index(*row, ColumnCount - 1));
}

void ModFolderModel::onParseFinished()
{
    // Returns while other parses are still pending, as their mods could not yet be matched by id;
    // the last one to end triggers the rebuild.
    if (hasPendingParseTasks())
        return;
    rebuildDependencies();
    // After the rebuild, since the counts are read from the two relations.
    updateCounts(0, ColumnCount - 1);
}

void ModFolderModel::rebuildDependencies()
{
    // Built from nothing each time, so no edge or pointer of an earlier state remains and repeated
    // calls give the same graph.
    m_requires.clear();
    m_requiredBy.clear();
    const QList<Mod*> mods = allMods();
    // The first mod of each id and of each platform project, instead of searching the folder per dependency.
    QHash<QString, Mod*> byId;
    QHash<QString, Mod*> byProject;
    // Backwards, so the first mod of a key is the one kept.
    for (auto mod = mods.crbegin(); mod != mods.crend(); ++mod) {
        // insert() replaces an existing value. With the same id in rows 0 and 3, row 3 is written
        // first and row 0 then takes its place.
        byId.insert((*mod)->modId(), *mod);
        // A mod without metadata has no project, and can be found by its id alone.
        if (const auto metadata = (*mod)->metadata())
            byProject.insert(projectKey(metadata->provider, metadata->projectId), *mod);
    }
    for (Mod* mod : mods) {
        for (const QString& dependency : mod->dependencies()) {
            // A dependency that is not in the folder adds no edge, so the counts cover installed
            // mods and not everything a mod declares.
            if (Mod* required = byId.value(dependency))
                addDependency(mod, required);
        }
        const auto metadata = mod->metadata();
        if (!metadata)
            continue;
        // The second source of edges. A dependency named by both the archive and the metadata is
        // still counted once, because the relations hold sets.
        for (const ModPlatform::Dependency& dependency : metadata->dependencies) {
            if (dependency.type != ModPlatform::DependencyType::REQUIRED)
                continue;
            // The dependency is looked up under the provider of the mod that names it, since an
            // addon id has a meaning only within its platform.
            if (Mod* required = byProject.value(projectKey(metadata->provider, dependency.addonId)))
                addDependency(mod, required);
        }
    }
}

void ModFolderModel::addDependency(Mod* mod, Mod* required)
{
    // Both directions are written together, so each relation is the mirror of the other. The keys
    // are mod ids: two files with the same id share one entry.
    m_requires[mod->modId()].insert(required);
    m_requiredBy[required->modId()].insert(mod);
}

void ModFolderModel::updateCounts(int firstColumn, int lastColumn)
{
    for (Mod* mod : allMods()) {
        const QString id = mod->modId();
        const int required = sizeOf(m_requires, id);
        const int requiredBy = sizeOf(m_requiredBy, id);
        // Rows whose counts stay the same send no signal, which spares views and proxies needless
        // work.
        if (mod->requiresCount() == required && mod->requiredByCount() == requiredBy)
            continue;
        // Set before the signal, because a view may ask for the new values while it is being sent.
        mod->setRequiresCount(required);
        mod->setRequiredByCount(requiredBy);
        const int row = m_resourcesIndex.value(mod->internalId());
        Q_EMIT dataChanged(index(row, firstColumn), index(row, lastColumn));
    }
}

// Takes the matching mods out of both relations and then refreshes the counts. The keys remain,
// but an emptied set counts as 0, the same as a missing one.
void ModFolderModel::forget(const std::function<bool(Mod*)>& leaves)
{
    for (Relation* relation : {&m_requires, &m_requiredBy}) {
        for (QSet<Mod*>& mods : *relation)
            mods.removeIf(leaves);
    }
    // Just the two count columns are announced, as nothing else in a row depends on the graph.
    updateCounts(RequiresColumn, RequiredByColumn);
}

void ModFolderModel::resourcesDropped(const QList<Resource*>& records)
{
    // A set, because the test below runs for each mod in each entry of both relations.
    const QSet<Resource*> dropped(records.cbegin(), records.cend());
    // Compares pointers without reading the records.
    forget([&dropped](Mod* mod) { return dropped.contains(mod); });
}

// Operations

bool ModFolderModel::deleteResources(const QList<QModelIndex>& indexes)
{
    // Has to run before forget(), whose test looks at the disk. A file that could not be deleted
    // still exists and so keeps its place in the graph.
    const bool deleted = ResourceFolderModel::deleteResources(indexes);
    // The rows stay until the rescan; the counts follow at once.
    forget([](Mod* mod) { return !QFileInfo::exists(mod->fileinfo().absoluteFilePath()); });
    return deleted;
}

QList<QModelIndex> ModFolderModel::getAffectedMods(const QList<QModelIndex>& indexes, EnableAction action) const
{
    // A toggle has no single direction, since each mod may go either way, so no affected mods are
    // given for it.
    if (indexes.isEmpty() || action == EnableAction::TOGGLE)
        return {};
    const QList<Mod*> selected = selectedMods(indexes);
    const QSet<Mod*> start(selected.cbegin(), selected.cend());
    QSet<QString> seen;
    const bool enabling = action == EnableAction::ENABLE;
    // Enabling follows what the selected mods require; disabling follows the mods that require
    // them. The last argument is the wanted state, so mods already in it are left out.
    return indexesOf(collectMods(start, enabling ? m_requires : m_requiredBy, seen, enabling));
}

// Builds a summary with the numbers and a detailed text with the names, then maps the answer to a
// choice. Either set may be empty and its part is then omitted; the caller asks only when at least
// one has mods.
ModFolderModel::RelatedChoice ModFolderModel::askAboutRelated(const QSet<Mod*>& alsoEnabled, const QSet<Mod*>& alsoDisabled) const
{
    QString text = tr("Toggling these mod(s) will cause changes to other mods.\n");
    QString details;
    if (!alsoEnabled.isEmpty()) {
        text += tr("%n mod(s) will be enabled\n", nullptr, static_cast<int>(alsoEnabled.size()));
        details = tr("The following mods will be enabled:") + modLines(alsoEnabled);
    }
    if (!alsoDisabled.isEmpty()) {
        text += tr("%n mod(s) will be disabled\n", nullptr, static_cast<int>(alsoDisabled.size()));
        // Puts an empty line between the two lists, and nothing in front when the disabled list
        // stands alone.
        if (!details.isEmpty())
            details += QStringLiteral("\n\n");
        details += tr("The following mods will be disabled:") + modLines(alsoDisabled);
    }
    text += tr("Do you want to automatically apply these related changes?\nIgnoring them may break the game.");

    UserQuestions::Question question;
    question.title = tr("Confirm toggle");
    question.text = text;
    question.detailedText = details;
    question.icon = UserQuestions::Icon::Warning;
    // The mods' names come from their archives.
    question.plainText = true;
    question.buttons = UserQuestions::Cancel;
    // The positions matter: the answer is an index into this list, 0 for applying the related
    // changes and 1 for the selection alone, which is also the default below.
    question.extraButtons = {tr("Toggle Required Mods"), tr("Only Toggle Selected")};
    // Unanswered, only the selection changes.
    question.defaultExtraButton = 1;
    const UserQuestions::Answer answer = UserQuestions::askCurrent(question);
    if (answer.extraButton == 0)
        return RelatedChoice::Apply;
    // Cancel counts only when no extra button was chosen, which shows as a negative index.
    // Whatever remains changes the selection alone.
    if (answer.extraButton < 0 && answer.button == UserQuestions::Cancel)
        return RelatedChoice::Cancel;
    return RelatedChoice::OnlySelected;
}

bool ModFolderModel::setResourceEnabled(const QList<QModelIndex>& indexes, EnableAction action)
{
    if (indexes.isEmpty())
        return false;
    QSet<Mod*> toEnable;
    QSet<Mod*> toDisable;
    for (Mod* mod : selectedMods(indexes)) {
        // ENABLE and DISABLE send every selected mod the same way, while TOGGLE goes by each mod's
        // current state, so one call may fill both sets.
        const bool enable = action == EnableAction::ENABLE || (action == EnableAction::TOGGLE && !mod->enabled());
        (enable ? toEnable : toDisable).insert(mod);
    }
    // One seen set: what the enable walk passed through, the disable walk leaves alone.
    QSet<QString> seen;
    // The enable walk runs first and so has precedence: a mod it reached is not added to the
    // disable list afterwards.
    const QSet<Mod*> alsoEnabled = collectMods(toEnable, m_requires, seen, true);
    const QSet<Mod*> alsoDisabled = collectMods(toDisable, m_requiredBy, seen, false);
    // With no related mods there is nothing to decide, and the selection is applied without a
    // question.
    if (!alsoEnabled.isEmpty() || !alsoDisabled.isEmpty()) {
        switch (askAboutRelated(alsoEnabled, alsoDisabled)) {
            case RelatedChoice::Apply:
                // From here on the related mods are treated like selected ones.
                toEnable.unite(alsoEnabled);
                toDisable.unite(alsoDisabled);
                break;
            case RelatedChoice::Cancel:
                // Leaves before any file has been touched.
                return false;
            case RelatedChoice::OnlySelected:
                break;
        }
    }
    // The rows stay where they are while the files are renamed, so both lists can be made first.
    const QList<QModelIndex> disabling = indexesOf(toDisable);
    // Made before the first change as well, so both lists describe the same state of the model.
    const QList<QModelIndex> enabling = indexesOf(toEnable);
    // Both results are stored before they are combined; joining the calls with && would skip the
    // enabling whenever the disabling failed.
    const bool disabled = ResourceFolderModel::setResourceEnabled(disabling, EnableAction::DISABLE);
    const bool enabled = ResourceFolderModel::setResourceEnabled(enabling, EnableAction::ENABLE);
    return disabled && enabled;
}
