#include <QtTest>

#include <cmath>
#include <cstring>

#include <QRandomGenerator>

#include "link/decimal.h"

namespace {

// Compares the bytes because == would take -0.0 for 0.0. Two NaNs count as the same whatever their
// bits.
bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

} // namespace

// decimalValue() must give toDouble()'s very double for every text.
class TestDecimal : public QObject
{
    Q_OBJECT

private slots:
    void matchesToDouble_data();
    void matchesToDouble();
    void matchesToDoubleOnGeneratedTexts();
};

void TestDecimal::matchesToDouble_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"12.5",
                             "-12.5",
                             "  3.0",
                             "3.0  ",
                             "0",
                             "-0",
                             "-0.0",
                             "007",
                             "0.1",
                             "1234567.8",
                             "0.30000000000000004",
                             "123456789012345678901234567890",
                             "1e5",
                             "+1",
                             ".5",
                             "5.",
                             "-",
                             "",
                             " ",
                             "1.2.3",
                             "--1",
                             "1-",
                             "nan",
                             "inf",
                             "\t4",
                             "1,5",
                             "0.00000000000000000000000000000000000001",
                             "99999999999999999999999999999999999999999"})
        QTest::newRow(text) << QString::fromLatin1(text);
    // These digits lie outside Latin-1, so they cannot go through the loop's fromLatin1().
    QTest::newRow("full-width digits") << QString::fromUtf8("１２");
}

void TestDecimal::matchesToDouble()
{
    QFETCH(QString, text);
    QVERIFY2(sameDouble(decimalValue(text), text.toDouble()), qPrintable(text));
}

// Texts of digits, points, minus signs and blanks in any order, and numbers
// as Qt writes them at every precision.
void TestDecimal::matchesToDoubleOnGeneratedTexts()
{
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261231);
    const char alphabet[] = "0123456789.- ";
    for (int i = 0; i < 200000; ++i) {
        QString text;
        if (i % 2 == 0) {
            // The power runs from -15 to 14 and the precision below from 0 to 15, so tiny values
            // can come out as zeros with a minus sign.
            const double magnitude = std::pow(10.0, random.bounded(30) - 15);
            text = QString::number((random.generateDouble() - 0.5) * magnitude, 'f',
                                   random.bounded(16));
        } else {
            const int length = 1 + random.bounded(24);
            // When i % 4 is 1 only the ten digits are drawn, up to 24 of them; when it is 3 all 13
            // characters are.
            for (int k = 0; k < length; ++k)
                text += QLatin1Char(alphabet[random.bounded(i % 4 == 1 ? 10 : 13)]);
        }
        if (!sameDouble(decimalValue(text), text.toDouble()))
            QFAIL(qPrintable(QStringLiteral("differs for \"%1\"").arg(text)));
    }
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
