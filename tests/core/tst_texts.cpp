/*
 * Tests the translation layer declared in core/L.h: language choice from preferred locale names,
 * text lookup by key, format substitution, and the shape of the two JSON tables. Table checks read
 * each resource into rows of strings with rowsOf, then compare the placeholders of every
 * translation with those of its key through placeholdersOf. A final test scans the source tree for
 * literal keys passed to the lookup calls and requires each to exist in one of the tables.
 */
#include "tests/support/TestEnv.h"

#include "core/L.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent/QtConcurrent>

namespace {

// A resource that cannot be opened gives no rows, which the row count check then reports.
QList<QStringList> rowsOf(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(file.readAll()).array()) {
        QStringList cells;
        // A non-string cell becomes a marker text, so it shows up in the failure list instead of
        // vanishing or passing as empty.
        for (const QJsonValue& cell : row.toArray())
            cells << (cell.isString() ? cell.toString() : QStringLiteral("<not a string>"));
        rows << cells;
    }
    return rows;
}

// The arguments a format consumes, as position → kind ("@" or "ld"), and how often each
// position is used; an unknown "%" sequence is reported as kind "?".
struct Placeholders {
    // Position to kind; a later placeholder at the same position overwrites the earlier kind.
    QMap<int, QString> kinds;
    // Position to how many times that position appears in the format.
    QMap<int, int> uses;
    // Set when any placeholder uses the n$ form; it is not compared by ==.
    bool positional = false;
    // Comparing kinds and uses means a translation may reorder arguments with n$ but must consume
    // the same ones the same number of times.
    bool operator==(const Placeholders& o) const { return kinds == o.kinds && uses == o.uses; }
};

Placeholders placeholdersOf(const QString& format)
{
    // The first alternative matches %@, %ld, %% or their n$ forms; the bare % alternative catches
    // any other percent sign.
    static const QRegularExpression spec(QStringLiteral("%(?:(\\d+)\\$)?(@|ld|%)|%"));
    Placeholders found;
    int next = 1;
    auto it = spec.globalMatch(format);
    while (it.hasNext()) {
        const auto m = it.next();
        // An escaped %% consumes no argument.
        if (m.captured(2) == QLatin1String("%"))
            continue;
        // Only the bare % alternative leaves the kind capture empty; for example "100% certo %d"
        // yields two "?" entries, at positions 1 and 2.
        const QString kind = m.captured(2).isEmpty() ? QStringLiteral("?") : m.captured(2);
        int position = next;
        // An explicit n$ position does not advance the running counter, so "%2$@ · %1$@" gives
        // positions 2 and 1, each used once.
        if (!m.captured(1).isEmpty()) {
            position = m.captured(1).toInt();
            found.positional = true;
        } else {
            ++next;
        }
        found.kinds[position] = kind;
        found.uses[position] += 1;
    }
    return found;
}

// Renders as "position:kind×uses", for example "1:ld×1 2:ld×1", for readable failure messages.
QString describe(const Placeholders& p)
{
    QStringList parts;
    for (auto it = p.kinds.cbegin(); it != p.kinds.cend(); ++it)
        parts << QStringLiteral("%1:%2×%3").arg(it.key()).arg(it.value()).arg(p.uses.value(it.key()));
    return parts.join(u' ');
}

} // namespace

Q_DECLARE_METATYPE(Lang)
Q_DECLARE_METATYPE(QList<FormatArg>)

class TextsTest : public QObject {
    Q_OBJECT

private slots:
    void rawValues()
    {
        // Only the raw values 0 to 7 and 99 map to a language; 8 and -1 give no value.
        QCOMPARE(Langs::fromRaw(99), std::optional<Lang>(Lang::pt));
        QCOMPARE(Langs::fromRaw(7), std::optional<Lang>(Lang::ar));
        QCOMPARE(Langs::fromRaw(0), std::optional<Lang>(Lang::en));
        QVERIFY(!Langs::fromRaw(8).has_value());
        QVERIFY(!Langs::fromRaw(-1).has_value());
        QCOMPARE(int(Lang::pt), 99);
    }

