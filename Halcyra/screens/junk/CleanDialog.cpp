/*
 * Composes the junk cleaning confirmation's title and message and opens it through the shared
 * destructive dialog, routing its confirm button to the store.
 */
#include "screens/junk/CleanDialog.h"

#include "core/AppState.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/overlays/Dialogs.h"

#include <QPointer>

namespace CleanDialog {

QString title(qint64 selectedTotal)
{
    return LF("Limpar %@?", Fmt::bytes(selectedTotal));
}

QString cleanMessage(bool trashWillEmpty, bool closeAppsSentence)
{
    // Each text key stays one literal, whole, as the text tables hold it.
    // clang-format off
    QString message = closeAppsSentence
        ? L("Caches e logs são apagados (os apps recriam o que precisarem). Instaladores e Archives vão para a Lixeira. Feche os apps abertos para um resultado melhor.")
        : L("Caches e logs são apagados (os apps recriam o que precisarem). Instaladores e Archives vão para a Lixeira.");
    // clang-format on
    if (trashWillEmpty)
        message += u' ' + L("A Lixeira será esvaziada definitivamente.");
    return message;
}

QMessageBox* ask(QWidget* page, AppState& st, bool closeAppsSentence, std::function<void()> closed)
{
    // The store is watched, so a confirm after the store has been destroyed cleans nothing.
    const QPointer<AppState> store(&st);
    return Dialogs::confirmDestructive(
        page, title(st.junkSelectedTotal()), cleanMessage(st.trashWillEmpty(), closeAppsSentence), L("Limpar"),
        [store] {
            if (store)
                store->cleanJunk();
        },
        std::move(closed));
}

} // namespace CleanDialog
