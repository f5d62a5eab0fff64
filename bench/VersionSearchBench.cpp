// The version chooser's search: one keystroke over a list of 800 versions must re-filter in under 2 ms.
//   VersionSearchBench [--versions N] [--runs N]

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "BenchSupport.h"
#include "meta/BaseVersionList.h"
#include "ui/framework/VersionSelectWidget.h"
#include "versionfiles/BaseVersion.h"

namespace {

// The least a version needs to be listed: one string serves as both descriptor and name, and the
// type is fixed.
class NamedVersion : public BaseVersion {
public:
    explicit NamedVersion(QString name) : m_name(std::move(name)) {}
    QString descriptor() const override { return m_name; }
    QString name() const override { return m_name; }
    QString typeString() const override { return QStringLiteral("release"); }

private:
    QString m_name;
};

// A loaded list of game versions, newest first by their sort key.
class GameVersions : public BaseVersionList {
public:
    // Number 57 is named 1.5.7 and number 799 is 1.79.9, so all names differ and "1.5" fits only
    // some of them.
    explicit GameVersions(int count)
    {
        for (int i = 0; i < count; i++)
            m_versions.append(std::make_shared<NamedVersion>(QStringLiteral("1.%1.%2").arg(i / 10).arg(i % 10)));
    }
    // The row itself is the sort key, so the order of creation stands and sortVersions() has
    // nothing to do. Other roles go to the base class.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == SortRole)
            return index.row();
        return BaseVersionList::data(index, role);
    }
    RoleList providesRoles() const override { return {VersionPointerRole, VersionRole, VersionIdRole, TypeRole, SortRole}; }
    // No task is needed, as the list is complete once constructed and isLoaded() says so from the
    // start.
    Task::Ptr getLoadTask(bool) override { return nullptr; }
    bool isLoaded() const override { return true; }
    BaseVersion::Ptr at(int i) const override { return m_versions.at(i); }
    int count() const override { return int(m_versions.size()); }
    void sortVersions() override {}

protected:
    void updateListData(QList<BaseVersion::Ptr>) override {}

private:
    QList<BaseVersion::Ptr> m_versions;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [versions, runs] = BenchSupport::parseRunOptions(app, 50, {"versions", "Number of versions listed.", 800});

    GameVersions list(versions);
    VersionSelectWidget widget;
    widget.resize(400, 350);
    widget.initialize(&list, false);
    widget.show();
    // Handles the pending show and layout events now, so they do not fall into the first timed
    // keystroke.
    QCoreApplication::processEvents();
    auto* search = widget.findChild<QLineEdit*>();

    // A trial before timing: the search must keep some rows but not all, otherwise the loop would
    // measure a filter that does nothing.
    QTest::keyClicks(search, QStringLiteral("1.5"));
    if (widget.view()->model()->rowCount() == 0 || widget.view()->model()->rowCount() == list.count())
        BenchSupport::fail(QStringLiteral("the search kept %1 rows").arg(widget.view()->model()->rowCount()));
    // The timed cycle expects an empty field at its start.
    search->clear();

    // Typing "1.5" and erasing it again: each keystroke re-filters the list and moves the selection.
    const QList<QPair<Qt::Key, QString>> keys{{Qt::Key_1, "1"}, {Qt::Key_Period, "."}, {Qt::Key_5, "5"}};
    // Lives outside the lambda so that each call continues where the last one stopped.
    int turn = 0;
    BenchSupport::header(QStringLiteral("-"));
    BenchSupport::row(QStringLiteral("one keystroke over %1 versions").arg(list.count()),
                      BenchSupport::bestOf(runs,
                                           [&] {
                                               // Steps 0 to 2 type "1", "." and "5", steps 3 to 5
                                               // erase them, so the field is empty again after six
                                               // calls and its text never grows beyond three
                                               // characters.
                                               const int step = turn++ % 6;
                                               if (step < 3)
                                                   QTest::keyClick(search, keys.at(step).first);
                                               else
                                                   QTest::keyClick(search, Qt::Key_Backspace);
                                           }),
                      0);
    return 0;
}
