// The settings widgets that answer the user at once. Typing a 40-character Java path into the Java setup widget
// one keystroke at a time while a probe runs must start at most two probes in all and keep every keystroke
// under 5 ms. The appearance page's first opening, which fills its theme, icon theme and cat lists from the
// built-in set and user folders of 20 themes and 20 cats, must take under 100 ms, and "Reload All" as well.
//   SettingsWidgetsBench [--runs N]

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "ui/settingspages/AppearancePage.h"
#include "ui/settingspages/JavaWizardWidget.h"

namespace {

std::atomic<int> probesStarted = 0;

void countProbes(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("Running java checker:")))
        ++probesStarted;
}

// An executable script that answers the probe as a 64-bit Java, after the delay in seconds.
QString writeJava(const QString& path, int delay)
{
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly))
        BenchSupport::fail(QStringLiteral("cannot write ") + path);
    file.write("#!/bin/sh\nsleep " + QByteArray::number(delay) + "\nprintf 'os.arch=amd64\\njava.version=17\\njava.vendor=V\\n'\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

struct Typing {
    double slowestKeystroke = 0;
    int probes = 0;
};

// Starts a probe of the slow Java, then types the path key by key while it runs.
Typing typeDuringAProbe(const QString& slowJava, const QString& path)
{
    JavaWizardWidget widget(nullptr, false, 16384);
    auto* edit = widget.findChild<QLineEdit*>(QStringLiteral("javaPathTextBox"));
    widget.show();
    probesStarted = 0;
    edit->setText(slowJava.chopped(1));
    QTest::keyClicks(edit, slowJava.right(1));
    edit->clear();

    Typing typing;
    QElapsedTimer timer;
    for (const QChar character : path) {
        timer.start();
        QTest::keyClick(edit, character.toLatin1());
        typing.slowestKeystroke = std::max(typing.slowestKeystroke, timer.nsecsElapsed() / 1e6);
    }
    // The queued path is probed once the running probe has reported.
    QTest::qWaitFor([&] { return probesStarted >= 2; }, 10000);
    QTest::qWait(300);
    typing.probes = probesStarted;
    return typing;
}

// Twenty style sheet themes, twenty icon themes and twenty cat pictures in the user folders.
void writeUserThemes()
{
    QImage cat(256, 256, QImage::Format_ARGB32);
    for (int i = 0; i < 20; ++i) {
        const QString theme = QStringLiteral("themes/theme%1").arg(i);
        const QString icons = QStringLiteral("iconthemes/icons%1").arg(i);
        QFile sheet(theme + QStringLiteral("/Theme%1.qss").arg(i));
        QFile index(icons + QStringLiteral("/index.theme"));
        cat.fill(QColor::fromHsv(i * 18, 200, 200));
        if (!QDir().mkpath(theme) || !QDir().mkpath(icons) || !QDir().mkpath(QStringLiteral("catpacks")) ||
            !sheet.open(QIODevice::WriteOnly) || !index.open(QIODevice::WriteOnly) ||
            !cat.save(QStringLiteral("catpacks/cat%1.png").arg(i)))
            BenchSupport::fail(QStringLiteral("cannot write the user themes"));
        sheet.write("QWidget { color: #" + QByteArray::number(0x101010 * (i % 15), 16).rightJustified(6, '0') + "; }\n");
        index.write("[Icon Theme]\nName=Icons " + QByteArray::number(i) + "\nInherits=tarvoss\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const auto [count, runs] = BenchSupport::parseRunOptions(app, 3);
    Q_UNUSED(count);

    // A short folder name leaves room for the path below it.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/swb-XXXXXX"));
    if (!QDir::setCurrent(dir.path()))
        return 1;
    qInstallMessageHandler(countProbes);
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    app.initServices();

    const QString slowJava = writeJava(dir.filePath(QStringLiteral("slow/bin/java")), 1);
    const QString prefix = dir.filePath(QStringLiteral("r"));
    const QString path = writeJava(prefix + QString(40 - prefix.size() - 9, u'x') + QStringLiteral("/bin/java"), 0);
    if (path.size() != 40)
        BenchSupport::fail(QStringLiteral("the temporary folder's path is too long for a 40-character Java path"));

    BenchSupport::header(QStringLiteral("-"));
    Typing worst;
    for (int run = 0; run < runs; ++run) {
        const Typing typing = typeDuringAProbe(slowJava, path);
        worst.slowestKeystroke = std::max(worst.slowestKeystroke, typing.slowestKeystroke);
        worst.probes = std::max(worst.probes, typing.probes);
    }
    BenchSupport::row(QStringLiteral("Java path, 40 keystrokes during a probe: slowest keystroke"), worst.slowestKeystroke, 0);
    BenchSupport::out() << "probes started (at most 2): " << worst.probes << Qt::endl;

    writeUserThemes();
    std::unique_ptr<AppearancePage> page;
    BenchSupport::row(QStringLiteral("appearance page, first opening over 20 themes and 20 cats"),
                      BenchSupport::bestOf(
                          runs, [&] { page->opened(); }, [&] { page = std::make_unique<AppearancePage>(); }),
                      0);
    auto* reload = page->findChild<QPushButton*>(QStringLiteral("reloadThemesButton"));
    BenchSupport::row(QStringLiteral("appearance page, Reload All"), BenchSupport::bestOf(runs, [&] { reload->click(); }), 0);
    BenchSupport::out() << "themes listed: " << page->findChild<QComboBox*>(QStringLiteral("widgetStyleComboBox"))->count()
                        << ", cats listed: " << page->findChild<QComboBox*>(QStringLiteral("catPackComboBox"))->count() << Qt::endl;
    return 0;
}
