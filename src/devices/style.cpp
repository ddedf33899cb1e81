/*
 * Turns a state into its translated text and its colours, black on yellow for Opening and white on
 * grey for Closing; other values give empty strings.
 */
#include "devices/style.h"

QString Style::stateText(int state) const
{
    switch (state) {
    case Opening:
        return tr("Opening");
    case Closing:
        return tr("Closing");
    default:
        return QString();
    }
}

QString Style::stateSheet(int state) const
{
    switch (state) {
    case Opening:
        return QStringLiteral("background-color: rgb(255, 255, 121); color: rgb(0, 0, 0);");
    case Closing:
        return QStringLiteral("background-color: rgb(149, 149, 149); color: rgb(255, 255, 255);");
    default:
        return QString();
    }
}
