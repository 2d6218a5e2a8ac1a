/*
 * Checks the Bidi helpers and the localized formatting built on them. Arabic texts made by LFIn,
 * L, Bidi::join and Bidi::figure must keep each piece whole and in right-to-left order when laid
 * out. Every left-to-right language must get the plain substitution with no direction control at
 * all. Further tables check four things: Arabic output differs from the plain text only by
 * balanced, shallow, non-empty isolates; the paragraph direction Bidi::paragraph picks for a text
 * in a given interface direction; and which words Bidi::isolatePaths wraps. Each check is a Qt
 * data-driven pair: the _data slot adds rows, and the slot of the same name fetches and checks
 * each one.
 */
#include "tests/support/ReadingOrder.h"
#include "tests/support/TestEnv.h"

#include "core/Bidi.h"
#include "core/L.h"

#include <algorithm>

// Registers Lang and the argument list with Qt's meta-type system, so that QTest::addColumn and
// QFETCH can carry them as row values.
Q_DECLARE_METATYPE(Lang)
Q_DECLARE_METATYPE(QList<FormatArg>)

namespace {

using Args = QList<FormatArg>;

// True when removing direction controls with Bidi::plain changes the text, that is, when at least
// one control is present; used to prove left-to-right output carries none.
bool holdsDirectionControls(const QString& text)
{
    return Bidi::plain(text) != text;
}

} // namespace

