/*
 * Looks up each character of a text in the font's metrics and stops at the first without a glyph.
 */
#include "window/glyphcheck.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QString>

bool GlyphCheck::canShow(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    // UCS-4 keeps a surrogate pair together as one character.
    for (const uint character : text.toUcs4()) {
        if (QChar::isSpace(character))
            continue;
        if (!metrics.inFontUcs4(character))
            return false;
    }
    return true;
}
