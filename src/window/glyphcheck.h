#pragma once

class QFont;
class QString;

// Whether the installed fonts can draw a text: translated texts without
// glyphs would show as boxes.
class GlyphCheck
{
public:
    // Every character of text has a glyph in font or in a font Qt falls back
    // to; blanks and line ends need none.
    static bool canShow(const QString &text, const QFont &font);
};
