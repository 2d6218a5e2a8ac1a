// The monitor's kit: cards, rows, levels, and the texts of pressure levels, sensor groups
// and tabs.
#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/KV.h"
#include "monitor/LevelBar.h"
#include "monitor/MonCard.h"
#include "monitor/MonTab.h"
#include "monitor/PressureInfo.h"
#include "monitor/groupName.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QVBoxLayout>

#include <limits>

class MonKitTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a fraction and a bar width of 200 and expects LevelBar::fillWidth to return
    // the fill. An empty, negative or NaN fraction gets a 3-point stub rather than nothing. A half
    // gives 100. Anything at or above full, infinity included, is capped at the width.
    void levelFill_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("fill");
        QTest::newRow("empty: a stub") << 0.0 << 200.0 << 3.0;
        QTest::newRow("negative: a stub") << -0.4 << 200.0 << 3.0;
        // NaN fails every comparison, so this row pins that it is treated like an empty level
        // rather than passed through.
        QTest::newRow("not a number: a stub") << std::numeric_limits<double>::quiet_NaN() << 200.0 << 3.0;
        // 0.01 × 200 = 2 points, under the 3-point stub, so the stub is expected: a tiny level
        // never draws thinner than an empty one.
        QTest::newRow("below the stub") << 0.01 << 200.0 << 3.0;
        QTest::newRow("half") << 0.5 << 200.0 << 100.0;
        QTest::newRow("full") << 1.0 << 200.0 << 200.0;
        QTest::newRow("over full") << 1.7 << 200.0 << 200.0;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 200.0 << 200.0;
    }
    void levelFill()
    {
        QFETCH(double, fraction);
        QFETCH(double, width);
        QFETCH(double, fill);
        // QCOMPARE on doubles compares fuzzily, so a fill off only by rounding noise still passes.
        QCOMPARE(LevelBar::fillWidth(fraction, width), fill);
    }

    // The fill starts at the leading edge: the right one in a right-to-left language.
    void levelFromTheLeadingEdge()
    {
        // At 0.25 the fill covers 50 of the 200 points. From the left edge x=10 lies inside it and
        // x=190 outside; from the right edge the two swap.
        for (const bool rightToLeft : { false, true }) {
            QImage image(200, LevelBar::thickness, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            LevelBar::paint(p, QRectF(image.rect()), 0.25, Qt::red, rightToLeft);
            p.end();
            // Samples the vertical middle of the bar.
            const int y = LevelBar::thickness / 2;
            const int leading = rightToLeft ? 190 : 10;
            const int trailing = rightToLeft ? 10 : 190;
            QCOMPARE(QColor(image.pixel(leading, y)), QColor(Qt::red));
            // The trailing end only has to be far from the full red of the fill, so a transparent
            // background or a dim track both pass.
            QVERIFY(qRed(image.pixel(trailing, y)) < 40);
        }
    }

    void pressure_data()
    {
        QTest::addColumn<qint64>("level");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        // Levels fall into three bands: 1 or below (negatives included) is Normal in the success
        // colour, 2–3 is Atenção in warning, and 4 and up is Crítica in danger.
        QTest::newRow("0") << qint64(0) << QStringLiteral("Normal") << DS::success();
        QTest::newRow("1 normal") << qint64(1) << QStringLiteral("Normal") << DS::success();
        QTest::newRow("2 warning") << qint64(2) << QStringLiteral("Atenção") << DS::warning();
        QTest::newRow("3") << qint64(3) << QStringLiteral("Atenção") << DS::warning();
        QTest::newRow("4 critical") << qint64(4) << QStringLiteral("Crítica") << DS::danger();
        QTest::newRow("7") << qint64(7) << QStringLiteral("Crítica") << DS::danger();
        QTest::newRow("negative") << qint64(-3) << QStringLiteral("Normal") << DS::success();
    }
    void pressure()
    {
        QFETCH(qint64, level);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        const PressureInfo info = pressureInfo(level);
        // Compared against L(label), the localised form, so the row holds in any UI language.
        QCOMPARE(info.label, L(label));
        QCOMPARE(info.color, color);
    }

    void groups()
    {
        using G = SMC::Sensor::Group;
        const QList<QPair<G, const char*>> names { { G::cpu, "Processador" }, { G::gpu, "Gráficos" },
            { G::memory, "Memória" }, { G::ssd, "SSD" }, { G::battery, "Bateria" }, { G::ambient, "Ambiente" },
            { G::other, "Outros" } };
        // The count check fails when a group is added to allGroups without a name in this list.
        QCOMPARE(names.size(), qsizetype(SMC::Sensor::allGroups.size()));
        for (const auto& [group, name] : names)
            QCOMPARE(groupName(group), L(QString::fromUtf8(name)));
    }

    void tabs_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("isTab");
        // One row per tab, named by its raw value, so a failure reports which tab.
        for (const MonTab tab : MonTabs::allCases)
            QTest::newRow(qPrintable(MonTabs::rawValue(tab))) << MonTabs::rawValue(tab) << true;
        // The near misses must all be rejected: matching is exact, with no trimming, no case
        // folding and no acceptance of the shown title.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("a title, not a raw value") << QStringLiteral("Processos") << false;
        QTest::newRow("trailing space") << QStringLiteral("sensores ") << false;
        QTest::newRow("letter case") << QStringLiteral("Overview") << false;
    }
    void tabs()
    {
        QFETCH(QString, raw);
        QFETCH(bool, isTab);
        const std::optional<MonTab> tab = MonTabs::fromRaw(raw);
        QCOMPARE(tab.has_value(), isTab);
        if (tab) {
            // Each real tab needs a symbol that Symbols knows and a non-empty title.
            QVERIFY(Symbols::lookup(MonTabs::symbol(*tab)));
            QVERIFY(!MonTabs::title(*tab).isEmpty());
        }
    }

    // A long headline first shrinks to 60 %, and only then is cut; it never takes a second line.
    void cardHeadline_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("shrunk");
        // At 500 the value fits at full size. At 240 it fits only shrunk. At 150 even the 60 %
        // minimum is too wide, so it is also cut.
        QTest::newRow("room enough") << 500.0 << true << false;
        QTest::newRow("a little short") << 240.0 << true << true;
        QTest::newRow("far too short") << 150.0 << false << true;
    }
    void cardHeadline()
    {
        QFETCH(double, width);
        QFETCH(bool, whole);
        QFETCH(bool, shrunk);
        const QString value = QStringLiteral("↓ 123.4 MB/s");
        const MonCard::Header h = MonCard::header(width, QStringLiteral("Rede"), QStringLiteral("↑ 5 KB/s"), value);
        QCOMPARE(h.value.text == value, whole);
        QCOMPARE(h.value.scale < 1, shrunk);
        // The scale never drops below valueMinScale; once cut, it sits exactly at that minimum
        // with a trailing ellipsis.
        QVERIFY(h.value.scale >= MonCard::valueMinScale);
        if (!whole) {
            QCOMPARE(h.value.scale, MonCard::valueMinScale);
            QVERIFY(h.value.text.endsWith(u'…'));
        }
        // Tile, title, value and three spacings must fit in the given width, with half a point
        // allowed for rounding.
        QVERIFY(MonCard::tile + h.title.width + h.value.width + 3 * MonCard::headerSpacing <= width + 0.5);
    }

    void cardCaptionIsCutAtItsEnd()
    {
        const QString sub = QStringLiteral("Usuário 12% · Sistema 8% · and a great deal more to say");
        const MonCard::Header h = MonCard::header(200, QStringLiteral("Processador"), sub, std::nullopt);
        // The caption is cut, never shrunk: its scale stays 1, and without its ellipsis it is a
        // prefix of the original text.
        QVERIFY(h.sub.text.endsWith(u'…'));
        QVERIFY(sub.startsWith(h.sub.text.chopped(1)));
        QCOMPARE(h.sub.scale, 1.0);
    }

    void cardWithoutValueOrCaption()
    {
        QWidget host;
        auto* stack = new QVBoxLayout(&host);
        auto* card = new MonCard(QStringLiteral("Núcleos"), Symbols::name("cpu"));
        auto* content = new QWidget;
        content->setFixedHeight(40);
        card->add(content);
        stack->addWidget(card);
        host.resize(400, 200);
        host.show();
        // Flushes pending layout requests so the card has laid out its header before it is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const MonCard::Header h = card->header();
        QVERIFY(h.value.text.isEmpty() && h.sub.text.isEmpty());
        QCOMPARE(h.height, MonCard::tile); // the tile is the tallest part
        // Content starts below the padding, the header height rounded up, and the spacing; with no
        // value or caption that header is exactly one tile tall.
        QCOMPARE(content->mapTo(card, QPoint()).y(), int(MonCard::padding + std::ceil(h.height) + MonCard::spacing));
        // A caption that comes later makes the header taller.
        card->setSub(QStringLiteral("8 núcleos"));
        QVERIFY(card->header().height > h.height);
    }

    void keyValueRow()
    {
        const QString address = QStringLiteral("fe80:0000:0000:0000:1c2d:3e4f:5a6b:7c8d");
        KV row(QStringLiteral("IPv6"), address);
        // At 150 wide the 39-character address cannot fit, so it is cut in the middle and keeps
        // both its head and its tail.
        row.resize(150, row.sizeHint().height());
        row.show();
        const QString shown = row.shownValue();
        QVERIFY(shown.contains(u'…'));
        QVERIFY(shown.startsWith(QStringLiteral("fe8")));
        QVERIFY(shown.endsWith(QStringLiteral("c8d")));
        // Copying gives the whole value, whatever the row shows.
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 10, row.height() / 2));
        QVERIFY(row.selected());
        QApplication::clipboard()->clear();
        QTest::keySequence(&row, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), address);
        // Wide enough, the whole value shows.
        row.resize(row.sizeHint());
        QCOMPARE(row.shownValue(), address);
        // An Arabic value joined from figures is copied without its direction isolates.
        row.setValue(
            LFIn(Lang::ar, QStringLiteral("Usuário %@ · Sistema %@"), QStringLiteral("33%"), QStringLiteral("9%")));
        // U+2068 (first strong isolate) shows that LFIn wrapped the substituted figures in
        // direction isolates.
        QVERIFY(row.value().contains(QChar(0x2068)));
        QApplication::clipboard()->clear();
        row.copy();
        // The copied text must match the plain Arabic string, so the isolates are stripped on
        // copy.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("المستخدم 33% · النظام 9%"));
        // The value is plain text: markup shows as written.
        row.setValue(QStringLiteral("<b>Café</b> & Wi-Fi"));
        row.resize(row.sizeHint());
        QCOMPARE(row.shownValue(), QStringLiteral("<b>Café</b> & Wi-Fi"));
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MonKitTest)
#include "tst_monkit.moc"
