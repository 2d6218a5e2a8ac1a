#pragma once

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class Spinner;
class StyledButton;

// One breadcrumb of the disk-space page: a folder's name as plain text (an "&" in it is an
// ampersand, never a keyboard mnemonic), shortened in the middle when the row is short of
// room; semibold in the text colour for the folder shown, regular and muted for the others.
class CrumbButton : public QAbstractButton {
    Q_OBJECT

public:
    CrumbButton(const QString& folder, bool current, QWidget* parent = nullptr);

    [[nodiscard]] const QString& folder() const { return m_folder; }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] bool current() const { return m_current; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_folder;
    QString m_name;
    bool m_current;
};

// The navigation row of the disk-space page: the back button (dimmed while there is no way
// back), the breadcrumbs of the folder shown, and at the trailing end the folder's total, its
// count of children and, while sizes are still coming, a small progress indicator. The page
// feeds it; it reports the back button and the crumbs. Main thread.
class SpaceNav : public QWidget {
    Q_OBJECT

public:
    explicit SpaceNav(QWidget* parent = nullptr);

    // The folder shown, and whether there is a way back.
    void showFolder(const QString& current, bool canGoBack);
    void showTotals(qint64 total, qsizetype count, bool loading);

    [[nodiscard]] StyledButton* backButton() const { return m_back; }
    [[nodiscard]] QList<CrumbButton*> crumbs() const { return m_crumbs; }
    [[nodiscard]] QLabel* totalLabel() const { return m_total; }
    [[nodiscard]] QLabel* countLabel() const { return m_count; }
    [[nodiscard]] Spinner* spinner() const { return m_spinner; }

    static constexpr double backOpacity = 0.4;

signals:
    void backClicked();
    void crumbClicked(const QString& folder);

private:
    QHBoxLayout* m_row = nullptr;
    StyledButton* m_back = nullptr;
    QWidget* m_trail = nullptr; // the crumbs and their separators
    QHBoxLayout* m_trailLayout = nullptr;
    QList<CrumbButton*> m_crumbs;
    QString m_current;
    QLabel* m_total = nullptr;
    QLabel* m_count = nullptr;
    Spinner* m_spinner = nullptr;
};
