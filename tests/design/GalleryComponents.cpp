/*
 * Builds the gallery entries for small components and for the symbol set. Each Shot pairs the
 * group name with a caption and a factory lambda. The lambda takes the right-to-left flag and
 * returns a newly built widget, optionally followed by two sizes, a flag and a number. Work inside
 * a factory, such as writing the test file for the file icons, runs each time that factory is
 * called, not when the list is assembled. symbolShots adds one entry that lays out every name
 * Symbols::names returns.
 */
#include "tests/design/Gallery.h"

#include "tests/support/TestEnv.h"

#include "design/components/ActionBar.h"
#include "design/components/CheckBox.h"
#include "design/components/Chip.h"
#include "design/components/FileIcon.h"
#include "design/components/IconTile.h"
#include "design/components/RevealButton.h"
#include "design/components/RowDivider.h"
#include "design/components/StatTile.h"
#include "design/dress/ScrollBarStyle.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QDir>
#include <QGridLayout>
#include <QPainter>

namespace Gallery {

QList<Shot> componentShots()
{
    // One group name shared by every shot in this list, so they all file under the same heading.
    const QString t = QStringLiteral("components");
    QList<Shot> shots;
    // The four boxes cover every combination of the two constructor flags, in the order the
    // caption names them: (false, false), (false, true), (true, false), (true, true).
    shots << Shot { t, QStringLiteral("check boxes: off, mixed, on, on and mixed"), [](bool) {
                       return row({ new CheckBox(false, false), new CheckBox(false, true), new CheckBox(true, false),
                           new CheckBox(true, true) });
                   } };
    // Here the size goes in the fifth field rather than the fourth, as in the other shots whose
    // caption speaks of a size.
    shots << Shot { t, QStringLiteral("check box size"), [](bool) { return new CheckBox(true); }, {}, QSize(16, 16) };
    // The tiles mix the default size with explicit sizes and tint colours from DS, so one shot
    // shows both the size and the colour arguments.
    shots << Shot { t, QStringLiteral("icon tiles 28 and 56, tinted"), [](bool) {
                       return row({ new IconTile(Symbols::name("trash.fill")),
                           new IconTile(Symbols::name("lock.shield"), 30, DS::warning()),
                           new IconTile(Symbols::name("memorychip"), 56),
                           new IconTile(Symbols::name("thermometer.high"), 56, DS::danger()),
                           new IconTile(Symbols::name("battery.100.bolt"), 28, DS::success()),
                           new IconTile(Symbols::name("arrow.forward"), 28, DS::muted()) });
                   } };
    shots << Shot { t, QStringLiteral("icon tile size 56"),
        [](bool) { return new IconTile(Symbols::name("sparkles"), 56); }, {}, QSize(56, 56) };
    // All three tiles are pinned to the same 150-pixel width. That leaves the third tile's long
    // label and long value with less room than their text needs.
    shots << Shot { t, QStringLiteral("stat tiles: plain, accent, truncated"), [](bool rtl) {
                       auto* a = new StatTile(text("Arquivos grandes", rtl), QStringLiteral("1.2 GB"));
                       auto* b = new StatTile(text("Limpeza", rtl), QStringLiteral("348 MB"), true);
                       auto* c = new StatTile(QStringLiteral("A label far too long for its tile to hold"),
                           QStringLiteral("123 456 789 012 345 678"));
                       a->setFixedWidth(150);
                       b->setFixedWidth(150);
                       c->setFixedWidth(150);
                       return row({ a, b, c });
                   } };
    // The trailing 8 is passed to row as a second argument after the widget list.
    shots << Shot { t, QStringLiteral("chips"), [](bool rtl) {
                       return row({ new Chip(text("Apps", rtl)), new Chip(QStringLiteral("USER"), DS::primary()),
                                      new Chip(QStringLiteral("ADMIN"), DS::warning()),
                                      new Chip(QStringLiteral("FAILED"), DS::danger()) },
                           8);
                   } };
    // The fourth field gives the divider a 300 x 1 frame, matching its one-line shape.
    shots << Shot { t, QStringLiteral("row divider"), [](bool) { return new RowDivider; }, QSize(300, 1) };
    shots << Shot { t, QStringLiteral("file icons and reveal button"), [](bool) {
                       // Writes notes.txt with the content "x" under the test home, so the file
                       // icons and the reveal button point at a real file. missing.pdf is never
                       // written here.
                       const QString file = TestEnv::writeFile(TestEnv::home() + QStringLiteral("/notes.txt"), "x");
                       return row({ new FileIcon(TestEnv::home()), new FileIcon(file), new FileIcon(file, 32),
                           new FileIcon(TestEnv::home() + QStringLiteral("/missing.pdf")), new RevealButton(file) });
                   } };
    shots << Shot { t, QStringLiteral("action bar with a secondary action"),
        [](bool rtl) {
            // This bar passes a no-op lambda as its fourth argument. The next shot passes nullptr
            // there and true in place of false, which gives the two cases its caption contrasts.
            return new ActionBar(
                text("Selecionado", rtl), QStringLiteral("2.4 GB"), text("Mostrar no Finder", rtl), [] {},
                text("Limpar", rtl), false, [] {});
        },
        QSize(760, 70), {}, false, 28 };
    shots << Shot { t, QStringLiteral("action bar disabled, secondary title without action"),
        [](bool rtl) {
            return new ActionBar(text("Selecionado", rtl), QStringLiteral("0 bytes"), text("Mostrar no Finder", rtl),
                nullptr, text("Limpar", rtl), true, [] {});
        },
        QSize(760, 70), {}, false, 28 };
    // Each bar over a strip of card fill, so the capsule shows on what it lies over.
    shots << Shot { t, QStringLiteral("scroll bars: at rest, under the pointer, dragged; horizontal"), [](bool rtl) {
                       // Three vertical bars sit in 40-wide strips placed 50 apart, at x = 0, 50
                       // and 100. The horizontal strip then starts at x = 150 and is 86 wide,
                       // ending at 236, the canvas width.
                       return new Canvas(QSize(236, 140), [rtl](QPainter& p, const QRectF&) {
                           using Look = ScrollBarStyle::Look;
                           const int e = ScrollBarStyle::extent;
                           int x = 0;
                           for (const Look look : { Look::rest, Look::hovered, Look::dragged }) {
                               p.fillRect(QRect(x, 0, 40, 140), DS::surface());
                               // The bar hugs the right edge of its strip, or the left edge when
                               // rtl is set. For example, the strip at x = 50 puts the bar at 90 -
                               // e.
                               const QRect bar(rtl ? x : x + 40 - e, 0, e, 140);
                               // The thumb rectangle spans y 30 to 90 inside the 140-tall bar.
                               ScrollBarStyle::paint(p, bar, QRect(bar.left(), 30, e, 60), Qt::Vertical, look, rtl);
                               x += 50;
                           }
                           p.fillRect(QRect(x, 0, 86, 140), DS::surface());
                           const QRect bar(x, 140 - e, 86, e);
                           ScrollBarStyle::paint(
                               p, bar, QRect(x + 10, bar.top(), 40, e), Qt::Horizontal, Look::rest, rtl);
                       });
                   } };
    return shots;
}

QList<Shot> symbolShots()
{
    QList<Shot> shots;
    // The grid has 15 columns. Index i goes to row i / 15 and column i % 15, so the 16th name (i =
    // 15) starts row 1 at column 0.
    shots << Shot { QStringLiteral("symbols"), QStringLiteral("every mapped symbol as an icon tile"), [](bool) {
                       auto* w = new QWidget;
                       auto* grid = new QGridLayout(w);
                       grid->setContentsMargins(0, 0, 0, 0);
                       grid->setSpacing(8);
                       const QStringList names = Symbols::names();
                       for (qsizetype i = 0; i < names.size(); ++i)
                           grid->addWidget(new IconTile(names[i], 36), int(i / 15), int(i % 15));
                       return w;
                   } };
    return shots;
}

} // namespace Gallery
