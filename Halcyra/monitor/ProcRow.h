#pragma once

#include "telemetry/ProcInfo.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class StyledButton;

// One row of the processes table: the process's symbol (a terminal for a user's process, a
// pair of gears for root's), its name over "PID 42" (with " · sistema" for root), its
// processor use, its memory, and an "Encerrar" button at the trailing end when it may be
// quit. The row is a slot: the table keeps its rows and gives each the process now at its
// place, so the pointer's hover and the keyboard's focus stay where they were. A new process
// repaints the row; a new reading repaints only its own column. The button reports the
// process the row shows at the moment of the click. Names are drawn as plain text. GUI thread.
class ProcRow : public QWidget {
    Q_OBJECT

public:
    explicit ProcRow(QWidget* parent = nullptr);

    // Shows `process`; `quittable` shows the button.
    void setProcess(const ProcInfo& process, bool quittable);
    // The last row of the table ends `vPad` above the card's edge: the card's inset below it
    // is taken from its bottom padding.
    void setLast(bool last);
    [[nodiscard]] const ProcInfo& process() const { return m_process; }
    [[nodiscard]] bool quittable() const { return m_quittable; }
    [[nodiscard]] StyledButton* quitButton() const { return m_quit; }

    // "12.3%": one decimal and a point in every language.
    [[nodiscard]] static QString cpuText(double cpu);
    // The warning colour above 80 %, the text colour up to it.
    [[nodiscard]] static QColor cpuColor(double cpu);
    // "PID 42", and " · sistema" for root.
    [[nodiscard]] static QString pidText(const ProcInfo& process);
    // The symbol of the process: "gearshape.2" for root's, "terminal" for any other.
    [[nodiscard]] static QString symbol(const ProcInfo& process);

    // Where the columns lie on a row (or the titles' row) of `width`, left to right or right
    // to left: the icon, the name block, the processor and memory columns, the button's.
    struct Columns {
        QRectF icon;
        QRectF name;
        QRectF cpu;
        QRectF mem;
        QRectF action;
    };
    [[nodiscard]] static Columns columns(double width, double height, bool rightToLeft);

    // The row's height, the same for every row: the name block or the button, padded.
    [[nodiscard]] static int rowHeight();

    // Draws the row but the button into `frame`; with `dirty` (in the painter's coordinates)
    // only the parts that meet it.
    static void paint(
        QPainter& painter, const QRectF& frame, const ProcInfo& process, bool rightToLeft, const QRectF& dirty = {});

    [[nodiscard]] QSize sizeHint() const override;

    // The rows lie on the card's plain fill, `inset` inside its edge (clear of its rounded
    // corners); their content starts 16 points from the edge.
    static constexpr double inset = 5;
    static constexpr double hPad = 16 - inset;
    static constexpr double vPad = 7;
    static constexpr double spacing = 10;
    static constexpr double iconSide = 20;
    static constexpr double cpuWidth = 70;
    static constexpr double memWidth = 90;
    static constexpr double actionWidth = 90;

signals:
    // The user pressed "Encerrar" on this row: the process it showed then.
    void quitClicked(const ProcInfo& process);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeButton();
    // The row as it is laid out, from its top: a last row is the same row cut at its bottom.
    [[nodiscard]] QRectF laid() const;

    ProcInfo m_process;
    bool m_quittable = false;
    StyledButton* m_quit;
};
