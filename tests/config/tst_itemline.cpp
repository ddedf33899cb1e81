/*
 * Pins how one config line is cut into items, freed of its # comment and judged blank, by calling
 * the free functions takeFirstItem(), stripComment() and isBlankLine(). Qt Test runs a _data()
 * slot first and then the slot it belongs to once per row. The slots share their names with the
 * functions under test, so the calls need the leading ::. takeFirstItem() returns the rest of the
 * line and hands the item out through its second argument, so a caller feeds the rest back in
 * until it is empty, as itemsOfALine() does.
 */
#include <QtTest>

#include "config/itemline.h"

class TestItemLine : public QObject
{
    Q_OBJECT

private slots:
    void takeFirstItem_data();
    void takeFirstItem();
    void itemsOfALine();
    void stripComment_data();
    void stripComment();
    void isBlankLine_data();
    void isBlankLine();
};

void TestItemLine::takeFirstItem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("debug");

    const QString noQuoteEnd =
        QStringLiteral("In a line [%1] item is started from quote but not ended by quote");
    const QString quoteEnd =
        QStringLiteral("In a line [%1] item is started from not quote but ended by quote");

    // Blanks before the item are dropped, but those after it stay at the front of the rest.
    QTest::newRow("leading blanks") << "  VALVE   V1 10"
                                    << "VALVE"
                                    << "   V1 10"
                                    << "";
    QTest::newRow("quoted keeps blanks") << "\"Gas Line 1\" next"
                                         << "Gas Line 1"
                                         << " next"
                                         << "";
    QTest::newRow("quote glued to next") << "\"ab\"cd ef"
                                         << "ab"
                                         << "cd ef"
                                         << "";
    // An empty item with a rest still to come: a caller has to test the rest, not the item, for
    // the end of the line.
    QTest::newRow("empty quotes") << "\"\" x"
                                  << ""
                                  << " x"
                                  << "";
    QTest::newRow("quote never closed") << "\"ab cd"
                                        << "ab cd"
                                        << "" << noQuoteEnd.arg("\"ab cd");
    // The message belongs to the item being taken: x is plain, so the quote left in the rest is
    // not reported yet.
    QTest::newRow("quote last char") << "x \""
                                     << "x"
                                     << " \""
                                     << "";
    QTest::newRow("lone opening quote") << "  \""
                                        << ""
                                        << "" << noQuoteEnd.arg("  \"");
    QTest::newRow("quote inside plain item") << "ab\"cd e"
                                             << "ab\"cd"
                                             << " e"
                                             << "";
    QTest::newRow("plain ending in quote") << "ab\" e"
                                           << "ab\""
                                           << " e" << quoteEnd.arg("ab\" e");
    QTest::newRow("plain ending in quote, last") << "ab\""
                                                 << "ab\""
                                                 << "" << quoteEnd.arg("ab\"");
    QTest::newRow("tab separates") << "a\tb"
                                   << "a"
                                   << "\tb"
                                   << "";
    // U+00A0 stays inside the item although QChar::isSpace() is true for it, so the separator test
    // has to be narrower than that.
    QTest::newRow("nbsp does not separate") << QString("a\u00a0b c") << QString("a\u00a0b") << " c"
                                            << "";
    // Found by fuzzing: a line that is not valid UTF-16 lost all its items.
    QTest::newRow("lone surrogate")
        << QString("ab") + QChar(0xdc00) + " cd" << QString("ab") + QChar(0xdc00) << " cd"
        << "";
    QTest::newRow("lone surrogate first")
        << QString(" ") + QChar(0xd800) + "\tx" << QString(QChar(0xd800)) << "\tx"
        << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    QTest::newRow("only blanks") << " \t "
                                 << ""
                                 << ""
                                 << "";
}

void TestItemLine::takeFirstItem()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    QFETCH(QString, debug);
    // The pattern is escaped because the message holds [ and ], which mean a character class in a
    // regular expression. Qt Test fails the row if the announced message does not come.
    if (!debug.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QRegularExpression::escape(debug)));
    // Starts with a value no row expects, so a call that leaves the item untouched fails also
    // where the expected item is empty.
    QString got = QStringLiteral("unset");
    QCOMPARE(::takeFirstItem(line, got), rest);
    QCOMPARE(got, item);
}

void TestItemLine::itemsOfALine()
{
    QString item;
    QString rest = ::takeFirstItem(QStringLiteral("  VALVE   V1 10"), item);
    QStringList items{item};
    while (!rest.isEmpty()) {
        rest = ::takeFirstItem(rest, item);
        items << item;
    }
    QCOMPARE(items, QStringList({"VALVE", "V1", "10"}));
    // Taking from an empty rest must clear the item, which still holds 10 from the last round.
    QCOMPARE(::takeFirstItem(rest, item), QString());
    QCOMPARE(item, QString());
}

void TestItemLine::stripComment_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stripped");

    QTest::newRow("remark") << "KEY value # remark"
                            << "KEY value ";
    QTest::newRow("hash in double quotes") << "KEY \"a # b\" # c"
                                           << "KEY \"a # b\" ";
    // One flag toggles on either kind of quote: on at the first ", off at the apostrophe, on again
    // at the last ". The # therefore counts as quoted and stays.
    QTest::newRow("apostrophe flips shared flag") << "KEY \"it's\" # c"
                                                  << "KEY \"it's\" # c";
    QTest::newRow("hash in single quotes") << "KEY 'a#b'"
                                           << "KEY 'a#b'";
    QTest::newRow("no comment") << "KEY value"
                                << "KEY value";
    QTest::newRow("only comment") << "# all"
                                  << "";
}

void TestItemLine::stripComment()
{
    QFETCH(QString, line);
    QFETCH(QString, stripped);
    QCOMPARE(::stripComment(line), stripped);
}

void TestItemLine::isBlankLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks and tabs") << " \t  " << true;
    QTest::newRow("comment only") << "   # x" << true;
    QTest::newRow("key") << " KEY" << false;
    QTest::newRow("quoted hash") << "\"#\"" << false;
}

void TestItemLine::isBlankLine()
{
    QFETCH(QString, line);
    QFETCH(bool, blank);
    QCOMPARE(::isBlankLine(line), blank);
}

// Plain string functions need no application object. The .moc include is required because a
// Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestItemLine)
#include "tst_itemline.moc"
