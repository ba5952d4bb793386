#include "platform/Paths.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Murmur"));
    Paths::configure(app.arguments());
    return app.exec();
}
