/*
 * Maps each AppSection to the name and the symbol the sidebar shows for it. Two switches do this,
 * one case per section in each. Names go through L, and symbols go through Symbols::name.
 */
#include "screens/SectionLook.h"

#include "core/L.h"
#include "design/theme/Symbols.h"

namespace SectionLook {

QString label(AppSection section)
{
    switch (section) {
    case AppSection::overview:
        return L("Painel");
    case AppSection::monitor:
        return L("Monitor");
    case AppSection::junk:
        return L("Limpeza");
    case AppSection::large:
        return L("Arquivos grandes");
    case AppSection::uninstaller:
        return L("Apps");
    case AppSection::orbitMap:
        return L("Espaço");
    case AppSection::startup:
        return L("Inicialização");
    case AppSection::maintenance:
        return L("Ferramentas");
    }
    // A value that matches no case falls through to an empty string. A new section therefore needs
    // a case here and one in icon(), or its row shows no name or no symbol.
    return {};
}

QString icon(AppSection section)
{
    switch (section) {
    case AppSection::overview:
        return Symbols::name("square.grid.2x2");
    case AppSection::monitor:
        return Symbols::name("waveform.path.ecg");
    case AppSection::junk:
        return Symbols::name("wand.and.stars");
    case AppSection::large:
        return Symbols::name("doc.on.doc");
    case AppSection::uninstaller:
        return Symbols::name("app.badge");
    case AppSection::orbitMap:
        return Symbols::name("rectangle.split.3x3");
    case AppSection::startup:
        return Symbols::name("power");
    case AppSection::maintenance:
        return Symbols::name("slider.horizontal.3");
    }
    // As in label(), a value that matches no case yields an empty symbol name.
    return {};
}

} // namespace SectionLook
