/*
 * Lays out the disk tab as a vertical stack of cards. The internal-disk and activity cards are
 * built once in the constructor, and refresh rewrites their texts, bar, chip and graph from the
 * telemetry snapshot. The external-volumes card comes and goes: showVolumes deletes and rebuilds
 * it whenever the volume list changes, and always appends it last. Volume listing is gated by
 * m_volumesDue, which only a snapshot change sets, so the other telemetry signals refresh the
 * texts without listing the volumes again.
 */
#include "monitor/MonDisk.h"

#include "core/Bidi.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/Chip.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/CapacityBar.h"
#include "monitor/KV.h"
#include "monitor/LegendDot.h"
#include "monitor/MonCard.h"
#include "monitor/MonColor.h"
#include "monitor/TimeGraph.h"
#include "monitor/WrapLabel.h"
#include "telemetry/SystemMonitor.h"
#include "telemetry/TFmt.h"
#include "telemetry/Telemetry.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int spacing = 14;

QColor faintAccent()
{
    return Color::withOpacity(DS::primary(), 0.35);
}

} // namespace

MonDisk::MonDisk(Telemetry& tel, double window, QWidget* parent)
    : MonTabView(tel, window, parent)
{
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(spacing);
    buildInternal();
    buildActivity();
    m_stack->addWidget(m_internal);
    m_stack->addWidget(m_activity);

    // Marks the volumes due before scheduling, so the refresh that follows a new snapshot lists
    // them again.
    connect(&tel, &Telemetry::snapChanged, this, [this] {
        m_volumesDue = true;
        schedule();
    });
    for (const auto change :
        { &Telemetry::readHChanged, &Telemetry::writeHChanged, &Telemetry::smartChanged, &Telemetry::diskModelChanged })
        follow(change);
    // m_volumesDue starts true, so this first refresh also lists the volumes.
    refresh();
}

void MonDisk::buildInternal()
{
    // Empty strings rather than nullopt: the header reserves its headline and caption from the
    // start, so refresh filling them never changes their presence and never refits the header's
    // height.
    m_internal
        = new MonCard(L("Disco interno"), Symbols::name("internaldrive"), MonColor::read(), QString(), QString(), this);
    m_bar = new CapacityBar(m_internal);
    m_internal->add(m_bar);
    auto* row = new QHBoxLayout;
    m_used = new LegendDot(DS::primary(), QString(), m_internal);
    m_purgeable = new LegendDot(faintAccent(), QString(), m_internal);
    m_smart = new Chip(QString(), DS::muted(), m_internal);
    row->addWidget(m_used);
    row->addWidget(m_purgeable);
    row->addStretch(1);
    row->addWidget(m_smart);
    m_internal->add(row);
    m_internal->add(new WrapLabel(
        L("Espaço purgável é ocupado por caches e cópias do iCloud que o macOS apaga sozinho quando precisa."),
        DS::font(10), DS::muted(), m_internal));
}

void MonDisk::buildActivity()
{
    m_activity = new MonCard(L("Atividade do disco"), Symbols::name("arrow.left.arrow.right"), MonColor::write(),
        QString(), QString(), this);
    m_graph = new TimeGraph({}, window(), std::nullopt, m_activity);
    m_graph->setFixedHeight(100);
    m_activity->add(m_graph);
}

void MonDisk::refresh()
{
    const Telemetry& t = tel();
    const CoreSnap& s = t.snap();
    m_internal->setTitle(t.diskModel().value_or(L("Disco interno")));
    m_internal->setValue(Fmt::bytes(s.disk.free));
    m_internal->setSub(LF("livres de %@", Fmt::bytes(s.disk.total)));
    m_bar->setDisk(s.disk);
    m_used->setText(LF("Em uso %@", Fmt::bytes(s.disk.used())));
    m_purgeable->setText(LF("Purgável %@", Fmt::bytes(s.disk.purgeable)));
    const Smart smart = smartText(t.smart());
    m_smart->setText(Bidi::join({ QStringLiteral("S.M.A.R.T."), smart.text }, QStringLiteral(" · ")));
    m_smart->setColor(smart.color);

    m_activity->setValue(TFmt::rate(s.read + s.write));
    m_activity->setSub(LF("Leitura %@ · Escrita %@", TFmt::rate(s.read), TFmt::rate(s.write)));
    m_graph->setSeries({ { t.readH(), MonColor::read() }, { t.writeH(), MonColor::write() } });

    if (m_volumesDue) {
        m_volumesDue = false;
        showVolumes(SystemMonitor::externalVolumes());
    }
}

void MonDisk::showVolumes(const QList<VolumeInfo>& volumes)
{
    // Nothing to do when the list is unchanged and the card's existence already matches it; on a
    // first call with no volumes, m_external is null and the list is empty, so it returns at once.
    if (volumes == m_volumes && (m_external != nullptr) == !volumes.isEmpty())
        return;
    m_volumes = volumes;
    // Any change rebuilds the card whole; deleting the widget also takes it out of m_stack.
    delete m_external;
    m_external = nullptr;
    if (volumes.isEmpty())
        return;
    m_external = new MonCard(
        L("Discos externos"), Symbols::name("externaldrive"), DS::primary(), std::nullopt, std::nullopt, this);
    for (const VolumeInfo& volume : volumes)
        m_external->add(
            new KV(volume.name, Bidi::figure(Fmt::bytes(volume.free)) + u' ' + L("livres"), DS::text(), m_external));
    // Appended, so it always sits below the activity card.
    m_stack->addWidget(m_external);
}

void MonDisk::windowChanged()
{
    m_graph->setWindow(window());
}

MonDisk::Smart MonDisk::smartText(const std::optional<QString>& status)
{
    if (!status)
        return { QStringLiteral("…"), DS::muted() };
    // Compared in lower case, so "Verified" and "VERIFIED" both match.
    const QString lower = status->toLower();
    if (lower == QLatin1String("verified"))
        return { L("Verificado"), DS::success() };
    if (lower == QLatin1String("failing"))
        return { L("Falhando: faça backup"), DS::danger() };
    if (lower.contains(QLatin1String("not supported")))
        return { L("Não informado"), DS::muted() };
    // Any other status is shown as given but lower-cased, in the warning colour.
    return { lower, DS::warning() };
}
