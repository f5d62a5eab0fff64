#include "app/Application.h"

#include <QLabel>

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    QLabel window(QStringLiteral("Quor Launcher"));
    window.resize(480, 320);
    window.show();
    return app.exec();
}
