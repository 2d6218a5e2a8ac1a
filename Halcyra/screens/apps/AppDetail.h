#pragma once

#include <QWidget>

class AppState;
class Chip;
class ElidedLabel;
class FileIcon;
class JunkItemsModel;
class PaintedList;
class SignalLine;

// The uninstaller's detail pane, in one of three forms: with no app chosen (or the chosen one
// gone from the list), a prompt to pick one; while the chosen app's leftovers are searched,
// its header over a working wave; then its header over its files, the bundle first, each
// with a box that ticks it in the store. It shows what the store holds after every change
// (`sync`). The store must outlive it. Main thread.
class AppDetail : public QWidget {
    Q_OBJECT

public:
    enum class Form { empty, loading, files };

    explicit AppDetail(AppState& st, QWidget* parent = nullptr);

    void sync();

    [[nodiscard]] Form form() const { return m_form; }
    [[nodiscard]] ElidedLabel* nameLabel() const { return m_name; }
    [[nodiscard]] ElidedLabel* bundleLabel() const { return m_bundle; }
    [[nodiscard]] Chip* versionChip() const { return m_version; }
    [[nodiscard]] PaintedList* files() const { return m_files; }
    [[nodiscard]] JunkItemsModel* filesModel() const { return m_filesModel; }

private:
    QWidget* makeEmpty();
    QWidget* makeHeader();
    QWidget* makeLoading();

    AppState& m_st;
    Form m_form = Form::empty;
    QWidget* m_empty = nullptr;
    QWidget* m_chosen = nullptr; // the header and what is under it
    FileIcon* m_icon = nullptr;
    ElidedLabel* m_name = nullptr;
    ElidedLabel* m_bundle = nullptr;
    Chip* m_version = nullptr;
    QWidget* m_loading = nullptr;
    SignalLine* m_wave = nullptr;
    PaintedList* m_files = nullptr;
    JunkItemsModel* m_filesModel = nullptr;
};
