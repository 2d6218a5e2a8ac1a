/*
 * Builds the "tokens" gallery entries: a swatch grid of the DS colour getters, and weight samples
 * for DS::font and DS::mono. It also shows surface cards at two radii, a surface with a nebula
 * clipped inside, and one card frozen at three points of its Appear entrance.
 */
#include "tests/design/Gallery.h"

#include "design/components/Labels.h"
#include "design/dress/Appear.h"
#include "design/dress/Surface.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "design/visuals/Nebula.h"

#include <QPainter>
#include <QVBoxLayout>

namespace Gallery {

namespace {

// Pairs a printed name with a pointer to a DS getter that returns a const QColor reference.
struct Token {
    const char* name;
    const QColor& (*color)();
};

// Twelve tokens, which swatches lays out as two rows of six.
const Token tokens[] = {
    { "bg", DS::bg },
    { "surface", DS::surface },
    { "elevated", DS::elevated },
    { "border", DS::border },
    { "primary", DS::primary },
    { "primaryDeep", DS::primaryDeep },
    { "glow", DS::glow },
    { "text", DS::text },
    { "muted", DS::muted },
    { "success", DS::success },
    { "warning", DS::warning },
    { "danger", DS::danger },
};

void swatches(QPainter& p, const QRectF&)
{
    p.setRenderHint(QPainter::Antialiasing);
    int i = 0;
    for (const Token& t : tokens) {
        // Cells are 96 x 76 on a 104 x 84 pitch, six per row. For example, i = 7 lands at (104,
        // 84), and the last cell ends at 5 * 104 + 96 = 616 by 84 + 76 = 160, the canvas size.
        const QRectF cell(double(i % 6) * 104, double(i / 6) * 84, 96, 76);
        p.setPen(QPen(DS::border(), 1));
        p.setBrush(t.color());
        // The top 52 pixels of the cell hold the rounded swatch. The name is drawn from 54 down.
        p.drawPath(Shapes::continuousRect(cell.adjusted(0, 0, 0, -24), 10));
        p.setPen(DS::text());
        p.setFont(DS::font(11, DS::Weight::semibold));
        p.drawText(cell.adjusted(0, 54, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(t.name));
        ++i;
    }
}

void typeSamples(QPainter& p, const QRectF&)
{
    const struct {
        const char* name;
        DS::Weight weight;
    } weights[] = { { "regular", DS::Weight::regular }, { "medium", DS::Weight::medium },
        { "semibold", DS::Weight::semibold }, { "bold", DS::Weight::bold }, { "heavy", DS::Weight::heavy } };
    // Each weight takes a 26-pixel line, with the sans sample at x 0 and the mono sample at x 330
    // beside it.
    double y = 0;
    for (const auto& w : weights) {
        p.setPen(DS::text());
        p.setFont(DS::font(15, w.weight));
        p.drawText(QPointF(0, y + 18), QStringLiteral("Limpeza %1 — Inter 15").arg(QLatin1String(w.name)));
        p.setPen(DS::primary());
        p.setFont(DS::mono(15, w.weight));
        p.drawText(QPointF(330, y + 18), QStringLiteral("12.4 GB  87%  %1").arg(QLatin1String(w.name)));
        y += 26;
    }
}

// A padded card with a title and a line of text inside.
QWidget* card(double radius, const QString& title, const QString& line)
{
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(6);
    column->addWidget(Labels::make(title, DS::font(15, DS::Weight::semibold), DS::text()));
    column->addWidget(Labels::make(line, DS::font(12), DS::muted()));
    // The surface is applied after the labels are added, using the given radius.
    DS::surface(w, radius);
    return w;
}

QWidget* entrance(double progress, bool rtl)
{
    QWidget* w = card(DS::radius, text("Painel", rtl), QStringLiteral("appear %1").arg(progress));
    // Progress is then set by hand, so each shot captures one fixed frame of the entrance instead
    // of a running animation.
    Appear* a = DS::appear(w, 0);
    a->setProperty("keep", true);
    a->setProgress(progress);
    return w;
}

} // namespace

QList<Shot> tokenShots()
{
    const QString t = QStringLiteral("tokens");
    QList<Shot> shots;
    shots << Shot { t, QStringLiteral("colour tokens"), [](bool) { return new Canvas(QSize(616, 160), swatches); } };
    shots << Shot { t, QStringLiteral("type faces and weights"),
        [](bool) { return new Canvas(QSize(620, 130), typeSamples); } };
    shots << Shot { t, QStringLiteral("surface radius 14"),
        [](bool rtl) { return card(DS::radius, text("Limpeza", rtl), QStringLiteral("surface()")); }, QSize(320, 90),
        {}, false, 40 };
    shots << Shot { t, QStringLiteral("surface radius 20"),
        [](bool rtl) { return card(20, text("Arquivos grandes", rtl), QStringLiteral("surface(20)")); }, QSize(320, 90),
        {}, false, 40 };
    shots << Shot { t, QStringLiteral("surface with a nebula clipped inside"),
        [](bool rtl) {
            auto* w = new Canvas(QSize(320, 140), [](QPainter& p, const QRectF& r) {
                p.save();
                // The clip uses the same DS::radius shape as the surface, so the nebula stays
                // inside its rounded corners.
                p.setClipPath(Shapes::continuousRect(r, DS::radius));
                Nebula::paint(p, r, 0.8, Gallery::time, nullptr);
                p.restore();
            });
            // This shot looks the same in both directions.
            Q_UNUSED(rtl);
            DS::surface(w);
            return w;
        },
        {}, {}, false, 40 };
    shots << Shot { t, QStringLiteral("entrance at 0 (nothing shown)"), [](bool rtl) { return entrance(0, rtl); },
        QSize(240, 70), {}, true, 20 };
    shots << Shot { t, QStringLiteral("entrance at 0.5"), [](bool rtl) { return entrance(0.5, rtl); }, QSize(240, 70),
        {}, false, 20 };
    shots << Shot { t, QStringLiteral("entrance finished"), [](bool rtl) { return entrance(1, rtl); }, QSize(240, 70),
        {}, false, 20 };
    return shots;
}

} // namespace Gallery
