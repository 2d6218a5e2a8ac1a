#include "screens/startup/StartupView.h"

#include "core/AppState.h"
#include "core/L.h"
#include "design/components/ButtonStyle.h"
#include "design/components/PageHeader.h"
#include "design/components/StyledButton.h"
#include "design/dress/Appear.h"
#include "design/dress/Surface.h"
#include "design/overlays/Dialogs.h"
#include "platform/StartupFolders.h"
#include "platform/Workspace.h"
#include "screens/PageScroll.h"
#include "screens/startup/AgentRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>

StartupView::StartupView(AppState& st, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
    , m_live(this, [this] { m_st.loadAgents(); }, {})
{
    auto* buttons = new QWidget(this);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    m_loginItems = new StyledButton(L("Itens de início do macOS"), ButtonStyle::ghostSmall, buttons);
    connect(m_loginItems, &QAbstractButton::clicked, this, [] {
        if (const auto pane = Platform::loginItemsPane())
            Platform::openUrl(*pane);
    });
    m_refresh = new StyledButton(L("Atualizar"), ButtonStyle::ghostSmall, buttons);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_st.loadAgents(); });
    buttonRow->addWidget(m_loginItems, 0, Qt::AlignVCenter);
    buttonRow->addWidget(m_refresh, 0, Qt::AlignVCenter);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_header = new PageHeader(
        L("Inicialização"), L("O que roda"), L("quando o Mac liga."), subText(m_st.agents().size()), buttons, this);
    page->addWidget(m_header);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 0, 32, 24);
    column->setSpacing(0);
    m_card = new QWidget(content);
    auto* inside = new QVBoxLayout(m_card);
    inside->setContentsMargins(0, 0, 0, 0);
    const QPointer<StartupView> self(this);
    m_rows = new AgentRows(
        [self](const AgentItem& item) {
            if (self)
                self->askToRemove(item);
        },
        m_card);
    inside->addWidget(m_rows);
    DS::surface(m_card);
    column->addWidget(m_card);
    column->addStretch(1);
    m_scroll = PageScroll::make(content, this);
    page->addWidget(m_scroll, 1);
    // The entrance plays on the view rather than on the card: the card is as tall as all its
    // rows, and the entrance draws what it moves into one picture per frame.
    DS::appear(m_scroll, 0.1);

    connect(&m_st, &AppState::agentsChanged, this, &StartupView::sync);
    sync();
}

QString StartupView::subText(qsizetype count)
{
    // A text key stays one literal, whole, as the text tables hold it.
    // clang-format off
    return LF("%ld agentes e serviços em segundo plano. Remova o que você não usa para iniciar mais rápido.", count);
    // clang-format on
}

QString StartupView::dialogMessage(const std::optional<AgentItem>& item)
{
    if (!item || item->userOwned)
        return L("O agente para agora e não volta no próximo login.");
    return L("Item do sistema: vai pedir sua senha de administrador.");
}

void StartupView::sync()
{
    m_header->subLabel()->setText(subText(m_st.agents().size()));
    m_rows->setItems(m_st.agents());
}

QMessageBox* StartupView::dialog() const
{
    return m_dialog;
}

void StartupView::askToRemove(const AgentItem& item)
{
    // One question at a time; the dialog is window-modal, so this is a guard, not a path.
    if (m_dialog)
        return;
    m_pending = item;
    const QPointer<StartupView> self(this);
    m_dialog = Dialogs::confirmDestructive(
        this, LF("Desativar “%@”?", item.label), dialogMessage(m_pending), L("Desativar e mover para a Lixeira"),
        [self] {
            if (self)
                self->confirmed();
        },
        [self] {
            if (self)
                self->m_pending.reset();
        });
}

void StartupView::confirmed()
{
    // The item asked about may have been let go since the question opened: then nothing goes.
    if (const std::optional<AgentItem> item = std::exchange(m_pending, std::nullopt))
        m_st.removeAgent(*item);
}
