#include "devices/style.h"

QString Style::stateText(int state) const
{
    switch (state) {
    case 0:
        return tr("Opening");
    case 1:
        return tr("Closing");
    default:
        return QString();
    }
}

QString Style::stateSheet(int state) const
{
    switch (state) {
    case 0:
        return QStringLiteral("background-color: rgb(255, 255, 121); color: rgb(0, 0, 0);");
    case 1:
        return QStringLiteral("background-color: rgb(149, 149, 149); color: rgb(255, 255, 255);");
    default:
        return QString();
    }
}
