// Every page's header in the main window at its smallest size, 1080 × 700, in the language
// LANGUAGE names (CTest runs it in all nine): each line of its texts fits the rectangle it is
// set in, at scale 1 and 2, and the title block and the controls beside it stay within the
// page, side by side. A page in the state that shows the most controls counts too (the rescan
// buttons after a scan).
#include "tests/support/LocalProbes.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/L.h"
#include "design/components/PageHeader.h"
#include "screens/RootView.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTextLayout>

#include <memory>

namespace {

// The widths of the lines `label` sets its text in, at its width, measured on a device of
// `scale` pixels a point.
QList<double> lineWidths(const QLabel* label, double scale)
{
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDevicePixelRatio(scale);
    QTextLayout layout(label->text(), label->font(), &device);
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    QList<double> widths;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        widths << line.naturalTextWidth();
    }
    layout.endLayout();
    return widths;
}

QRect inWindow(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint()), widget->size());
}

} // namespace

class HeadersTest : public QObject {
    Q_OBJECT

    AppState m_state;
    std::unique_ptr<RootView> m_view;

private slots:
    void initTestCase()
    {
        // The monitor page runs the app's own engine.
        LocalProbes::keep();
        m_view = std::make_unique<RootView>(m_state);
        m_view->resize(1080, 700);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanupTestCase() { m_view.reset(); }

    void fits_data()
    {
        QTest::addColumn<AppSection>("section");
        QTest::addColumn<bool>("scanned");
        for (const AppSection section : AppSections::allCases)
            QTest::newRow(qPrintable(AppSections::rawValue(section))) << section << false;
        QTest::newRow("junk after a scan") << AppSection::junk << true;
        QTest::newRow("large files after a scan") << AppSection::large << true;
    }
    void fits()
    {
        QFETCH(AppSection, section);
        QFETCH(bool, scanned);
        m_state.setJunkScanned(scanned);
        if (scanned && section == AppSection::large) {
            const QString big = TestEnv::writeFile(TestEnv::home() + QStringLiteral("/Films/trip.mov"), "x");
            QVERIFY(QFile::resize(big, 900'000'000));
            m_state.setLargeMin(100'000'000);
            m_state.scanLarge();
            QTRY_VERIFY_WITH_TIMEOUT(m_state.largeScanned() && !m_state.largeScanning(), 20000);
            QVERIFY(!m_state.largeFiles().isEmpty());
        }
        m_state.setSection(section);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget* page = m_view->page();
        QVERIFY(page);
        auto* header = page->findChild<PageHeader*>();
        QVERIFY(header);
        QVERIFY(header->isVisible());
        const QRect column = inWindow(m_view->pageHost(), m_view.get());
        const QRect room = inWindow(header, m_view.get()).intersected(column);

        // Each text's lines within its rectangle, and the rectangle within the page.
        for (const QLabel* label : header->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QRect box = inWindow(label, m_view.get());
            QVERIFY2(room.contains(box), qPrintable(label->text() + QStringLiteral(" lies outside the page")));
            for (const double scale : { 1.0, 2.0 }) {
                const QList<double> widths = lineWidths(label, scale);
                const QFontMetricsF metrics(label->font());
                QVERIFY2(widths.size() * metrics.height() <= label->contentsRect().height() + 1,
                    qPrintable(label->text() + QStringLiteral(": more lines than room")));
                for (const double width : widths) {
                    QVERIFY2(width <= label->contentsRect().width() + 0.5,
                        qPrintable(QStringLiteral("%1 at scale %2: a line of %3 in %4")
                                       .arg(label->text())
                                       .arg(scale)
                                       .arg(width)
                                       .arg(label->contentsRect().width())));
                }
            }
        }

        // The controls whole, within the page and clear of the title block.
        const QRect block = inWindow(header->titleBlock(), m_view.get());
        if (QWidget* trailing = header->trailing(); trailing && trailing->isVisible()) {
            const QRect controls = inWindow(trailing, m_view.get());
            QVERIFY(room.contains(controls));
            QVERIFY(!controls.intersects(block));
            for (const QAbstractButton* button : trailing->findChildren<QAbstractButton*>()) {
                if (button->isVisible())
                    QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            }
        }
    }
};

HALCYRA_TEST_MAIN_WIDGETS(HeadersTest)
#include "tst_headers.moc"
