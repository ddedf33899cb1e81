/*
 * Turns a text into one CSV field; `a"b` becomes `"a""b"`, and an empty text stays empty.
 */
#include "csv/csvfield.h"

QByteArray CsvField::of(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const bool plain = !bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') &&
                       !bytes.contains('\r') && bytes.trimmed() == bytes;
    if (plain)
        return bytes;
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}
