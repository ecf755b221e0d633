// kelvandrum: the desktop application.
#include <QApplication>
#include <QStringList>

#include "desktop/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvandrum"));
    QApplication::setApplicationVersion(QStringLiteral(KEL_VERSION_STRING));

    kel::FormMasterMDI window;
    window.StartUp(kel::CommandLineFromArguments(QApplication::arguments().mid(1)));
    return QApplication::exec();
}
