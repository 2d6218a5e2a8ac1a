/*
 * Builds the "overlays" gallery entries. These are a BusyOverlay over a mock page, a
 * CelebrationView at several elapsed times and amounts, and the FDABanner driven by an AppState
 * access flag. Each helper that needs randomness seeds a fresh QRandomGenerator with the shared
 * seed, so every build draws the same sequence.
 */
#include "tests/design/Gallery.h"

#include "core/AppState.h"
#include "design/components/Labels.h"
#include "design/overlays/BusyOverlay.h"
#include "design/overlays/CelebrationView.h"
#include "design/overlays/FDABanner.h"
#include "design/theme/DS.h"
#include "design/visuals/AppBackground.h"

#include <QRandomGenerator>
#include <QVBoxLayout>

namespace Gallery {

namespace {

// Decimal gigabytes, used only for the first celebration stage.
constexpr qint64 gigabytes = 1'000'000'000;

// A window's content: the backdrop with a page header's worth of text on it.
QWidget* page(QSize size, bool rtl)
{
    auto* w = new QWidget;
    w->setFixedSize(size);
    // Seeded afresh on each call, so the backdrop comes out the same every time.
    QRandomGenerator random(seed);
    new AppBackground(random, w);
    // The background is found again through findChild because the new expression's result is not
    // kept. It is then stretched over the whole fixed-size page.
    w->findChild<AppBackground*>()->setGeometry(QRect(QPoint(), size));
    QLabel* title = Labels::make(text("Limpeza", rtl), DS::font(34, DS::Weight::bold), DS::text(), w);
    title->setGeometry(32, 34, size.width() - 64, 44);
    return w;
}

QWidget* celebration(qint64 freed, qint64 trashed, double elapsed)
{
    QRandomGenerator random(seed);
    // The last argument is a no-op callback.
    auto* view = new CelebrationView(random, freed, trashed, [] {});
    // Freezes the animation at a given number of seconds, which the stage table below sets from 0
    // to 4.
    view->setElapsed(elapsed);
    return view;
}

// The banner between two lines of a page, for the store's access figure.
QWidget* bannerInPage(bool granted, bool rtl)
{
    auto* w = new QWidget;
    w->setFixedWidth(960);
    // AppState is parented to w, so it lives as long as the page that holds the banner built from
    // it.
    auto* st = new AppState(w);
    st->setFda(granted);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Labels::make(text("Limpeza", rtl), DS::font(20, DS::Weight::bold), DS::text(), w));
    column->addWidget(new FDABanner(*st, w));
    column->addWidget(Labels::make(text("Arquivos grandes", rtl), DS::font(14), DS::muted(), w));
    return w;
}

} // namespace

QList<Shot> overlayShots()
{
    const QString t = QStringLiteral("overlays");
    QList<Shot> shots;
    shots << Shot { t, QStringLiteral("busy overlay over a page"),
        [](bool rtl) {
            QWidget* w = page(QSize(900, 560), rtl);
            new BusyOverlay(w);
            return w;
        },
        {}, {}, false, 0 };
    const QSize window(900, 600);
    // Each row gives the caption, the freed and trashed byte counts, and the elapsed seconds of
    // one celebration frame. The end-state rows zero one amount at a time.
    const struct {
        const char* name;
        qint64 freed, trashed;
        double elapsed;
    } stages[] = {
        { "celebration at its start: only the sky", 3 * gigabytes, 0, 0 },
        { "celebration 0.25 s in: springing up", 3'400'000'000, 1'200'000'000, 0.25 },
        { "celebration 0.7 s in: the amount rolling", 3'400'000'000, 1'200'000'000, 0.7 },
        { "celebration at its end: freed and trashed", 3'400'000'000, 1'200'000'000, 4 },
        { "celebration at its end: only trashed", 0, 820'000'000, 4 },
        { "celebration at its end: only freed", 512'000'000, 0, 4 },
    };
    for (const auto& s : stages) {
        // Each stage is captured by value, so every lambda keeps its own row after the loop ends.
        // All stages use the same 900 x 600 frame.
        shots << Shot { t, QString::fromUtf8(s.name), [s](bool) { return celebration(s.freed, s.trashed, s.elapsed); },
            window, {}, false, 0 };
    }
    shots << Shot { t, QStringLiteral("access banner without Full Disk Access"),
        [](bool rtl) { return bannerInPage(false, rtl); } };
    shots << Shot { t, QStringLiteral("access banner with Full Disk Access: no space"),
        [](bool rtl) { return bannerInPage(true, rtl); } };
    return shots;
}

} // namespace Gallery