    void chooseLanguage_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<Lang>("expected");
        QTest::newRow("first supported wins") << QStringList { "nl-NL", "fr-FR", "en-US" } << Lang::fr;
        QTest::newRow("portuguese") << QStringList { "pt-BR" } << Lang::pt;
        // Any Chinese locale, including a traditional script tag, chooses the single zh language.
        QTest::newRow("traditional chinese reads simplified") << QStringList { "zh-Hant-TW" } << Lang::zh;
        // With no supported language in the list, the choice falls back to English.
        QTest::newRow("empty list") << QStringList {} << Lang::en;
        QTest::newRow("only unsupported") << QStringList { "nl-NL", "sv-SE", "ko-KR" } << Lang::en;
        QTest::newRow("case and underscore") << QStringList { "DE_at" } << Lang::de;
        QTest::newRow("arabic") << QStringList { "ar-EG", "en" } << Lang::ar;
        // A name too short to be a language is skipped and the next entry is tried.
        QTest::newRow("one letter") << QStringList { "C", "ja-JP" } << Lang::ja;
    }
    void chooseLanguage()
    {
        QFETCH(QStringList, preferred);
        QFETCH(Lang, expected);
        QCOMPARE(Langs::choose(preferred), expected);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Lang>("lang");
        QTest::addColumn<QString>("expected");
        // A key held only in the second table is still found; its German text here is identical to
        // the key.
        QTest::newRow("second table") << "Monitor" << Lang::de << "Monitor";
        QTest::newRow("second table fr") << "Monitor" << Lang::fr << "Moniteur";
        QTest::newRow("japanese") << "Cancelado" << Lang::ja << "キャンセルしました";
        QTest::newRow("arabic") << "Painel" << Lang::ar << "لوحة التحكم";
        // Portuguese returns the key itself, whether or not the key is in a table.
        QTest::newRow("portuguese untouched") << "Painel" << Lang::pt << "Painel";
        QTest::newRow("portuguese, unknown text") << "Texto que não existe" << Lang::pt << "Texto que não existe";
        // Keys match exactly, so a trailing space makes it an unknown text, which is returned
        // unchanged.
        QTest::newRow("stray trailing space") << "Painel " << Lang::en << "Painel ";
        QTest::newRow("unknown text") << "Texto que não existe" << Lang::ja << "Texto que não existe";
    }
    void lookup()
    {
        QFETCH(QString, text);
        QFETCH(Lang, lang);
        QFETCH(QString, expected);
        QCOMPARE(L(text, lang), expected);
    }

    void trailingSpaceKeyFormats()
    {
        const QString key = QStringLiteral("%ld itens não puderam ser removidos (em uso ou protegidos pelo sistema): ");
        QCOMPARE(LFIn(Lang::en, key, 3),
            QStringLiteral("3 items couldn't be removed (in use or protected by the system): "));
        QCOMPARE(LFIn(Lang::pt, key, 3),
            QStringLiteral("3 itens não puderam ser removidos (em uso ou protegidos pelo sistema): "));
        // The Japanese translation of this key must not end in a space, so a translation may drop
        // the key's trailing space.
        QVERIFY(!LFIn(Lang::ja, key, 3).endsWith(u' '));
    }

    void positionalFormats()
    {
        const QString key = QStringLiteral("O processador está acima de %ld%% há %ld min.");
        // The Spanish and German texts put the minutes first, so the translations must use
        // positional placeholders to reorder the two numbers.
        QCOMPARE(LFIn(Lang::es, key, 90, 5), QStringLiteral("El procesador lleva 5 min por encima del 90%."));
        QCOMPARE(LFIn(Lang::de, key, 90, 5), QStringLiteral("Der Prozessor liegt seit 5 Min. über 90%."));
        QCOMPARE(LFIn(Lang::en, key, 90, 5), QStringLiteral("The processor has been above 90% for 5 min."));
    }

    void formatText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<FormatArg>>("args");
        QTest::addColumn<QString>("expected");
        using A = QList<FormatArg>;
        QTest::newRow("text") << "Limpar %@?" << A { QStringLiteral("2 GB") } << "Limpar 2 GB?";
        QTest::newRow("two texts") << "%@ de %@" << A { QStringLiteral("1"), QStringLiteral("2") } << "1 de 2";
        QTest::newRow("percent") << "%ld%% em uso" << A { qint64(42) } << "42% em uso";
        QTest::newRow("negative") << "%ld" << A { qint64(-7) } << "-7";
        QTest::newRow("positional text") << "%2$@ · %1$@" << A { QStringLiteral("a"), QStringLiteral("b") } << "b · a";
        // Substituted text is not scanned again, so placeholders inside an argument stay literal.
        QTest::newRow("argument holding a placeholder stays")
            << "“%@” e %@" << A { QStringLiteral("%@ %1$@ %ld %%"), QStringLiteral("x") } << "“%@ %1$@ %ld %%” e x";
        // A placeholder with no argument left stays as written.
        QTest::newRow("missing argument stays") << "%@ e %@" << A { QStringLiteral("a") } << "a e %@";
        // A percent sign not followed by a known sequence, including one at the end, is copied
        // through unchanged.
        QTest::newRow("unknown sequence stays") << "100% certo %d" << A {} << "100% certo %d";
        QTest::newRow("trailing percent") << "50%" << A {} << "50%";
    }
    void formatText()
    {
        QFETCH(QString, format);
        QFETCH(QList<FormatArg>, args);
        QFETCH(QString, expected);
        QCOMPARE(::formatText(format, args), expected);
    }

    void tablesLoadOnceFromManyThreads()
    {
        // The scans look texts up from worker threads while the window does too.
        QList<QFuture<QString>> lookups;
        // Sixteen concurrent lookups force the first use of the tables to happen from several pool
        // threads at once; every one must see the loaded table.
        for (int i = 0; i < 16; ++i)
            lookups << QtConcurrent::run([] { return L(QStringLiteral("Cancelado"), Lang::fr); });
        for (auto& f : lookups)
            QCOMPARE(f.result(), QStringLiteral("Annulé"));
    }

    void tableShape_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("rowCount");
        // Expected row counts of the two tables; a change to either table must change these
        // numbers.
        QTest::newRow("ui") << ":/i18n/ui.json" << 220;
        QTest::newRow("monitor") << ":/i18n/monitor.json" << 167;
    }
    void tableShape()
    {
        QFETCH(QString, resource);
        QFETCH(int, rowCount);
        const QList<QStringList> rows = rowsOf(resource);
        QCOMPARE(rows.size(), rowCount);
        QSet<QString> keys;
        QStringList faults;
        for (const QStringList& row : rows) {
            // Nine cells are the key followed by eight translations; a wrong-sized row is reported
            // and skipped.
            if (row.size() != 9) {
                faults << QStringLiteral("%1: %2 entries").arg(row.value(0)).arg(row.size());
                continue;
            }
            if (keys.contains(row[0]))
                faults << QStringLiteral("twice: %1").arg(row[0]);
            keys.insert(row[0]);
            const Placeholders expected = placeholdersOf(row[0]);
            // A key with an unknown percent sequence would make its placeholder count unreliable.
            if (expected.kinds.values().contains(QStringLiteral("?")))
                faults << QStringLiteral("key with an unknown %-sequence: %1").arg(row[0]);
            // Every translation column must be filled and must consume the same arguments as the
            // key.
            for (int column = 1; column < 9; ++column) {
                const QString& translation = row[column];
                if (translation.isEmpty()) {
                    faults << QStringLiteral("%1 [%2]: not translated").arg(row[0]).arg(column);
                    continue;
                }
                const Placeholders got = placeholdersOf(translation);
                if (!(got == expected))
                    faults << QStringLiteral("%1 [%2]: %3 ≠ %4 in “%5”")
                                  .arg(row[0])
                                  .arg(column)
                                  .arg(describe(got), describe(expected), translation);
            }
        }
        // All faults are gathered first so one run lists every broken row instead of stopping at
        // the first.
        if (!faults.isEmpty())
            QFAIL(qPrintable(faults.join(u'\n')));
    }

    // Collects keys present in both tables and fails with the list of them.
    void noKeyInBothTables()
    {
        QSet<QString> ui;
        for (const QStringList& row : rowsOf(QStringLiteral(":/i18n/ui.json")))
            ui.insert(row.value(0));
        QStringList both;
        for (const QStringList& row : rowsOf(QStringLiteral(":/i18n/monitor.json"))) {
            if (ui.contains(row.value(0)))
                both << row.value(0);
        }
        QVERIFY2(both.isEmpty(), qPrintable(both.join(u'\n')));
    }

    void everyLiteralInTheSourcesIsAKey()
    {
        // Matches L(, LF(, LIn( and LFIn(, optionally with a Lang:: argument first, and captures a
        // string literal including escaped quotes; calls whose text is not a literal are not
        // matched.
        static const QRegularExpression call(
            QStringLiteral("\\bLF?(?:In)?\\((?:Lang::\\w+,\\s*)?\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
        QStringList missing;
        int seen = 0;
        QDirIterator it(QStringLiteral(HALCYRA_SOURCE_DIR "/Halcyra"),
            { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            auto matches = call.globalMatch(source);
            while (matches.hasNext()) {
                // Undoing the escapes for quote and backslash turns the captured source text into
                // the runtime key, as the compiler would.
                QString literal = matches.next().captured(1);
                literal.replace(QStringLiteral("\\\""), QStringLiteral("\""))
                    .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
                ++seen;
                // A literal passes when it is a key in either table.
                if (!I18N().contains(literal) && !I18N_MON().contains(literal))
                    missing << QStringLiteral("%1: “%2”").arg(QFileInfo(path).fileName(), literal);
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
        Q_UNUSED(seen);
    }
};

HALCYRA_TEST_MAIN_CORE(TextsTest)
#include "tst_texts.moc"
