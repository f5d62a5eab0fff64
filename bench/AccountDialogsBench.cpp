// Encoding and painting the QR code of a device-login address must take under 5 ms; the skin manager
// with 200 local skins must open, lay out and paint in under 300 ms offscreen, with the flat preview.
//   AccountDialogsBench [--skins N] [--runs N]

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "accounts/MinecraftAccount.h"
#include "app/Application.h"
#include "ui/dialogs/MSALoginDialog.h"
#include "ui/dialogs/SkinManageDialog.h"

namespace {

// Writes count files named skin0.png, skin1.png and so on, and returns false at the first failure,
// leaving the files already written in place.
bool writeSkins(const QString& folder, int count)
{
    if (!QDir().mkpath(folder))
        return false;
    QImage skin(64, 64, QImage::Format_ARGB32);
    for (int i = 0; i < count; ++i) {
        // A hue must lie within 0 to 359, hence the modulo: the 200 default skins all get their
        // own colour, and from skin360 on the colours repeat.
        skin.fill(QColor::fromHsv(i % 360, 200, 180));
        if (!skin.save(QDir(folder).filePath(QStringLiteral("skin%1.png").arg(i)), "PNG"))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before the Application is constructed, so that it is already in the environment for
    // anything that reads it during start-up.
    qputenv("QUORLAUNCHER_DISABLE_GLVULKAN", "1");
    Application app(argc, argv);
    const auto [skins, runs] = BenchSupport::parseRunOptions(app, 5, {"skins", "Number of local skins.", 200});

    QTemporaryDir dir;
    // Relative paths resolve below the temporary folder from here on, so this precedes loading the
    // settings.
    if (!QDir::setCurrent(dir.path()))
        return 1;
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    BenchSupport::dropMessages();
    if (!writeSkins(QDir(dir.path()).filePath(QStringLiteral("skins")), skins))
        BenchSupport::fail(QStringLiteral("cannot write the skins"));

    BenchSupport::header(QStringLiteral("-"));
    QImage canvas(150, 150, QImage::Format_ARGB32);
    BenchSupport::row(QStringLiteral("QR of a device-login address: encode and paint"),
                      BenchSupport::bestOf(runs,
                                           [&] {
                                               // The painter lives inside the lambda, so beginning
                                               // and ending the painting count towards each run.
                                               QPainter painter(&canvas);
                                               paintQR(painter, canvas.size(),
                                                       QStringLiteral("https://www.microsoft.com/link?otc=ABCD1234"), Qt::black);
                                           }),
                      0);

    const MinecraftAccountPtr account = MinecraftAccount::createOffline(QStringLiteral("Bench"));
    // Declared after the account and the application, so a dialog still open at the end of main is
    // destroyed before both.
    std::unique_ptr<SkinManageDialog> dialog;
    BenchSupport::row(QStringLiteral("skin manager with %1 skins: open, lay out and paint").arg(skins),
                      BenchSupport::bestOf(
                          runs,
                          [&] {
                              dialog = std::make_unique<SkinManageDialog>(nullptr, account);
                              dialog->show();
                              // Rendering into a pixmap forces layout and painting at once,
                              // without waiting for the event loop to deliver a paint event.
                              dialog->grab();
                          },
                          [&] { dialog.reset(); }),
                      0);
    return 0;
}
