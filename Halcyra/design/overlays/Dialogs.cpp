#include "screens/Dialogs.h"

#include "core/L.h"
#include "design/theme/DS.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace Dialogs {
namespace {

QMessageBox* makeBox(QWidget* parent, const QString& text, const QString& detail)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Halcyra"));
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    if (!detail.isEmpty()) {
        box->setInformativeText(detail);
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    return box;
}

void whenClosed(QMessageBox* box, std::function<void()> closed)
{
    if (closed)
        QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] { closed(); });
}

} // namespace

QMessageBox* messageAlert(QWidget* parent, const QString& text, std::function<void()> closed)
{
    QMessageBox* box = makeBox(parent, text, {});
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    whenClosed(box, std::move(closed));
    box->open();
    return box;
}

QMessageBox* confirmDestructive(QWidget* page, const QString& title, const QString& message, const QString& action,
    std::function<void()> confirmed, std::function<void()> closed)
{
    QMessageBox* box = makeBox(page, title, message);
    QPushButton* destroy = box->addButton(action, QMessageBox::DestructiveRole);
    QPalette look = destroy->palette();
    look.setColor(QPalette::ButtonText, DS::danger());
    destroy->setPalette(look);
    QPushButton* cancel = box->addButton(L("Cancelar"), QMessageBox::RejectRole);
    // Return must never destroy anything by accident.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    if (confirmed) {
        QObject::connect(box, &QMessageBox::buttonClicked, box,
            [destroy, confirmed = std::move(confirmed)](QAbstractButton* button) {
                if (button == destroy)
                    confirmed();
            });
    }
    whenClosed(box, std::move(closed));
    box->open();
    return box;
}

} // namespace Dialogs
