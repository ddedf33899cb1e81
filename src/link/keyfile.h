#pragma once

#include <QString>
#include <QStringList>

// A key file holds one key per line; lines are simplified and empty ones skipped,
// the same way the panel reads its own key file.
QStringList readKeyFile(const QString &path, bool *ok = nullptr);

// Both ends of the handshake pick the key at the challenge's non-negative
// remainder, so a negative challenge cannot index outside the list.
QString keyForChallenge(const QStringList &keys, qint64 challenge);
