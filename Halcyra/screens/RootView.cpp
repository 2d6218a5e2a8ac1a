#include "screens/RootView.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "design/overlays/Dialogs.h"
#include "design/visuals/AppBackground.h"
#include "screens/CrossFade.h"
#include "screens/Pages.h"
#include "screens/Sidebar.h"

#include "platform/LargeBlocks.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

RootView::RootView(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    m_background = new AppBackground(this);
    m_content = new QWidget(this);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new Sidebar(state, m_content);
    row->addWidget(m_sidebar);
    m_pageHost = new QWidget(m_content);
    auto* pageLayout = new QVBoxLayout(m_pageHost);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pageHost, 1);

    connect(&state, &AppState::sectionChanged, this, &RootView::switchPage);
    connect(&state, &AppState::busyChanged, this, &RootView::syncBusy);
    connect(&state, &AppState::celebrateChanged, this, &RootView::syncCelebration);
    connect(&state, &AppState::messageChanged, this, &RootView::syncAlert);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState appState) {
        if (appState == Qt::ApplicationActive)
            m_state.setFda(FS::hasFullDiskAccess());
    });

    switchPage();
    syncBusy();
    syncCelebration();
}

RootView::~RootView()
{
    // The fades go with the window, after this part of it: their ends must not reach it.
    for (CrossFade* fade : findChildren<CrossFade*>())
        disconnect(fade, nullptr, this, nullptr);
}

AppSection RootView::sec(const AppState& state)
{
    return state.section().value_or(AppSection::overview);
}

void RootView::switchPage()
{
    const AppSection next = sec(m_state);
    if (m_page && next == m_shown)
        return;
    QPixmap before;
    if (m_page) {
        if (m_pageHost->isVisible())
            before = picture(m_pageHost, m_pagePicture);
        // Hidden at once, so whatever the page keeps live stops now; deleted later, because
        // the switch may come from a click inside the old page itself.
        m_pageHost->layout()->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_shown = next;
    m_page = Pages::make(next, m_state, m_pageHost);
    m_pageHost->layout()->addWidget(m_page);
    // On screen at once (a layout would show it only on the next turn of the event loop), so
    // that the page starts what it keeps live within the switch.
    m_page->show();
    if (!before.isNull()) {
        // The picture is kept for switches that follow at once, and let go with the fade: an
        // open window does not hold a page's worth of pixels for nothing.
        CrossFade* fade = CrossFade::start(m_pageHost, before);
        connect(fade, &QObject::destroyed, this, [this] {
            if (!CrossFade::over(m_pageHost)) {
                m_pagePicture = QPixmap();
                // The old page is gone by now too: what it held goes back to the system, not
                // only to the allocator, which would keep it resident for good.
                QThreadPool::globalInstance()->start([] { Platform::returnFreeMemory(); });
            }
        });
    }
}

QPixmap RootView::picture(QWidget* room, QPixmap& buffer)
{
    // One buffer for changes that follow each other: a fresh picture of the room's size each
    // time costs more in fresh memory than in drawing.
    const double scale = room->devicePixelRatioF();
    const QSize size = (QSizeF(room->size()) * scale).toSize();
    if (buffer.size() != size || buffer.devicePixelRatio() != scale) {
        buffer = QPixmap(size);
        buffer.setDevicePixelRatio(scale);
    }
    buffer.fill(Qt::transparent);
    room->render(&buffer, QPoint(), QRegion(), QWidget::DrawChildren);
    return buffer;
}

void RootView::fadeFrom(const QPixmap& before, double seconds)
{
    if (before.isNull())
        return;
    // As with the pages: the picture lives as long as the fade.
    CrossFade* fade = CrossFade::start(this, before, seconds);
    connect(fade, &QObject::destroyed, this, [this] {
        if (!CrossFade::over(this))
            m_windowPicture = QPixmap();
    });
}

void RootView::syncBusy()
{
    const bool busy = m_state.busy();
    if (busy == bool(m_busy))
        return;
    const QPixmap before = isVisible() ? picture(this, m_windowPicture) : QPixmap();
    if (busy) {
        m_busy = Pages::busyOverlay(this);
        m_busy->setGeometry(rect());
        m_busy->show();
    } else {
        m_busy->hide();
        m_busy->deleteLater();
        m_busy = nullptr;
    }
    stackLayers();
    fadeFrom(before, CrossFade::duration);
}

void RootView::syncCelebration()
{
    const auto celebrate = m_state.celebrate();
    if (celebrate == m_celebrated && bool(m_celebration) == bool(celebrate))
        return;
    m_celebrated = celebrate;
    const QPixmap before = isVisible() ? picture(this, m_windowPicture) : QPixmap();
    if (m_celebration) {
        m_celebration->hide();
        m_celebration->deleteLater();
        m_celebration = nullptr;
    }
    if (celebrate) {
        m_celebration = Pages::celebration(
            celebrate->freed, celebrate->trashed, [this] { m_state.setCelebrate(std::nullopt); }, this);
        m_celebration->setGeometry(rect());
        m_celebration->show();
    }
    stackLayers();
    // It comes with the busy overlay's fade; it goes with a slower one of its own.
    fadeFrom(before, celebrate ? CrossFade::duration : celebrationFadeOut);
}

void RootView::stackLayers()
{
    // Back to front: background, sidebar and page, busy overlay, celebration, a fade.
    m_background->lower();
    if (m_busy)
        m_busy->raise();
    if (m_celebration)
        m_celebration->raise();
    if (CrossFade* fade = CrossFade::over(this))
        fade->raise();
}

void RootView::syncAlert()
{
    const auto message = m_state.message();
    if (!message) {
        if (m_alert)
            m_alert->close();
        return;
    }
    // A message set while the window is not on screen shows once it is.
    if (!isVisible())
        return;
    if (m_alert) {
        Dialogs::setAlertText(m_alert, *message);
        return;
    }
    m_alert = Dialogs::messageAlert(window(), *message, [this] {
        m_alert = nullptr;
        if (m_state.message())
            m_state.setMessage(std::nullopt);
    });
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* layer : { static_cast<QWidget*>(m_background), m_content, m_busy.data(), m_celebration.data() }) {
        if (layer)
            layer->setGeometry(rect());
    }
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &RootView::syncAlert);
}
