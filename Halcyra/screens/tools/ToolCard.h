#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CheckBox;
class QVariantAnimation;
class SignalLine;
struct MaintTask;

// The card of one maintenance routine: its symbol on a tile, a padlock when it asks for the
// administrator password, the check box that ticks it, its title and description, and a
// status row: the working line while it runs, "Concluído" once it succeeded, else "Pronto para
// executar". A ticked card wears an accent outline. Only the check box takes clicks. Drawn
// whole by `paint` but for the check box and the working line, which exists only while the
// routine runs. Main thread.
class ToolCard : public QWidget {
    Q_OBJECT

public:
    enum class Status { waiting, running, done };

    struct Look {
        QString symbol;
        QString title;
        QString detail;
        bool admin = false;
        bool ticked = false;
        Status status = Status::waiting;
        double statusOpacity = 1; // the status mark's fade after a change
    };

    ToolCard(const MaintTask& task, bool ticked, QWidget* parent = nullptr);

    [[nodiscard]] const QString& id() const { return m_id; }
    [[nodiscard]] const Look& look() const { return m_look; }
    [[nodiscard]] CheckBox* checkBox() const { return m_check; }
    // Null unless the routine runs.
    [[nodiscard]] SignalLine* signalLine() const { return m_line; }

    void setTicked(bool ticked);
    // A change that ends a run fades the new mark in.
    void setStatus(Status status);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    static void paint(QPainter& painter, const QRectF& frame, const Look& look, bool rightToLeft);
    // Where the parts sit within a card's frame, for `paint` and for the children.
    [[nodiscard]] static QRectF checkRect(const QRectF& frame, bool rightToLeft);
    [[nodiscard]] static QRectF statusRect(const QRectF& frame);

    static constexpr double padding = 16;
    static constexpr double tileSize = 32;
    static constexpr double statusHeight = 18;
    static constexpr double fadeSeconds = 0.35;

signals:
    // The check box was tapped: the card's new ticked state.
    void tickTapped(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    QString m_id;
    Look m_look;
    CheckBox* m_check;
    SignalLine* m_line = nullptr;
    QPointer<QVariantAnimation> m_fade;
};
