#pragma once

#include <QString>

// Item lines: white-space separated items, double quotes group an item,
// "#" outside quotes starts a comment.
QString stripComment(const QString &line);
bool isBlankLine(const QString &line);
QString takeFirstItem(const QString &line, QString &item);
