#pragma once

#include <QByteArrayView>

// Sender and receiver of a line, found in its bytes where the line is plain:
// printable ASCII up to the receiver's end. Whatever else RouteHeader reads.
// Where both read a line, they read the same.
struct RouteView
{
    // False when the line needs RouteHeader.
    static bool scan(QByteArrayView line, RouteView *view);

    QByteArrayView from;
    QByteArrayView fromNode;
    QByteArrayView to;
    QByteArrayView toNode;
    // After the receiver's blank; equal to RouteHeader's body only when
    // `simple` holds.
    QByteArrayView body;
    // Printable ASCII with single blanks between words: the line is its own
    // simplified form.
    bool simple = false;
};
