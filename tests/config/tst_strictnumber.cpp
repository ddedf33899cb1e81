/*
 * Pins which words strictNumber() takes as a number: it returns a std::optional<double> that is
 * empty for anything but a plain decimal number that is zero or within the range of normal
 * doubles. Two lambdas add the rows, one for words with their value and one for words to be
 * refused, and numbers() checks both kinds.
 */
#include <QtTest>

#include <limits>

#include "config/strictnumber.h"

class TestStrictNumber : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
};

void TestStrictNumber::numbers_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("value");

    const auto taken = [](const char *word, double value) {
        QTest::newRow(word) << QString(word) << true << value;
    };
    // Takes a separate row name, since an empty word or one with a NUL would make a poor label.
    // The 0.0 fills the column and is not compared.
    const auto refused = [](const char *name, const QString &word) {
        QTest::newRow(name) << word << false << 0.0;
    };
    taken("20", 20);
    taken("0", 0);
    taken("-0", 0);
    taken("+5", 5);
    taken("-5", -5);
    taken("1.5", 1.5);
    taken(".5", 0.5);
    taken("5.", 5);
    taken("007", 7);
    taken("1e3", 1000);
    taken("2.5E-2", 0.025);
    taken("1e+2", 100);
    taken("1e308", 1e308);
    // Zero times a power of ten is still zero, whereas 1e-400 below is too small for a double and
    // is refused.
    taken("0e-999", 0);
    taken("2.2250738585072014e-308", std::numeric_limits<double>::min());

    refused("empty", "");
    refused("blank", " ");
    refused("leading blank", " 5");
    refused("trailing blank", "5 ");
    refused("0x10", "0x10");
    refused("1,5", "1,5");
    refused("1 000", "1 000");
    refused("20abc", "20abc");
    refused("inf", "inf");
    refused("-inf", "-inf");
    refused("infinity", "infinity");
    refused("nan", "nan");
    refused("NaN", "NaN");
    refused("2^63", "2^63");
    refused("1e309", "1e309");
    refused("digits past the largest double", "1" + QString(400, '0'));
    // Subnormal: a double holds it with reduced precision. The limit is the smallest normal
    // double, which is taken above.
    refused("1e-320", "1e-320");
    refused("1e-400", "1e-400");
    refused("4.9e-324", "4.9e-324");
    refused("sign alone", "-");
    refused("point alone", ".");
    refused("two signs", "--5");
    refused("two points", "1.2.3");
    refused("exponent without digits", "1e");
    refused("exponent alone", "e5");
    refused("exponent with a point", "1e2.5");
    refused("Arabic-Indic digits", QString::fromUtf8("\u0665"));
    refused("full-width digit", QString::fromUtf8("\uff15"));
    refused("NUL after the number", QString("5") + QChar(0));
}

void TestStrictNumber::numbers()
{
    QFETCH(QString, word);
    QFETCH(bool, taken);
    QFETCH(double, value);
    const std::optional<double> number = strictNumber(word);
    QCOMPARE(number.has_value(), taken);
    if (taken) {
        QCOMPARE(*number, value);
        // -0.0 equals 0.0, so QCOMPARE cannot tell them apart; the sign bit shows that "-0" comes
        // back as plain 0.
        QVERIFY(!std::signbit(*number) || value < 0);
    }
}

QTEST_GUILESS_MAIN(TestStrictNumber)
#include "tst_strictnumber.moc"
