// The game-version filter: in a check combo box of 800 versions, toggling one entry and repainting the
// closed box must take under 5 ms.
//   CheckComboBoxBench [--versions N] [--runs N]

#include <QApplication>
#include <QStringListModel>

#include "BenchSupport.h"
#include "ui/framework/CheckComboBox.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [versions, runs] = BenchSupport::parseRunOptions(app, 50, {"versions", "Number of versions listed.", 800});

    QStringList names;
    for (int i = 0; i < versions; i++)
        names << QStringLiteral("1.%1.%2").arg(i / 10).arg(i % 10);
    QStringListModel model(names);
    CheckComboBox box;
    box.setSourceModel(&model);
    box.resize(300, box.sizeHint().height());
    box.show();
    // Half of them checked, so the closed box has a long text to join.
    for (int i = 0; i < versions; i += 2)
        box.setItemCheckState(i, Qt::Checked);
    QCoreApplication::processEvents();

    int entry = 1;
    BenchSupport::header(QStringLiteral("-"));
    BenchSupport::row(QStringLiteral("toggle one of %1 and repaint").arg(versions),
                      BenchSupport::bestOf(runs,
                                           [&] {
                                               const int index = (entry += 2) % versions;
                                               box.setItemCheckState(
                                                   index, box.itemCheckState(index) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                                               box.repaint();
                                           }),
                      0);
    return 0;
}