// Qt test object: each private slot runs as a test, and a slot with a _data twin runs once for
// each row that twin adds.
class BidiTest : public QObject {
    Q_OBJECT

private slots:
    // An Arabic text as a label shows it: each piece (a figure, a name, a word of the
    // translation), taken in reading order, stands left of the one before it, and each
    // reads in its own direction (digits left of their unit, "~/" left of the path).
    void rightToLeftTextsKeepTheirPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        const Lang ar = Lang::ar;
        // One format shared by the first row and the "empty argument" row, so those two rows
        // differ only in their first argument.
        const QString of = QStringLiteral("%@ de %@");
        // The translated word for "of" lands between the two figures, so the expected reading
        // order is figure, word, total.
        QTest::newRow("figure at the end") << LFIn(ar, of, QStringLiteral("6.9 GB"), QStringLiteral("16.38 GB"))
                                           << QStringList { "6.9 GB", "من", "16.38 GB" };
        QTest::newRow("rate") << LFIn(ar, QStringLiteral("Leitura %@"), QStringLiteral("4.8 MB/s"))
                              << QStringList { "القراءة", "4.8 MB/s" };
        QTest::newRow("free of a total") << LFIn(ar, QStringLiteral("livres de %@"), QStringLiteral("270.55 GB"))
                                         << QStringList { "متاحة", "270.55 GB" };
        // The "+ " piece includes its space, so the plus sign must stay directly before the figure
        // in reading order and not drift to the far end of the line.
        QTest::newRow("leading plus") << LFIn(ar,
            QStringLiteral("+ %@ na Lixeira. Esvazie a Lixeira para liberar esse espaço."), QStringLiteral("750 MB"))
                                      << QStringList { "+ ", "750 MB", "سلة المهملات" };
        // %ld%% gives the number followed by a literal percent sign, so the piece checked is
        // "42%", which must read with the sign after the digits.
        QTest::newRow("percent") << LFIn(ar, QStringLiteral("%ld%% em uso"), 42) << QStringList { "42%", "قيد" };
        QTest::newRow("unit in the translation")
            << LFIn(ar, QStringLiteral("Menos de %ld GB livres"), 15) << QStringList { "أقل", "15 GB", "متاحة" };
        QTest::newRow("two percentages") << LFIn(ar, QStringLiteral("Usuário %@ · Sistema %@"), QStringLiteral("33%"),
            QStringLiteral("9%")) << QStringList { "المستخدم", "33%", "النظام", "9%" };
        QTest::newRow("latin name") << LFIn(ar, QStringLiteral("Limpar %@"), QStringLiteral("Xcode 15.app"))
                                    << QStringList { "تنظيف", "Xcode 15.app" };
        // An Arabic argument is checked as two pieces, because its word and its digits each read
        // in their own direction inside it.
        QTest::newRow("arabic name") << LFIn(ar, QStringLiteral("Limpar %@"), QStringLiteral("صوري 2024"))
                                     << QStringList { "تنظيف", "صوري", "2024" };
        QTest::newRow("name in quotes") << LFIn(
            ar, QStringLiteral("“%@” desativado e movido para a Lixeira."), QStringLiteral("com.apple.Safari"))
                                        << QStringList { "تعطيل", "com.apple.Safari", "ونقله" };
        // With a null first argument, only the translated word and the total are expected as
        // pieces.
        QTest::newRow("empty argument") << LFIn(ar, of, QString(), QStringLiteral("16.38 GB"))
                                        << QStringList { "من", "16.38 GB" };
        // The joined list is itself an argument here, so Bidi::join's output ends up nested inside
        // the formatted text.
        QTest::newRow("list of figures") << LFIn(
            ar, QStringLiteral("Carga média %@"), Bidi::join({ "1.50", "0.25", "2.00" }, " · ", ar))
                                         << QStringList { "متوسط", "1.50", "0.25", "2.00" };
        // Bidi::join on its own, outside any translation, must still keep the address and the
        // latency apart and in order.
        QTest::newRow("address and latency")
            << Bidi::join({ "192.0.2.2", "58 ms" }, "  ·  ", ar) << QStringList { "192.0.2.2", "58 ms" };
        QTest::newRow("arrow and rate") << QStringLiteral("↓ ") + Bidi::figure(QStringLiteral("1.3 MB/s"), ar)
                                        << QStringList { "↓ ", "1.3 MB/s" };
        QTest::newRow("figure and a translated word") << Bidi::figure(QStringLiteral("6.9 GB"), ar)
                + QStringLiteral(" متاحة") << QStringList { "6.9 GB", "متاحة" };
        // L translates whole strings that take no arguments; a path inside the translation must
        // still read as one piece, left to right.
        QTest::newRow("path in brackets") << L(QStringLiteral("Cache de ferramentas (~/.cache)"), ar)
                                          << QStringList { "ذاكرة", "للأدوات", "~/.cache" };
        QTest::newRow("path first") << L(QStringLiteral("~/Library/Caches — recriados automaticamente pelos apps"), ar)
                                    << QStringList { "~/Library/Caches", "تعيد" };
        QTest::newRow("extensions and a path at the end")
            << L(QStringLiteral(".dmg, .pkg e .iso esquecidos em ~/Downloads"), ar)
            << QStringList { "ملفات", ".dmg", ".pkg", ".iso", "المنسية", "~/Downloads" };
    }
    void rightToLeftTextsKeepTheirPieces()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        // ReadingOrder::fault gives an empty string when every piece is in place, and otherwise a
        // description of what is wrong, which becomes the failure message.
        const QString fault = ReadingOrder::fault(text, pieces);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Left-to-right languages get exactly the texts they had: no control character, the
    // arguments as given.
    void leftToRightTextsUnchanged_data()
    {
        QTest::addColumn<Lang>("lang");
        QTest::addColumn<QString>("format");
        QTest::addColumn<Args>("args");
        QTest::addColumn<QString>("expected"); // in Portuguese; empty: not checked
        // Each format with its arguments; the Portuguese result sits at the same index in
        // portuguese below, so both lists must keep the same length and order.
        const QList<std::pair<QString, Args>> cases {
            { "%@ de %@", { QStringLiteral("6.9 GB"), QStringLiteral("16.38 GB") } },
            { "%ld%% em uso", { qint64(42) } },
            { "Menos de %ld GB livres", { qint64(15) } },
            { "Limpar %@", { QStringLiteral("Xcode") } },
            { "%@ de %@", { QString(), QStringLiteral("صوري") } },
            { "Cache de ferramentas (~/.cache)", {} },
        };
        // The fifth result starts with a space: the null argument is substituted as nothing, and
        // the Arabic name gets no isolates in a left-to-right language.
        const QStringList portuguese { "6.9 GB de 16.38 GB", "42% em uso", "Menos de 15 GB livres", "Limpar Xcode",
            " de صوري", "Cache de ferramentas (~/.cache)" };
        // Every listed language is crossed with every case. Only Portuguese rows carry an expected
        // text; the others are checked only against the call without a language and for controls.
        for (const Lang lang : { Lang::pt, Lang::en, Lang::es, Lang::it, Lang::fr, Lang::de, Lang::ja, Lang::zh }) {
            for (qsizetype i = 0; i < cases.size(); ++i) {
                // Rows are named by the language's enum value, the case index and the format, so
                // each row name is unique.
                QTest::addRow("%d: %d %s", int(lang), int(i), qPrintable(cases[i].first))
                    << lang << cases[i].first << cases[i].second << (lang == Lang::pt ? portuguese[i] : QString());
            }
        }
    }
    void leftToRightTextsUnchanged()
    {
        QFETCH(Lang, lang);
        QFETCH(QString, format);
        QFETCH(Args, args);
        QFETCH(QString, expected);
        // Formats the translated pattern with and without the language; the two must match, so
        // naming a left-to-right language adds nothing.
        const QString text = ::formatText(L(format, lang), args, lang);
        QCOMPARE(text, ::formatText(L(format, lang), args));
        QVERIFY(!holdsDirectionControls(text));
        if (!expected.isEmpty())
            QCOMPARE(text, expected);
        // Only string arguments go through Bidi::name and Bidi::figure; for integer arguments
        // get_if returns null and they are skipped.
        for (const FormatArg& arg : args) {
            if (const auto* s = std::get_if<QString>(&arg)) {
                QCOMPARE(Bidi::name(*s, lang), *s);
                QCOMPARE(Bidi::figure(*s, lang), *s);
            }
        }
        // Bidi::join must return the items with the separator exactly as given, with no isolate
        // around either item.
        QCOMPARE(Bidi::join({ "192.0.2.2", "58 ms" }, " · ", lang), QStringLiteral("192.0.2.2 · 58 ms"));
    }

    // The Arabic texts differ from the plain substitution only by their isolates, which the
    // clipboard drops; isolates are never doubled nor put around nothing.
    void isolatesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        const Lang ar = Lang::ar;
        // plain is the text with every direction control removed: here, the translation with the
        // figures substituted as they are.
        QTest::newRow("two figures") << LFIn(ar, QStringLiteral("%@ de %@"), QStringLiteral("1 GB"),
            QStringLiteral("2 GB")) << QStringLiteral("1 GB من 2 GB");
        QTest::newRow("percent") << LFIn(ar, QStringLiteral("%ld%% em uso"), 7) << QStringLiteral("7% قيد الاستخدام");
        QTest::newRow("positional") << LFIn(ar, QStringLiteral("O processador está acima de %ld%% há %ld min."), 90, 5)
                                    << QStringLiteral("المعالج أعلى من 90% منذ 5 دقيقة.");
        // Bidi::name applied to its own output; whatever it adds, removing the controls must give
        // back the bare "a b".
        QTest::newRow("already isolated")
            << Bidi::name(Bidi::name(QStringLiteral("a b"), ar), ar) << QStringLiteral("a b");
        // A joined list used as an argument can nest isolates one level deep, which the depth
        // check below allows.
        QTest::newRow("joined list as an argument") << LFIn(ar, QStringLiteral("Carga média %@"),
            Bidi::join({ "1", "2" }, " · ", ar)) << QStringLiteral("متوسط الحمل 1 · 2");
    }
    void isolatesOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        // Removing the controls must give exactly the expected plain text, so that nothing but
        // controls was added.
        QCOMPARE(Bidi::plain(text), plain);
        // depth counts the isolates open at each character; most records the deepest nesting seen.
        int depth = 0;
        int most = 0;
        for (const QChar c : text) {
            // U+2066 to U+2068 open an isolate (left-to-right, right-to-left and first-strong) and
            // U+2069 closes one; a close with nothing open fails at once.
            if (c.unicode() >= 0x2066 && c.unicode() <= 0x2068)
                most = std::max(most, ++depth);
            else if (c.unicode() == 0x2069)
                QVERIFY(--depth >= 0);
        }
        // Every isolate that was opened must be closed by the end of the text.
        QCOMPARE(depth, 0);
        // At most two levels deep: an isolate inside an isolate, never more.
        QVERIFY(most <= 2);
        // No first-strong or left-to-right isolate may be opened and closed again with nothing
        // between.
        QVERIFY(!text.contains(QStringLiteral("\u2068\u2069")) && !text.contains(QStringLiteral("\u2066\u2069")));
    }

    // The direction a label lays a text out in.
    void paragraph_data()
    {
        QTest::addColumn<QString>("text");
        // layout is the interface direction passed in, and expected is the direction the paragraph
        // should take.
        QTest::addColumn<Qt::LayoutDirection>("layout");
        QTest::addColumn<Qt::LayoutDirection>("expected");
        const auto rtl = Qt::RightToLeft;
        const auto ltr = Qt::LeftToRight;
        // In a right-to-left interface, a mixed text stays right-to-left even when it starts with
        // a Latin word or a digit.
        QTest::newRow("latin word first") << QStringLiteral("Xcode والمحاكيات") << rtl << rtl;
        QTest::newRow("digit first") << QStringLiteral("3 عناصر") << rtl << rtl;
        QTest::newRow("path first") << L(QStringLiteral("~/Library/Logs e DiagnosticReports"), Lang::ar) << rtl << rtl;
        QTest::newRow("joined figure") << QStringLiteral("↓ ") + Bidi::figure(QStringLiteral("1 MB/s"), Lang::ar) << rtl
                                       << rtl;
        // A text with no right-to-left letter is laid out left-to-right even in a right-to-left
        // interface, and so is an empty text.
        QTest::newRow("figure alone") << QStringLiteral("6.9 GB") << rtl << ltr;
        QTest::newRow("path alone") << QStringLiteral("~/Library/Saved Application State") << rtl << ltr;
        QTest::newRow("empty") << QString() << rtl << ltr;
        // In a left-to-right interface an Arabic-only text turns right-to-left, while a mixed text
        // led by Latin stays left-to-right.
        QTest::newRow("arabic in a left-to-right interface") << QStringLiteral("صوري") << ltr << rtl;
        QTest::newRow("latin first in a left-to-right interface") << QStringLiteral("Xcode والمحاكيات") << ltr << ltr;
    }
    void paragraph()
    {
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, layout);
        QFETCH(Qt::LayoutDirection, expected);
        QCOMPARE(Bidi::paragraph(text, layout), expected);
    }

    // Only words that start like a path are isolated; words joined by a slash are not.
    void isolatePaths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // f opens a first-strong isolate (U+2068) and p closes it (U+2069).
        const QString f = QStringLiteral("\u2068");
        const QString p = QStringLiteral("\u2069");
        QTest::newRow("in brackets") << "أدوات (~/.cache)"
                                     << "أدوات (" + f + "~/.cache" + p + ")";
        // The full stop after the path stays outside the isolate, so it keeps the sentence's
        // direction.
        QTest::newRow("full stop stays out") << "في ~/Downloads."
                                             << "في " + f + "~/Downloads" + p + ".";
        QTest::newRow("extensions") << ".dmg و .pkg" << f + ".dmg" + p + " و " + f + ".pkg" + p;
        QTest::newRow("absolute") << "في /Library/Caches"
                                  << "في " + f + "/Library/Caches" + p;
        // Words with a slash inside but not at their start are left alone, as are an ellipsis and
        // a format placeholder.
        QTest::newRow("words with a slash") << "npm/Gradle و Dropbox/Creative"
                                            << "npm/Gradle و Dropbox/Creative";
        QTest::newRow("ellipsis") << "Spotify…"
                                  << "Spotify…";
        QTest::newRow("placeholder") << "%@ في"
                                     << "%@ في";
    }
    void isolatePaths()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Bidi::isolatePaths(text), expected);
    }
};

// Supplies main for this test object, in the GUI variant, where tst_cleaner uses the core one.
HALCYRA_TEST_MAIN_GUI(BidiTest)
#include "tst_bidi.moc"
