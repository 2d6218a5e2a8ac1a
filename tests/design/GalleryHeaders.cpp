/*
 * Builds the "headers" gallery entries: eyebrow labels, page headers with and without a sub-line
 * and trailing controls, and StyledButton in four ButtonStyle variants, shown plain, pressed and
 * dimmed. Two helpers in an anonymous namespace build the button rows that several shots share.
 */
#include "tests/design/Gallery.h"

#include "design/components/ButtonStyle.h"
#include "design/components/Eyebrow.h"
#include "design/components/PageHeader.h"
#include "design/components/StyledButton.h"

#include <QHBoxLayout>

namespace Gallery {

namespace {

// Creates one StyledButton per style, in the fixed order the caption lists, each parented to the
// row and spaced 16 apart. The pressed flag is applied to each button, so one helper serves both
// the plain and the pressed shot.
QWidget* buttons(bool pressed, bool rtl)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    const QString label = text("Limpar", rtl);
    for (const ButtonStyle& style :
        { ButtonStyle::zelvo, ButtonStyle::zelvoSmall, ButtonStyle::ghost, ButtonStyle::ghostSmall }) {
        auto* b = new StyledButton(label, style, row);
        b->showPressed(pressed);
        layout->addWidget(b);
    }
    return row;
}

// The pair of small buttons, ghostSmall then zelvoSmall, is handed to PageHeader as its last
// argument to stand for header controls.
QWidget* trailingControls(bool rtl)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new StyledButton(text("Mostrar no Finder", rtl), ButtonStyle::ghostSmall, row));
    layout->addWidget(new StyledButton(text("Limpar", rtl), ButtonStyle::zelvoSmall, row));
    return row;
}

} // namespace

QList<Shot> headerShots()
{
    const QString t = QStringLiteral("headers");
    QList<Shot> shots;
    shots << Shot { t, QStringLiteral("eyebrow"), [](bool rtl) { return new Eyebrow(text("Limpeza", rtl)); } };
    // A fixed literal that does not go through text, so the same characters appear whatever the
    // direction flag.
    shots << Shot { t, QStringLiteral("eyebrow with German sharp s and Turkish i"),
        [](bool) { return new Eyebrow(QStringLiteral("Straße · istanbul")); } };
    shots << Shot { t, QStringLiteral("page header without sub-line"),
        [](bool rtl) {
            return new PageHeader(text("Monitor", rtl), text("Cada sinal do seu Mac,", rtl), text("ao vivo.", rtl));
        },
        QSize(900, 170), {}, false, 0 };
    // The sub-line is the same sentence twice, joined by a space, to make it long. A 250-high
    // frame is used here against 170 for the header without a sub-line.
    shots << Shot { t, QStringLiteral("page header with a long sub-line and controls"),
        [](bool rtl) {
            return new PageHeader(text("Limpeza", rtl), text("Cada sinal do seu Mac,", rtl), text("ao vivo.", rtl),
                text("Processador, memória, sensores, energia, rede e disco, atualizados a cada 2 segundos.", rtl)
                    + QLatin1Char(' ')
                    + text(
                        "Processador, memória, sensores, energia, rede e disco, atualizados a cada 2 segundos.", rtl),
                trailingControls(rtl));
        },
        QSize(900, 250), {}, false, 0 };
    shots << Shot { t, QStringLiteral("buttons: zelvo, zelvoSmall, ghost, ghostSmall"),
        [](bool rtl) { return buttons(false, rtl); }, {}, {}, false, 28 };
    shots << Shot { t, QStringLiteral("buttons pressed"), [](bool rtl) { return buttons(true, rtl); }, {}, {}, false,
        28 };
    shots << Shot { t, QStringLiteral("main button dimmed to 40 %"),
        [](bool rtl) {
            auto* b = new StyledButton(text("Limpar", rtl), ButtonStyle::zelvo);
            b->setOpacity(0.4);
            // The cast makes the lambda return QWidget*, the same type the other factories return,
            // rather than StyledButton*.
            return static_cast<QWidget*>(b);
        },
        {}, {}, false, 28 };
    return shots;
}

} // namespace Gallery
