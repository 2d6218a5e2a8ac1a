/*
 * Builds the app-wide look and installs it. apply sets a two-layer style, the palette from
 * palette(), the bundled fonts with a 13-point application font, a Qt translator named by
 * qtTranslation for the interface language, the layout direction, and the icon from windowIcon().
 * palette turns the design tokens into a QPalette. qtTranslation maps a language to the base name
 * of Qt's translation file. windowIcon draws the orbit mark at three sizes.
 */
#include "screens/AppLook.h"

#include "design/dress/DirectionStyle.h"
#include "design/dress/ScrollBarStyle.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/visuals/OrbitMark.h"

#include <QApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QTranslator>

namespace AppLook {

QPalette palette()
{
    QPalette p;
    // Sets one colour for a role in all three groups, so a window keeps its colours when it is
    // inactive or disabled.
    const auto both = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::Active, role, color);
        p.setColor(QPalette::Inactive, role, color);
        p.setColor(QPalette::Disabled, role, color);
    };
    both(QPalette::Window, DS::bg());
    both(QPalette::Base, DS::surface());
    both(QPalette::AlternateBase, DS::elevated());
    both(QPalette::Button, DS::elevated());
    both(QPalette::ToolTipBase, DS::elevated());
    both(QPalette::ToolTipText, DS::text());
    both(QPalette::Light, DS::border().lighter(150));
    both(QPalette::Midlight, DS::border().lighter(120));
    both(QPalette::Mid, DS::border());
    both(QPalette::Dark, DS::bg().darker(150));
    both(QPalette::Shadow, Color::black(1));
    both(QPalette::Highlight, DS::primaryDeep());
    both(QPalette::HighlightedText, DS::text());
    both(QPalette::Link, DS::primary());
    both(QPalette::LinkVisited, DS::glow());
    both(QPalette::PlaceholderText, DS::muted());
    // Only the text roles differ by group: active and inactive text uses the text colour, and
    // disabled text uses the muted colour at 60% opacity.
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText }) {
        p.setColor(QPalette::Active, role, DS::text());
        p.setColor(QPalette::Inactive, role, DS::text());
        p.setColor(QPalette::Disabled, role, Color::withOpacity(DS::muted(), 0.6));
    }
    return p;
}

QString qtTranslation(Lang lang)
{
    // English returns empty, and apply reads that as no translator to load. A value outside the
    // listed languages does the same.
    switch (lang) {
    case Lang::pt:
        return QStringLiteral("qtbase_pt_BR");
    case Lang::zh:
        return QStringLiteral("qtbase_zh_CN");
    case Lang::en:
        return {};
    case Lang::es:
        return QStringLiteral("qtbase_es");
    case Lang::it:
        return QStringLiteral("qtbase_it");
    case Lang::fr:
        return QStringLiteral("qtbase_fr");
    case Lang::de:
        return QStringLiteral("qtbase_de");
    case Lang::ja:
        return QStringLiteral("qtbase_ja");
    case Lang::ar:
        return QStringLiteral("qtbase_ar");
    }
    return {};
}

QIcon windowIcon()
{
    QIcon icon;
    // Each pass adds a pixmap, so the icon holds 32, 64 and 128 pixel versions for the window
    // manager to choose from.
    for (const int side : { 32, 64, 128 }) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // A newly made QImage's pixels are uninitialised, so the image is cleared to transparent
        // before the mark is drawn.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        OrbitMark::draw(p, QRectF(0, 0, side, side), OrbitMark::Style { double(side), false, false, false }, 0);
        // The painter is ended before the image is converted, so all drawing is done when the
        // pixmap is taken.
        p.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void apply(QApplication& app)
{
    // The design's scroll bars, and every label's text in the interface's reading direction.
    QApplication::setStyle(new DirectionStyle(new ScrollBarStyle));
    QApplication::setPalette(palette());
    // The bundled faces are loaded before DS::font is asked for the application font.
    DS::loadFonts();
    QApplication::setFont(DS::font(13));
    const QString translation = qtTranslation(appLang());
    if (!translation.isEmpty()) {
        // Parented to the application, so a loaded translator lives as long as the application
        // does. One that fails to load from Qt's translation directory is deleted, and Qt's own
        // texts stay untranslated.
        auto* translator = new QTranslator(&app);
        if (translator->load(translation, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    QGuiApplication::setLayoutDirection(appLayoutDirection());
    QGuiApplication::setWindowIcon(windowIcon());
}

} // namespace AppLook
