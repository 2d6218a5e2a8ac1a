#include "design/overlays/Dialogs.h"

#include "core/L.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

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

// The warning style's symbol, in the warning colour, sharp on the screens the box may open on.
void dressAsWarning(QMessageBox* box)
{
    constexpr double size = 34;
    const double scale = std::max(1.0, qApp->devicePixelRatio());
    const QImage symbol = Symbols::image(Symbols::name("exclamationmark.triangle.fill"), size, DS::Weight::regular,
        DS::warning(), scale, box->isRightToLeft());
    box->setIconPixmap(QPixmap::fromImage(symbol));
}

void whenClosed(QMessageBox* box, std::function<void()> closed)
{
    if (closed)
        QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] { closed(); });
}

// Adds L("Cancelar") beside the box's `action`, makes one of them the default, and opens the
// box; `confirmed` runs only for `action`.
QMessageBox* askFirst(QMessageBox* box, QPushButton* action, bool actionIsDefault, std::function<void()> confirmed,
    std::function<void()> closed)
{
    QPushButton* cancel = box->addButton(L("Cancelar"), QMessageBox::RejectRole);
    box->setDefaultButton(actionIsDefault ? action : cancel);
    box->setEscapeButton(cancel);
    if (confirmed) {
        QObject::connect(
            box, &QMessageBox::buttonClicked, box, [action, confirmed = std::move(confirmed)](QAbstractButton* button) {
                if (button == action)
                    confirmed();
            });
    }
    whenClosed(box, std::move(closed));
    box->open();
    return box;
}

// A box whose `action` destroys, drawn in the danger colour.
QMessageBox* destructiveBox(
    QWidget* page, const QString& title, const QString& message, const QString& action, QPushButton** destroy)
{
    QMessageBox* box = makeBox(page, title, message);
    *destroy = box->addButton(action, QMessageBox::DestructiveRole);
    QPalette danger = (*destroy)->palette();
    danger.setColor(QPalette::ButtonText, DS::danger());
    (*destroy)->setPalette(danger);
    return box;
}

} // namespace

QString alertHead(const QString& text, int lines, int characters)
{
    QString head = text;
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head.at(i) == u'\n' && ++breaks == lines) {
            head.truncate(i);
            break;
        }
    }
    if (head.size() > characters)
        head.truncate(head.at(characters - 1).isHighSurrogate() ? characters - 1 : characters);
    return head.size() == text.size() ? text : head + QStringLiteral("…");
}

void setAlertText(QMessageBox* alert, const QString& text)
{
    const QString head = alertHead(text);
    alert->setText(head);
    // Qt's details show the whole text as plain text in a view of their own that scrolls.
    alert->setDetailedText(head == text ? QString() : text);
}

QMessageBox* messageAlert(QWidget* parent, const QString& text, std::function<void()> closed)
{
    QMessageBox* box = makeBox(parent, QString(), {});
    setAlertText(box, text);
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
    QPushButton* destroy = nullptr;
    QMessageBox* box = destructiveBox(page, title, message, action, &destroy);
    // Return must never destroy anything by accident.
    return askFirst(box, destroy, false, std::move(confirmed), std::move(closed));
}

QMessageBox* warnDestructive(QWidget* page, const QString& title, const QString& message, const QString& action,
    std::function<void()> confirmed, std::function<void()> closed)
{
    QPushButton* destroy = nullptr;
    QMessageBox* box = destructiveBox(page, title, message, action, &destroy);
    dressAsWarning(box);
    // The warning itself is what stops an accident here, as the system's own question before
    // emptying the Trash does: its action is the default.
    return askFirst(box, destroy, true, std::move(confirmed), std::move(closed));
}

QMessageBox* confirm(QWidget* page, const QString& title, const QString& message, const QString& action,
    std::function<void()> confirmed, std::function<void()> closed)
{
    QMessageBox* box = makeBox(page, title, message);
    QPushButton* go = box->addButton(action, QMessageBox::AcceptRole);
    return askFirst(box, go, true, std::move(confirmed), std::move(closed));
}

} // namespace Dialogs
