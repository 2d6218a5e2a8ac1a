/*
 * Data-driven Qt tests fix the text Fmt gives for byte counts and for optional dates. Each _data
 * slot builds rows of locale, input and expected text. The matching slot fetches one row, makes
 * that locale the process-wide default and compares Fmt's result, so Fmt is expected to follow
 * QLocale's default rather than take a locale as an argument.
 */
#include "tests/support/TestEnv.h"

#include "core/Fmt.h"

#include <QLocale>

#include <optional>

// Declared before its first use; GCC rejects a later declaration outside the Debug build.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class FmtTest : public QObject {
    Q_OBJECT

private slots:
    void bytes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        // A count of -1 means the size was never measured, and it shows as an ellipsis rather than
        // a number.
        QTest::newRow("not measured") << "en_US" << qint64(-1) << "…";
        QTest::newRow("zero") << "en_US" << qint64(0) << "0 bytes";
        QTest::newRow("bytes") << "en_US" << qint64(999) << "999 bytes";
        QTest::newRow("one kilobyte") << "en_US" << qint64(1000) << "1 KB";
        // 1,499 bytes is 1.499 KB yet shows as 1 KB, while 1,200,000 keeps a decimal as 1.2 MB:
        // the rows expect whole kilobytes, with a fractional part only from megabytes up.
        QTest::newRow("kilobytes round") << "en_US" << qint64(1499) << "1 KB";
        // 999,999 bytes is 999.999 KB, which rounds to 1000 KB and so must be shown as 1 MB.
        QTest::newRow("rounds up into the next unit") << "en_US" << qint64(999'999) << "1 MB";
        QTest::newRow("megabytes") << "en_US" << qint64(1'200'000) << "1.2 MB";
        QTest::newRow("whole gigabytes") << "en_US" << qint64(2'000'000'000) << "2 GB";
        QTest::newRow("gigabytes") << "en_US" << qint64(1'234'000'000) << "1.23 GB";
        QTest::newRow("terabytes") << "en_US" << qint64(3'500'000'000'000) << "3.5 TB";
        // qint64's maximum, 9,223,372,036,854,775,807 bytes, is 9.22 EB, so the unit ladder must
        // reach exabytes.
        QTest::newRow("largest") << "en_US" << std::numeric_limits<qint64>::max() << "9.22 EB";
        QTest::newRow("decimal comma") << "de_DE" << qint64(1'200'000) << "1,2 MB";
        QTest::newRow("grouping") << "en_US" << qint64(999'400) << "999 KB";
    }
    void bytes()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        // The default is process-wide and is never reset, so each row sets its own and no row
        // depends on the order of the others.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(Fmt::bytes(count), expected);
    }

    void date_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<std::optional<QDateTime>>("when");
        QTest::addColumn<QString>("expected");
        const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0));
        QTest::newRow("no date") << "en_US" << std::optional<QDateTime>() << "—";
        QTest::newRow("english") << "en_US" << std::optional<QDateTime>(noon) << "Dec 16, 2026";
        QTest::newRow("portuguese") << "pt_BR" << std::optional<QDateTime>(noon) << "16 de dez. de 2026";
    }
    void date()
    {
        QFETCH(QString, locale);
        QFETCH(std::optional<QDateTime>, when);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(Fmt::date(when), expected);
    }
};

HALCYRA_TEST_MAIN_CORE(FmtTest)
#include "tst_fmt.moc"
