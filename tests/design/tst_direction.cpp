#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "design/components/Labels.h"
#include "design/dress/DirectionStyle.h"
#include "design/paint/TextDraw.h"
#include "design/theme/DS.h"

#include <QCommonStyle>
#include <QLabel>
#include <QPainter>

#include <memory>

namespace {

// The style under DirectionStyle: keeps how it was last asked to draw a text.
class Recording : public QCommonStyle {
public:
    void drawItemText(QPainter*, const QRect&, int flags, const QPalette&, bool, const QString& text,
        QPalette::ColorRole) const override
    {
        lastFlags = flags;
        lastText = text;
    }
    mutable int lastFlags = 0;
    mutable QString lastText;
};

// A widget whose text the style draws, as a button's is.
class Painted : public QWidget {
public:
    Painted(const QStyle& style, int flags, const QString& text)
        : m_style(style)
        , m_flags(flags)
        , m_text(text)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_style.drawItemText(&p, rect(), m_flags, palette(), true, m_text);
    }

private:
    const QStyle& m_style;
    int m_flags;
    QString m_text;
};

Qt::Alignment horizontal(int flags)
{
    return Qt::Alignment(flags) & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
}

} // namespace

class DirectionTest : public QObject {
    Q_OBJECT

private slots:
    // A plain label and a painted line of text take the paragraph direction and the side a
    // reader of the interface expects, whatever the text's first letter.
    void labels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("layout");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("side");
        const auto rtl = Qt::RightToLeft;
        const auto ltr = Qt::LeftToRight;
        const int leading = Qt::AlignLeading | Qt::AlignVCenter;
        const int right = Qt::AlignRight;
        const int left = Qt::AlignLeft;
        QTest::newRow("latin word first") << QStringLiteral("Xcode والمحاكيات") << rtl << leading << rtl << right;
        QTest::newRow("digit first") << QStringLiteral("3 عناصر") << rtl << leading << rtl << right;
        QTest::newRow("path first") << L(QStringLiteral("~/Library/Logs e DiagnosticReports"), Lang::ar) << rtl
                                    << leading << rtl << right;
        QTest::newRow("figure first") << LFIn(Lang::ar, QStringLiteral("%@ liberados"), QStringLiteral("12.35 GB"))
                                      << rtl << leading << rtl << right;
        QTest::newRow("figure alone") << QStringLiteral("270.55 GB") << rtl << leading << ltr << right;
        QTest::newRow("path alone") << QStringLiteral("~/Library/Saved Application State") << rtl << leading << ltr
                                    << right;
        QTest::newRow("trailing figure") << QStringLiteral("6.9 GB") << rtl << int(Qt::AlignTrailing | Qt::AlignVCenter)
                                         << ltr << left;
        QTest::newRow("centred") << QStringLiteral("Xcode والمحاكيات") << rtl << int(Qt::AlignCenter) << rtl
                                 << int(Qt::AlignHCenter);
        QTest::newRow("absolute left") << QStringLiteral("Xcode والمحاكيات") << rtl
                                       << int(Qt::AlignLeft | Qt::AlignAbsolute) << rtl << left;
        // A left-to-right interface keeps Qt's own choice: each text in its script's direction.
        QTest::newRow("left to right") << QStringLiteral("Xcode e simuladores") << ltr << leading << ltr << left;
        QTest::newRow("arabic in a left-to-right interface")
            << QStringLiteral("صوري") << ltr << leading << rtl << right;
    }
    void labels()
    {
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, layout);
        QFETCH(int, alignment);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, side);

        auto* recording = new Recording;
        DirectionStyle style(recording);
        std::unique_ptr<QLabel> label(Labels::make(text, DS::font(13), DS::text()));
        label->setStyle(&style);
        label->setLayoutDirection(layout);
        label->setAlignment(Qt::Alignment(alignment));
        label->resize(400, 30);
        std::ignore = label->grab();
        QCOMPARE(recording->lastText, text);
        const int force = direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
        QCOMPARE(recording->lastFlags & (Qt::TextForceRightToLeft | Qt::TextForceLeftToRight), force);
        QCOMPARE(horizontal(recording->lastFlags), Qt::Alignment(side));

        const QTextOption option = TextDraw::option(text, Qt::Alignment(alignment), layout);
        QCOMPARE(option.textDirection(), direction);
        // In a left-to-right interface a painted text keeps to the layout's leading side, as
        // it always did; Qt's label follows the text there.
        if (layout == Qt::RightToLeft)
            QCOMPARE(horizontal(int(option.alignment())), Qt::Alignment(side));
    }

    // Texts the style draws for other widgets (buttons, check boxes) keep their alignment
    // and take the paragraph direction; a left-to-right interface passes them on untouched.
    void otherWidgets_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("layout");
        QTest::addColumn<int>("added");
        QTest::newRow("right to left") << Qt::RightToLeft << int(Qt::TextForceRightToLeft);
        QTest::newRow("left to right") << Qt::LeftToRight << 0;
    }
    void otherWidgets()
    {
        QFETCH(Qt::LayoutDirection, layout);
        QFETCH(int, added);
        auto* recording = new Recording;
        DirectionStyle style(recording);
        const int flags = Qt::AlignHCenter | Qt::AlignVCenter;
        Painted widget(style, flags, QStringLiteral("Xcode والمحاكيات"));
        widget.setLayoutDirection(layout);
        widget.resize(100, 20);
        std::ignore = widget.grab();
        QCOMPARE(recording->lastFlags, flags | added);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(DirectionTest)
#include "tst_direction.moc"
