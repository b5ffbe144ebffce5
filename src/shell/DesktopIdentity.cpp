#include "DesktopIdentity.h"

#include "CommandIcon.h"

#include <QApplication>
#include <QIcon>

namespace DesktopIdentity {

QString applicationId(Program program) { return QStringLiteral("org.orvane.") + ProgramArt::name(program); }

void apply(Program program)
{
    QGuiApplication::setDesktopFileName(applicationId(program));
    CommandIcon::chooseTheme();
    // An installed suite has its picture in the icon theme; a portable one
    // draws it.
    QIcon drawn;
    for (int size : {16, 32, 64})
        drawn.addPixmap(ProgramArt::icon(program, size));
    QApplication::setWindowIcon(QIcon::fromTheme(applicationId(program), drawn));
}

}
