#pragma once

#include <QWidget>

class AppState;

// The card under the header of the overview and junk pages while the app lacks Full Disk
// Access: what is missing, a button that opens the system's privacy pane and one that
// restarts the app so a new grant takes effect. It follows the store's access figure and,
// while access is granted, is hidden and takes no space in its page's layout. The store
// must outlive the banner. Main thread.
class FDABanner : public QWidget {
    Q_OBJECT

public:
    explicit FDABanner(AppState& st, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void follow();

    AppState& m_st;
};
